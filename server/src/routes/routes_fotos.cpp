/*
 * Lists, uploads, deletes and serves photos, which live as a file in the uploads folder plus a row
 * in the store. An upload passes every check on the form before anything is written, then stores
 * the file, then adds the row, and removes the file again if the row cannot be added. Serving a
 * file works from its name and the file system alone, without the store, and hands the response a
 * slice to send.
 */
#include <sys/stat.h>

#include "http/byte_range.h"
#include "store/data_checks.h"
#include "store/image_files.h"
#include "http/multipart_form.h"
#include "routes/request_fields.h"
#include "routes/router.h"

namespace zefa {

namespace {

/// All photos are kept under "", an entry's photos under its id.
std::string fotos_key(const Request &req)
{
    const auto orquidea_id = query_id(req, "orquidea_id");
    return orquidea_id ? std::to_string(*orquidea_id) : std::string();
}

Json list_fotos(Call &call)
{
    const auto orquidea_id = query_id(call.req, "orquidea_id");
    if (!orquidea_id) {
        return answer_list(call, ListKind::Fotos, fotos_key(call.req), [&call](JsonWriter &out) {
            call.store.write_fotos(out);
        });
    }
    // The entry is looked up inside the writer, so the check costs nothing when a kept answer is
    // sent. If it throws, the exception leaves answer_list() before anything is kept, and a 404 is
    // never stored as a list.
    return answer_list(call, ListKind::Fotos, fotos_key(call.req), [&call, &orquidea_id](JsonWriter &out) {
        if (!call.store.orquidea_exists(*orquidea_id)) {
            throw ApiError(404, "No existe la orquídea con id " + std::to_string(*orquidea_id) + ".");
        }
        call.store.write_fotos_of(*orquidea_id, out);
    });
}

MultipartForm upload_form(const Request &req)
{
    auto form = MultipartForm::parse(req.get_header_value("Content-Type"), req.body);
    if (!form) {
        throw ApiError(
            400, "La foto debe enviarse como multipart/form-data con los campos \"orquidea_id\" y \"foto\".");
    }
    return std::move(*form);
}

// The field arrives as text, so it is trimmed and parsed here; a missing field and a malformed one
// get different messages.
std::int64_t upload_target(const MultipartForm &form)
{
    if (!form.has("orquidea_id"))
        throw ApiError(400, "Falta el campo \"orquidea_id\".");
    const auto id = parse_positive_id(trim(form.get("orquidea_id").content));
    if (!id)
        throw ApiError(400, "El campo \"orquidea_id\" debe ser un número entero positivo.");
    return *id;
}

// Presence is tested before emptiness, because an absent file would otherwise be reported as an
// empty one. A photo of exactly kMaxPhotoBytes passes. The kind comes from the bytes themselves,
// not from the file name or type that the client declared.
ImageKind checked_photo(std::string_view bytes, bool present)
{
    if (!present)
        throw ApiError(400, "Falta el archivo \"foto\".");
    if (bytes.empty())
        throw ApiError(400, "El archivo \"foto\" está vacío.");
    if (bytes.size() > kMaxPhotoBytes)
        throw ApiError(413, "La foto supera el máximo de 10 MB.");
    const auto kind = sniff_image(bytes);
    if (!kind)
        throw ApiError(415, "El archivo no es una imagen JPEG, PNG, WebP o GIF.");
    return *kind;
}

[[noreturn]] void orquidea_missing(std::int64_t id)
{
    throw ApiError(404, "No existe la orquídea con id " + std::to_string(id) + ".");
}

// Only a lack of space gets its own answer, 507; other storage errors go on unchanged to the
// caller.
std::string store_photo(const Call &call, std::string_view bytes, const ImageKind &kind)
{
    try {
        return store_image(call.app.paths.uploads(), bytes, kind);
    } catch (const StorageError &error) {
        if (error.no_space()) {
            throw ApiError(507, "No hay espacio suficiente en el servidor para guardar la foto. "
                                "Avisa al administrador del sitio.");
        }
        throw;
    }
}

Json upload_foto(Call &call)
{
    const MultipartForm form = upload_form(call.req);
    const std::int64_t orquidea_id = upload_target(form);
    // A view, not a copy: the form has to stay alive until store_photo() has written the bytes.
    const std::string_view bytes = form.get("foto").content;
    const ImageKind kind = checked_photo(bytes, form.has("foto"));
    // Checked early so that a wrong id writes no file. The entry can still disappear before the
    // row is added, which is why the result of add_foto() is checked again below.
    if (!call.store.orquidea_exists(orquidea_id))
        orquidea_missing(orquidea_id);
    // The file is written and renamed into place before its row exists, so a row never names a
    // missing file; the folder's sweep waits while this runs (see PhotoFolderUse).
    const PhotoFolderUse use(call.store.connection());
    const std::string file_path = store_photo(call, bytes, kind);
    std::optional<std::int64_t> id;
    try {
        id = call.store.add_foto(orquidea_id, file_path, kind.mime_type);
    } catch (const db::Error &) {
        // The disk filled, or the entry went meanwhile: keep no file without a record.
        remove_stored_files(call.app.paths.uploads(), {file_path});
        throw;
    }
    // No id means that the entry no longer exists: the file just written is removed and the caller
    // gets the same 404 as in the early check.
    if (!id) {
        remove_stored_files(call.app.paths.uploads(), {file_path});
        orquidea_missing(orquidea_id);
    }
    return Json{{"ok", true}, {"id", *id}, {"file_path", file_path}};
}

Json remove_foto(Call &call, std::int64_t id)
{
    if (!call.store.delete_foto(id, call.app.paths.uploads())) {
        throw ApiError(404, "No existe la foto con id " + std::to_string(id) + ".");
    }
    return Json{{"ok", true}};
}

void answer_unsatisfiable(Response &res, std::uint64_t size)
{
    reply_error(res, 416, "El rango solicitado no está disponible.");
    res.set_header("Content-Range", "bytes */" + std::to_string(size));
}

Json serve_photo_file(Call &call)
{
    // Group 0 is the whole path and group 1 the file name. The route's pattern admits only 32
    // lowercase hexadecimal digits and one of four extensions, so the name joined to the folder
    // below holds no slash.
    const std::string name = call.req.matches.size() > 1 ? call.req.matches[1] : std::string();
    const auto mime = mime_type_of_stored_name(name);
    const std::filesystem::path file = call.app.paths.uploads() / name;
    struct stat info
    {
    };
    // The order matters: stat() runs only for a name with a known type, and info is read only
    // after stat() has filled it. Directories and other special files get the same 404 as a
    // missing file.
    if (!mime || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw ApiError(404, "No existe la imagen solicitada.");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Stored names are random and never reused, so a copy can be kept for good.
    call.res.set_header("Cache-Control", "public, max-age=31536000, immutable");
    call.res.set_header("X-Content-Type-Options", "nosniff");
    call.res.set_header("Accept-Ranges", "bytes");
    const ByteRange range = ByteRange::from_header(call.req.get_header_value("Range"), size);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        answer_unsatisfiable(call.res, size);
        return Json(Json::value_t::discarded);
    }
    // An unsatisfiable range has already returned, so what is not a slice here is answered whole
    // with 200.
    call.res.status = range.kind == ByteRange::Kind::Slice ? 206 : 200;
    if (range.kind == ByteRange::Kind::Slice) {
        // The last position is inclusive, hence the minus one: offset 100 and length 50 of a
        // 1000-byte file give "bytes 100-149/1000".
        call.res.set_header("Content-Range", "bytes " + std::to_string(range.offset) + "-" +
                                                 std::to_string(range.offset + range.length - 1) + "/" +
                                                 std::to_string(size));
    }
    call.res.set_header("Content-Type", *mime);
    // Only the path and the bounds are handed over; no photo bytes are read in this handler.
    call.res.file = FileSlice{file, range.offset, range.length};
    return Json(Json::value_t::discarded);
}

} // namespace

void add_fotos_routes(Router &router)
{
    router.get("orquidea_fotos_list.php", list_fotos, {.kept = KeptList{ListKind::Fotos, fotos_key}});
    const RouteOptions listed{.changes = ListSet{ListKind::Fotos}};
    router.admin_post("orquidea_upload_foto.php", upload_foto,
                      {.body_limit = kMaxUploadBodyBytes, .changes = ListSet{ListKind::Fotos}});
    router.admin_post(
        "orquidea_foto_delete.php",
        [](Call &call) { return remove_foto(call, require_id(parse_json_body(call.req), "id")); }, listed);
    router.admin_delete(R"(orquidea-fotos/(\d+))",
                        [](Call &call) { return remove_foto(call, path_id(call.req)); }, listed);
    // Registered raw because the path lies outside "/api/". The extensions sit in a non-capturing
    // group, so group 1 is the full name with its extension.
    router.raw_get(R"(/uploads/([0-9a-f]{32}\.(?:jpg|png|webp|gif)))", serve_photo_file);
}

} // namespace zefa
