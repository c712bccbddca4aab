/*
 * Creates the tables of a new database with SQLite's SQL, and reads and writes its key-value
 * settings. The fixed tables come from one script, while the entries table is assembled at run
 * time because its columns are defined with the entry fields.
 */
#include "store/schema.h"

#include "routes/entry_fields.h"

namespace zefa {

namespace {

// AUTOINCREMENT keeps identifiers of deleted rows from being handed out again, so a client
// holding a cached record never sees it replaced by a different one under the same id.
constexpr std::string_view kFixedTables = R"sql(
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE admins (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nombre TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  activo INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  admin_id INTEGER NOT NULL REFERENCES admins(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_by_admin ON sessions(admin_id);
CREATE TABLE eventos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  nombre TEXT NOT NULL,
  fecha TEXT NOT NULL,
  lugar TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE premios (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  orquidea_id INTEGER NOT NULL REFERENCES orquideas(id) ON DELETE CASCADE,
  posicion INTEGER NOT NULL,
  premio TEXT NOT NULL,
  puntaje INTEGER,
  comentarios TEXT
);
CREATE INDEX premios_by_orquidea ON premios(orquidea_id, posicion);
CREATE TABLE fotos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  orquidea_id INTEGER NOT NULL REFERENCES orquideas(id) ON DELETE CASCADE,
  file_path TEXT NOT NULL,
  content_type TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX fotos_by_orquidea ON fotos(orquidea_id);
CREATE TABLE posts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  titulo TEXT NOT NULL,
  body_html TEXT NOT NULL,
  publicado_at TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
)sql";

// The text around entry_column_definitions() supplies the commas before and after, so that
// function must return column definitions separated by commas, with none at either end.
std::string entries_table()
{
    return "CREATE TABLE orquideas (\n"
           "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
           "  evento_id INTEGER NOT NULL REFERENCES eventos(id) ON DELETE CASCADE,\n  " +
           entry_column_definitions() +
           ",\n  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n);\n"
           "CREATE INDEX orquideas_by_evento ON orquideas(evento_id);\n";
}

} // namespace

void create_schema(db::Database &db)
{
    // SQLite's table definitions and user_version are both transactional, so the tables and their
    // version number appear together at the commit.
    db::Transaction tx(db);
    // Runs first although premios and fotos refer to orquideas: SQLite accepts a reference to a
    // table that does not exist yet and looks for it only when rows change.
    db.exec(kFixedTables);
    db.exec(entries_table());
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
    tx.commit();
}

// Inserts the key or replaces its value in one statement, so callers need not know whether it
// exists.
void put_setting(db::Database &db, std::string_view key, std::string_view value)
{
    db.prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .bind_all(key, value)
        .run();
}

// No value means the key is missing; a stored empty text comes back as an empty string.
std::optional<std::string> get_setting(db::Database &db, std::string_view key)
{
    auto stmt = db.prepare("SELECT value FROM settings WHERE key = ?1");
    stmt.bind_all(key);
    if (!stmt.step())
        return std::nullopt;
    return stmt.text_at(0);
}

} // namespace zefa
