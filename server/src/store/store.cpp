/*
 * Runs the SQL for exhibitions, entries, photos, news, accounts, sessions, settings and search
 * over the one connection that Store holds by reference. A typical method prepares a statement,
 * binds numbered parameters, then streams the rows into a JsonWriter or returns an id, a flag or
 * an optional. Work that must stand or fall together runs inside a db::Transaction, and an early
 * return leaves before commit() is reached. Updates and deletes learn whether they found their row
 * from changes(), which has to be read before another writing statement runs on the connection.
 * Deletes that involve photo files share one helper, which touches the disk only after the commit.
 */
#include "store/store.h"

#include "store/entry_columns.h"
#include "store/image_files.h"
#include "store/json_writer.h"

namespace zefa {

namespace {

// Ends in a space because callers append their own WHERE or ORDER BY straight after it. The inner
// join supplies the plant's names, so a photo is listed only together with its entry.
constexpr std::string_view kPhotoColumns =
    "SELECT f.id AS id, f.orquidea_id AS orquidea_id, f.file_path AS file_path, "
    "o.genero AS genero, o.especie AS especie, o.variedad AS variedad, o.clon AS clon, "
    "o.evento_id AS evento_id, f.created_at AS created_at "
    "FROM fotos f JOIN orquideas o ON o.id = f.orquidea_id ";

// Binds value i to parameter first_index + i, so the values must stand in the same order as the
// columns from entry_column_list(). Both callers pass 2 because ?1 holds an id: values[0] goes to
// ?2, values[1] to ?3.
void bind_entry(db::Statement &stmt, const EntryInput &input, int first_index)
{
    for (std::size_t i = 0; i < input.values.size(); ++i)
        stmt.bind_json(first_index + static_cast<int>(i), input.values[i]);
}

} // namespace

// Expects a fully bound INSERT ... RETURNING id. Having no row here is an error, unlike in
// add_foto, where it is a normal outcome.
std::int64_t Store::insert_returning_id(db::Statement &stmt)
{
    if (!stmt.step())
        throw db::Error("insert returned no id", db::Error::Fault::Other);
    // The id is read while the returned row is still current, before run() takes the statement
    // further.
    const std::int64_t id = stmt.int_at(0);
    stmt.run();
    return id;
}

std::vector<std::string> Store::texts(std::string_view sql)
{
    auto stmt = m_db.prepare(sql);
    std::vector<std::string> out;
    while (stmt.step())
        out.push_back(stmt.text_at(0));
    return out;
}

// The query must take the id as ?1. Only the presence of a first row matters, so one step is
// enough and no column is read.
bool Store::exists(std::string_view sql, std::int64_t id)
{
    auto stmt = m_db.prepare(sql);
    stmt.bind_all(id);
    return stmt.step();
}

// ---- lists ----

void Store::write_eventos(JsonWriter &out)
{
    // The id breaks ties between exhibitions on the same date, which keeps the order stable from
    // one call to the next.
    m_db.prepare("SELECT id, nombre, fecha, lugar FROM eventos ORDER BY fecha DESC, id DESC").write_rows(out);
}

void Store::write_entries_of(std::int64_t evento_id, JsonWriter &out)
{
    auto stmt = m_db.prepare("SELECT id, evento_id, " + entry_column_list() +
                             " FROM orquideas WHERE evento_id = ?1 ORDER BY id");
    stmt.bind_all(evento_id);
    stmt.write_rows(out);
}

void Store::write_fotos(JsonWriter &out)
{
    m_db.prepare(std::string(kPhotoColumns) + "ORDER BY f.id DESC").write_rows(out);
}

void Store::write_fotos_of(std::int64_t orquidea_id, JsonWriter &out)
{
    auto stmt = m_db.prepare(std::string(kPhotoColumns) + "WHERE f.orquidea_id = ?1 ORDER BY f.id");
    stmt.bind_all(orquidea_id);
    stmt.write_rows(out);
}

void Store::write_posts(JsonWriter &out)
{
    m_db.prepare("SELECT id, titulo, body_html, publicado_at FROM posts ORDER BY publicado_at DESC, id DESC")
        .write_rows(out);
}

void Store::write_admins(JsonWriter &out)
{
    m_db.prepare("SELECT id, nombre, email, activo, created_at FROM admins ORDER BY id").write_rows(out);
}

// ---- exhibitions ----

bool Store::evento_exists(std::int64_t id)
{
    return exists("SELECT 1 FROM eventos WHERE id = ?1", id);
}

std::int64_t Store::create_evento(const EventoFields &fields)
{
    auto stmt = m_db.prepare("INSERT INTO eventos(nombre, fecha, lugar) VALUES(?1, ?2, ?3) RETURNING id");
    stmt.bind_all(fields.nombre, fields.fecha, fields.lugar);
    return insert_returning_id(stmt);
}

bool Store::update_evento(std::int64_t id, const EventoFields &fields)
{
    // The parameters are numbered, so the id is bound first as ?1 although it comes last in the
    // SQL text.
    m_db.prepare("UPDATE eventos SET nombre = ?2, fecha = ?3, lugar = ?4 WHERE id = ?1")
        .bind_all(id, fields.nombre, fields.fecha, fields.lugar)
        .run();
    return m_db.changes() > 0;
}

// Both queries must take the same id as ?1, and photos_sql must return the file path as its first
// column. The result tells whether the record itself was deleted, not whether it had photos or
// whether files were removed.
bool Store::delete_with_files(const std::filesystem::path &uploads_dir, std::string_view photos_sql,
                              std::string_view delete_sql, std::int64_t id)
{
    db::Transaction tx(m_db);
    // The paths are collected before the delete, because the photo rows that name them disappear
    // with the record.
    auto photos = m_db.prepare(photos_sql);
    photos.bind_all(id);
    std::vector<std::string> paths;
    while (photos.step())
        paths.push_back(photos.text_at(0));
    m_db.prepare(delete_sql).bind_all(id).run();
    // SQLite leaves rows removed by a foreign key cascade out of this count, so it reflects the
    // row named in delete_sql.
    const bool deleted = m_db.changes() > 0;
    tx.commit();
    // Rows go first (entries, awards and photo records follow by cascade); the files once that
    // is committed.
    remove_stored_files(uploads_dir, paths);
    return deleted;
}

bool Store::delete_evento(std::int64_t id, const std::filesystem::path &uploads_dir)
{
    return delete_with_files(uploads_dir,
                             "SELECT f.file_path FROM fotos f JOIN orquideas o ON o.id = f.orquidea_id "
                             "WHERE o.evento_id = ?1",
                             "DELETE FROM eventos WHERE id = ?1", id);
}

// ---- entries ----

bool Store::orquidea_exists(std::int64_t id)
{
    return exists("SELECT 1 FROM orquideas WHERE id = ?1", id);
}

// Uses two queries: one for the entry joined to its exhibition, one for its awards, which are
// added under "premios". The awards come back in the order replace_premios() numbered them, with
// the id settling equal positions.
std::optional<nlohmann::json> Store::entry_record(std::int64_t id)
{
    auto stmt = m_db.prepare(
        "SELECT o.id AS id, o.evento_id AS evento_id, e.nombre AS evento_nombre, e.fecha AS evento_fecha, " +
        entry_column_list("o.") + " FROM orquideas o JOIN eventos e ON e.id = o.evento_id WHERE o.id = ?1");
    stmt.bind_all(id);
    if (!stmt.step())
        return std::nullopt;
    nlohmann::json record = stmt.row_object();
    auto premios = m_db.prepare(
        "SELECT id, premio, puntaje, comentarios FROM premios WHERE orquidea_id = ?1 ORDER BY posicion, id");
    premios.bind_all(id);
    record["premios"] = premios.all_rows();
    return record;
}

// Awards are not matched against the old ones: all are deleted and the new list inserted, so award
// ids do not survive a save and an empty list leaves the entry without awards. It opens no
// transaction of its own. Both callers hold one, so that a failure halfway cannot commit the
// delete without the inserts.
void Store::replace_premios(std::int64_t orquidea_id, const std::vector<Premio> &premios)
{
    m_db.prepare("DELETE FROM premios WHERE orquidea_id = ?1").bind_all(orquidea_id).run();
    auto insert = m_db.prepare("INSERT INTO premios(orquidea_id, posicion, premio, puntaje, comentarios) "
                               "VALUES(?1, ?2, ?3, ?4, ?5)");
    // The place in the vector becomes posicion: three awards are stored as 0, 1 and 2.
    std::int64_t position = 0;
    for (const auto &premio : premios) {
        insert.bind_all(orquidea_id, position++, premio.premio, premio.puntaje, premio.comentarios);
        insert.run();
        // One prepared insert serves the whole list, so it is reset before the next award's values
        // are bound.
        insert.reset();
    }
}

std::optional<std::int64_t> Store::create_entry(std::int64_t evento_id, const EntryInput &input)
{
    // The existence check, the entry and its awards share one transaction. A missing exhibition
    // returns before anything is inserted, and an entry is never committed without its awards.
    db::Transaction tx(m_db);
    if (!evento_exists(evento_id))
        return std::nullopt;
    // The column list and the placeholders must agree in number and order. Placeholders start at 2
    // because ?1 is the exhibition id; with three entry columns they would run from ?2 to ?4.
    auto insert = m_db.prepare("INSERT INTO orquideas(evento_id, " + entry_column_list() + ") VALUES(?1, " +
                               entry_placeholders(2) + ") RETURNING id");
    insert.bind(1, evento_id);
    bind_entry(insert, input, 2);
    const std::int64_t id = insert_returning_id(insert);
    replace_premios(id, input.premios);
    tx.commit();
    return id;
}

bool Store::update_entry(std::int64_t id, const EntryInput &input)
{
    db::Transaction tx(m_db);
    auto update = m_db.prepare("UPDATE orquideas SET " + entry_assignments(2) + " WHERE id = ?1");
    update.bind(1, id);
    bind_entry(update, input, 2);
    update.run();
    // This has to be read before replace_premios(), whose own statements would change the count.
    // Returning here also keeps awards from being inserted for an entry that does not exist.
    if (m_db.changes() == 0)
        return false;
    replace_premios(id, input.premios);
    tx.commit();
    return true;
}

bool Store::delete_orquidea(std::int64_t id, const std::filesystem::path &uploads_dir)
{
    return delete_with_files(uploads_dir, "SELECT file_path FROM fotos WHERE orquidea_id = ?1",
                             "DELETE FROM orquideas WHERE id = ?1", id);
}

// ---- photos ----

std::optional<std::int64_t> Store::add_foto(std::int64_t orquidea_id, const std::string &file_path,
                                            std::string_view content_type)
{
    // The entry may have been deleted since the caller looked: then there is no row to add.
    auto insert = m_db.prepare("INSERT INTO fotos(orquidea_id, file_path, content_type) "
                               "SELECT CAST(?1 AS bigint), CAST(?2 AS text), CAST(?3 AS text) "
                               "WHERE EXISTS (SELECT 1 FROM orquideas WHERE id = CAST(?1 AS bigint)) "
                               "RETURNING id");
    // ?1 is used twice, as the stored value and in the EXISTS test, and both uses carry the same
    // cast. Check and insert are one statement, so no separate lookup can go out of date in
    // between.
    insert.bind_all(orquidea_id, file_path, content_type);
    // No returned row means that the EXISTS test failed, which is reported as none and not as an
    // error.
    if (!insert.step())
        return std::nullopt;
    const std::int64_t id = insert.int_at(0);
    insert.run();
    return id;
}

bool Store::delete_foto(std::int64_t id, const std::filesystem::path &uploads_dir)
{
    return delete_with_files(uploads_dir, "SELECT file_path FROM fotos WHERE id = ?1",
                             "DELETE FROM fotos WHERE id = ?1", id);
}

// ---- news ----

std::optional<nlohmann::json> Store::post(std::int64_t id)
{
    auto stmt = m_db.prepare("SELECT id, titulo, body_html, publicado_at FROM posts WHERE id = ?1");
    stmt.bind_all(id);
    if (!stmt.step())
        return std::nullopt;
    return stmt.row_object();
}

std::int64_t Store::create_post(const PostFields &fields)
{
    auto stmt = m_db.prepare("INSERT INTO posts(titulo, body_html, publicado_at) VALUES(?1, ?2, ?3) RETURNING id");
    stmt.bind_all(fields.titulo, fields.body_html, fields.publicado_at);
    return insert_returning_id(stmt);
}

bool Store::update_post(std::int64_t id, const PostFields &fields, const std::string &now)
{
    // The time comes in as ?5 from the caller, as this method reads no clock. publicado_at is
    // overwritten too, so the caller must pass the old value to keep it.
    m_db.prepare("UPDATE posts SET titulo = ?2, body_html = ?3, publicado_at = ?4, updated_at = ?5 WHERE id = ?1")
        .bind_all(id, fields.titulo, fields.body_html, fields.publicado_at, now)
        .run();
    return m_db.changes() > 0;
}

bool Store::delete_post(std::int64_t id)
{
    m_db.prepare("DELETE FROM posts WHERE id = ?1").bind_all(id).run();
    return m_db.changes() > 0;
}

// ---- accounts ----

// E-mail addresses compare without regard to case, on both engines.
std::optional<AdminRow> Store::active_admin_by_email(std::string_view email)
{
    // An unknown address and an inactive account both give none, so the caller cannot tell them
    // apart from this result.
    auto stmt = m_db.prepare(
        "SELECT id, nombre, email, password_hash FROM admins WHERE lower(email) = lower(?1) AND activo = 1");
    stmt.bind_all(email);
    if (!stmt.step())
        return std::nullopt;
    // The fields are filled by position and must follow the order of the SELECT list.
    return AdminRow{stmt.int_at(0), stmt.text_at(1), stmt.text_at(2), stmt.text_at(3)};
}

namespace {

// Inactive accounts count as well, so their addresses stay reserved. except_id leaves out the
// account being edited, which can then keep its address or change only its letter case.
// create_admin() has no such account and passes 0.
bool email_taken(db::Database &db, std::string_view email, std::int64_t except_id)
{
    auto stmt = db.prepare("SELECT 1 FROM admins WHERE lower(email) = lower(?1) AND id <> ?2");
    stmt.bind_all(email, except_id);
    return stmt.step();
}

} // namespace

std::optional<std::int64_t> Store::create_admin(const AdminFields &fields, const std::string &password_hash)
{
    db::Transaction tx(m_db);
    if (email_taken(m_db, fields.email, 0))
        return std::nullopt;
    auto insert = m_db.prepare(
        "INSERT INTO admins(nombre, email, password_hash, activo) VALUES(?1, ?2, ?3, ?4) RETURNING id");
    // The flag is stored as 1 or 0 because the account and session lookups test activo = 1.
    insert.bind_all(fields.nombre, fields.email, password_hash, fields.activo ? 1 : 0);
    const std::int64_t id = insert_returning_id(insert);
    tx.commit();
    return id;
}

// The address is checked first, so an unknown id combined with a taken address reports EmailTaken
// and not Missing. The password hash is not part of this update.
Store::AdminChange Store::update_admin(std::int64_t id, const AdminFields &fields)
{
    db::Transaction tx(m_db);
    if (email_taken(m_db, fields.email, id))
        return AdminChange::EmailTaken;
    m_db.prepare("UPDATE admins SET nombre = ?2, email = ?3, activo = ?4 WHERE id = ?1")
        .bind_all(id, fields.nombre, fields.email, fields.activo ? 1 : 0)
        .run();
    if (m_db.changes() == 0)
        return AdminChange::Missing;
    // session_admin() already refuses inactive accounts, but deleting the rows also keeps old
    // tokens from working again if the account is reactivated. It runs before the commit, so both
    // changes take effect together, and after changes() has been read.
    if (!fields.activo)
        close_sessions_of(id);
    tx.commit();
    return AdminChange::Done;
}

bool Store::delete_admin(std::int64_t id)
{
    m_db.prepare("DELETE FROM admins WHERE id = ?1").bind_all(id).run();
    return m_db.changes() > 0;
}

// ---- sessions ----

void Store::add_session(const std::string &token_hash, std::int64_t admin_id, std::int64_t expires_at)
{
    m_db.prepare("INSERT INTO sessions(token_hash, admin_id, expires_at) VALUES(?1, ?2, ?3)")
        .bind_all(token_hash, admin_id, expires_at)
        .run();
}

std::optional<std::int64_t> Store::session_admin(const std::string &token_hash, std::int64_t now)
{
    // A token resolves only if it is unexpired and its account exists and is active, so expired
    // rows are refused even before purge_sessions() removes them. Expiry is strict: with
    // expires_at 1000 the session holds at 999 and is refused at 1000.
    auto stmt = m_db.prepare("SELECT a.id FROM sessions s JOIN admins a ON a.id = s.admin_id "
                             "WHERE s.token_hash = ?1 AND s.expires_at > ?2 AND a.activo = 1");
    stmt.bind_all(token_hash, now);
    if (!stmt.step())
        return std::nullopt;
    return stmt.int_at(0);
}

void Store::close_sessions_of(std::int64_t admin_id)
{
    m_db.prepare("DELETE FROM sessions WHERE admin_id = ?1").bind_all(admin_id).run();
}

void Store::close_session(const std::string &token_hash)
{
    m_db.prepare("DELETE FROM sessions WHERE token_hash = ?1").bind_all(token_hash).run();
}

void Store::purge_sessions(std::int64_t now)
{
    // The exact complement of the test in session_admin(): a row with expires_at 1000 can go once
    // now is 1000, and no session still accepted is removed. Both times must use the same unit.
    m_db.prepare("DELETE FROM sessions WHERE expires_at <= ?1").bind_all(now).run();
}

// ---- settings ----

std::optional<std::string> Store::setting(std::string_view key)
{
    auto stmt = m_db.prepare("SELECT value FROM settings WHERE key = ?1");
    stmt.bind_all(key);
    if (!stmt.step())
        return std::nullopt;
    return stmt.text_at(0);
}

void Store::put_setting(std::string_view key, std::string_view value)
{
    // One statement covers both cases: a new key is inserted, an existing one gets the new value.
    // ON CONFLICT(key) relies on a unique constraint on that column.
    m_db.prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bind_all(key, value)
        .run();
}

// ---- search ----

namespace {

/// " WHERE <haystack> LIKE ?1 ESCAPE '\' AND <haystack> LIKE ?2 ..." — every word must appear.
std::string where_all_words(std::string_view haystack, std::size_t count)
{
    // count must be at least 1. With 0 the text would end in a bare WHERE, and the ORDER BY that
    // callers append would make the statement invalid.
    std::string sql = " WHERE ";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            sql += " AND ";
        // The haystack becomes part of the SQL text, so it must be an expression fixed in code;
        // the patterns themselves are bound by bind_patterns(). Numbering starts at ?1 to match
        // it.
        sql += std::string(haystack) + " LIKE ?" + std::to_string(i + 1) + " ESCAPE '\\'";
    }
    return sql;
}

void bind_patterns(db::Statement &stmt, const std::vector<std::string> &patterns)
{
    for (std::size_t i = 0; i < patterns.size(); ++i)
        stmt.bind(static_cast<int>(i + 1), patterns[i]);
}

} // namespace

std::vector<EventoHit> Store::search_eventos(const std::vector<std::string> &patterns, int limit)
{
    // coalesce() matters because joining text with NULL gives NULL, which would drop exhibitions
    // without a place from every search. A name "Expo" with no place and date 2024-05-01 is
    // searched as "expo  2024-05-01", so the patterns %expo% and %2024% both match. The limit is
    // an int, so only a number can enter the SQL text.
    auto stmt = m_db.prepare(
        "SELECT id, nombre, fecha FROM eventos" +
        where_all_words("zefa_fold(nombre || ' ' || coalesce(lugar, '') || ' ' || fecha)", patterns.size()) +
        " ORDER BY fecha DESC, id DESC LIMIT " + std::to_string(limit));
    bind_patterns(stmt, patterns);
    std::vector<EventoHit> hits;
    while (stmt.step())
        hits.push_back({stmt.int_at(0), stmt.text_at(1), stmt.text_at(2)});
    return hits;
}

std::vector<EntryHit> Store::search_entries(const std::vector<std::string> &patterns, int limit)
{
    // Every column gets its own coalesce(), so one empty field does not hide the entry. The spaces
    // keep the end of one field from running into the start of the next.
    constexpr std::string_view kHaystack =
        "zefa_fold(coalesce(o.genero, '') || ' ' || coalesce(o.especie, '') || ' ' || "
        "coalesce(o.variedad, '') || ' ' || coalesce(o.clon, '') || ' ' || coalesce(o.numero_registro, '') "
        "|| ' ' || coalesce(o.propietario_nombre, '') || ' ' || coalesce(o.colores_dominantes, ''))";
    // The column order is fixed by the reads below: 0 is the id, 1 to 4 the name parts, 5 the
    // exhibition and 6 the owner.
    auto stmt = m_db.prepare("SELECT o.id, o.genero, o.especie, o.variedad, o.clon, e.nombre, o.propietario_nombre "
                             "FROM orquideas o JOIN eventos e ON e.id = o.evento_id" +
                             where_all_words(kHaystack, patterns.size()) + " ORDER BY e.fecha DESC, o.id LIMIT " +
                             std::to_string(limit));
    bind_patterns(stmt, patterns);
    std::vector<EntryHit> hits;
    while (stmt.step()) {
        hits.push_back({stmt.int_at(0),
                        {stmt.text_at(1), stmt.text_at(2), stmt.text_at(3), stmt.text_at(4)},
                        stmt.text_at(5),
                        stmt.text_at(6)});
    }
    return hits;
}

// ---- photo files named by records ----

std::vector<std::string> Store::photo_file_paths()
{
    return texts("SELECT file_path FROM fotos");
}

std::vector<std::string> Store::post_bodies()
{
    // Returns whole HTML bodies, so the caller still has to find the image names in them.
    return texts("SELECT body_html FROM posts");
}

} // namespace zefa
