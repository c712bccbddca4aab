#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace zefa {

class JsonWriter;

struct EventoFields
{
    std::string nombre;
    std::string fecha;
    std::optional<std::string> lugar;
};

struct Premio
{
    std::string premio;
    std::optional<std::int64_t> puntaje;
    std::optional<std::string> comentarios;
};

/// An entry's data: one checked value per entry key (in key order), and its awards.
struct EntryInput
{
    std::vector<nlohmann::json> values;
    std::vector<Premio> premios;
};

struct PostFields
{
    std::string titulo;
    std::string body_html;
    std::string publicado_at;
};

struct AdminRow
{
    std::int64_t id = 0;
    std::string nombre;
    std::string email;
    std::string password_hash;
};

struct AdminFields
{
    std::string nombre;
    std::string email;
    bool activo = true;
};

struct EventoHit
{
    std::int64_t id = 0;
    std::string nombre;
    std::string fecha;
};

struct EntryHit
{
    std::int64_t id = 0;
    std::vector<std::string> name_parts; ///< genero, especie, variedad, clon
    std::string evento_nombre;
    std::string propietario;
};

/// Everything the routes read and write, over one connection of either engine. The SQL lives
/// here and in the engines' own files, never in a route; it is written once where both engines
/// read it the same, and per engine where they differ (schema, locks, search folding).
class Store
{
public:
    explicit Store(db::Database &db) : m_db(db) {}

    [[nodiscard]] db::Database &connection() const { return m_db; }

    // Lists, written as JSON arrays of row objects.
    void write_eventos(JsonWriter &out);
    void write_entries_of(std::int64_t evento_id, JsonWriter &out);
    void write_fotos(JsonWriter &out);
    void write_fotos_of(std::int64_t orquidea_id, JsonWriter &out);
    void write_posts(JsonWriter &out);
    void write_admins(JsonWriter &out);

    // Exhibitions.
    [[nodiscard]] bool evento_exists(std::int64_t id);
    std::int64_t create_evento(const EventoFields &fields);
    /// False when there is no such exhibition.
    bool update_evento(std::int64_t id, const EventoFields &fields);
    /// Deletes it with its entries, awards and photos (files too); false when there was none.
    bool delete_evento(std::int64_t id, const std::filesystem::path &uploads_dir);

    // Entries.
    [[nodiscard]] bool orquidea_exists(std::int64_t id);
    /// The entry with its exhibition's name and date and its awards; none when missing.
    [[nodiscard]] std::optional<nlohmann::json> entry_record(std::int64_t id);
    /// The new entry's id; none when the exhibition does not exist.
    std::optional<std::int64_t> create_entry(std::int64_t evento_id, const EntryInput &input);
    bool update_entry(std::int64_t id, const EntryInput &input);
    bool delete_orquidea(std::int64_t id, const std::filesystem::path &uploads_dir);

    // Photos.
    /// The new photo's id; none when the entry no longer exists.
    std::optional<std::int64_t> add_foto(std::int64_t orquidea_id, const std::string &file_path,
                                         std::string_view content_type);
    bool delete_foto(std::int64_t id, const std::filesystem::path &uploads_dir);

    // News.
    [[nodiscard]] std::optional<nlohmann::json> post(std::int64_t id);
    std::int64_t create_post(const PostFields &fields);
    /// `now` is the update's time as stored ("yyyy-MM-dd HH:mm:ss", UTC).
    bool update_post(std::int64_t id, const PostFields &fields, const std::string &now);
    bool delete_post(std::int64_t id);

    // Administrator accounts.
    [[nodiscard]] std::optional<AdminRow> active_admin_by_email(std::string_view email);
    /// The new account's id; none when the e-mail address is taken.
    std::optional<std::int64_t> create_admin(const AdminFields &fields, const std::string &password_hash);
    enum class AdminChange { Done, Missing, EmailTaken };
    /// Updates an account; one made inactive loses its sessions.
    AdminChange update_admin(std::int64_t id, const AdminFields &fields);
    bool delete_admin(std::int64_t id);

    // Sessions, by the digest of their token.
    void add_session(const std::string &token_hash, std::int64_t admin_id, std::int64_t expires_at);
    [[nodiscard]] std::optional<std::int64_t> session_admin(const std::string &token_hash, std::int64_t now);
    void close_sessions_of(std::int64_t admin_id);
    void close_session(const std::string &token_hash);
    void purge_sessions(std::int64_t now);

    // Settings.
    [[nodiscard]] std::optional<std::string> setting(std::string_view key);
    void put_setting(std::string_view key, std::string_view value);

    // Search: every pattern (a LIKE pattern over folded text, '\' escaping) must match.
    [[nodiscard]] std::vector<EventoHit> search_eventos(const std::vector<std::string> &patterns, int limit);
    [[nodiscard]] std::vector<EntryHit> search_entries(const std::vector<std::string> &patterns, int limit);

    /// Stored photo names that a record names: a photo row, or an image in a news body.
    [[nodiscard]] std::vector<std::string> photo_file_paths();
    [[nodiscard]] std::vector<std::string> post_bodies();

private:
    bool delete_with_files(const std::filesystem::path &uploads_dir, std::string_view photos_sql,
                           std::string_view delete_sql, std::int64_t id);
    void replace_premios(std::int64_t orquidea_id, const std::vector<Premio> &premios);
    bool exists(std::string_view sql, std::int64_t id);
    std::int64_t insert_returning_id(db::Statement &stmt);
    std::vector<std::string> texts(std::string_view sql);

    db::Database &m_db;
};

} // namespace zefa
