/*
 * Keeps each preference as one SQLite row of key, kind and text, with a list packed into the text
 * as a JSON array. Opening connects, creates the table and prepares three statements, which later
 * calls bind and step again instead of parsing SQL each time. The public getters and setters only
 * convert values and leave the row access to read() and write(); removal runs its own statement.
 */
#include "sqlite_preference_store.h"

#include "sqlite_use.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `utf8` is gone when this
// returns, before the statement is stepped. Parameter indexes start at 1.
bool bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const QString &file)
{
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a handle, which has to be closed too.
        sqlite3_close(db);
        return nullptr;
    }
    // The store owns the connection from here on, so a failing prepare() closes it through the
    // destructor.
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(db));
    if (!store->prepare()) {
        return nullptr;
    }
    return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3 *db) : m_db(db) {}

SqlitePreferenceStore::~SqlitePreferenceStore()
{
    // Statements go before the connection: sqlite3_close refuses to close while one of them is
    // still open.
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_close(m_db);
}

bool SqlitePreferenceStore::prepare()
{
    // Another instance of the program may hold the file for a moment; wait a little rather than fail.
    sqlite3_busy_timeout(m_db, 250);
    // Write-ahead logging appends each write instead of rewriting pages in place; NORMAL syncing is
    // durable across a crash of the program, which is all a cache of server answers needs.
    if (!exec(m_db, "PRAGMA journal_mode=WAL") || !exec(m_db, "PRAGMA synchronous=NORMAL")) {
        return false;
    }
    // WITHOUT ROWID keeps the row in the key's own tree, so finding a key also finds its value.
    if (!exec(m_db,
              "CREATE TABLE IF NOT EXISTS preferences ("
              "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value TEXT NOT NULL) WITHOUT ROWID")) {
        return false;
    }
    const auto prepareOne = [this](const char *sql, sqlite3_stmt **statement) {
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
    };
    // The table has to exist by now, since preparing a statement checks its names against the
    // schema.
    return prepareOne("SELECT kind, value FROM preferences WHERE key = ?1", &m_select) &&
           prepareOne("INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                      &m_upsert) &&
           prepareOne("DELETE FROM preferences WHERE key = ?1", &m_delete);
}

std::optional<QString> SqlitePreferenceStore::read(const QString &key, Kind kind) const
{
    const SqliteUse use(m_select);
    if (!bindText(m_select, 1, key) || sqlite3_step(m_select) != SQLITE_ROW) {
        return std::nullopt;
    }
    // The number of the kind is what the file holds, so renumbering Kind would change how rows
    // already saved are read.
    if (sqlite3_column_int(m_select, 0) != int(kind)) {
        return std::nullopt;
    }
    // SQLite owns this memory only until the statement is stepped or reset; fromUtf8 copies it
    // while `use` is still in scope.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_select, 1));
    const int size = sqlite3_column_bytes(m_select, 1);
    return QString::fromUtf8(data, size);
}

// Replaces the kind along with the value: after setText() on a key that held a list, textList()
// yields nothing for it.
bool SqlitePreferenceStore::write(const QString &key, Kind kind, const QString &value)
{
    const SqliteUse use(m_upsert);
    return bindText(m_upsert, 1, key) && sqlite3_bind_int(m_upsert, 2, int(kind)) == SQLITE_OK &&
           bindText(m_upsert, 3, value) && sqlite3_step(m_upsert) == SQLITE_DONE;
}

std::optional<QString> SqlitePreferenceStore::text(const QString &key) const
{
    return read(key, Kind::Text);
}

bool SqlitePreferenceStore::setText(const QString &key, const QString &value)
{
    return write(key, Kind::Text, value);
}

std::optional<QStringList> SqlitePreferenceStore::textList(const QString &key) const
{
    const std::optional<QString> stored = read(key, Kind::TextList);
    if (!stored) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    for (const QJsonValue &item : document.array()) {
        // One element that is not a string rejects the whole list rather than returning a
        // shortened one.
        if (!item.isString()) {
            return std::nullopt;
        }
        list.append(item.toString());
    }
    return list;
}

bool SqlitePreferenceStore::setTextList(const QString &key, const QStringList &value)
{
    // A list of a and b is stored as ["a","b"]. An empty list is stored as [] and reads back as an
    // empty list, distinct from a missing key.
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact);
    return write(key, Kind::TextList, QString::fromUtf8(json));
}

bool SqlitePreferenceStore::remove(const QString &key)
{
    const SqliteUse use(m_delete);
    // A DELETE that matches no row also ends in SQLITE_DONE, so removing a missing key reports
    // success.
    return bindText(m_delete, 1, key) && sqlite3_step(m_delete) == SQLITE_DONE;
}
