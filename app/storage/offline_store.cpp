#include "offline_store.h"

#include "sqlite_use.h"

#include <QFile>

#include <sqlite3.h>

#include <utility>

namespace {

constexpr int schemaVersion = 1;

int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

bool bindKey(sqlite3_stmt *statement, const QByteArray &key)
{
    return sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

/// The first column of the first row of `sql` as text; the result code of a failure in `result`.
std::optional<QByteArray> firstText(sqlite3 *db, const char *sql, int &result)
{
    sqlite3_stmt *statement = nullptr;
    result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::optional<QByteArray> text;
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW) {
            text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                              sqlite3_column_bytes(statement, 0));
            result = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return text;
}

/// Damage that dropping the file repairs; a lock held by another program or a full disk is not.
bool isDamage(int result)
{
    const int primary = result & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

/// The connection's last error, never SQLITE_OK: an operation that stopped for a reason of its own
/// (a binding refused, a row missing) still failed.
int failure(sqlite3 *db)
{
    const int result = sqlite3_errcode(db);
    return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE ? SQLITE_ERROR : result;
}

bool isLocked(int result)
{
    const int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

OfflineStore::OfflineStore(QString file, qint64 maxBytes) : m_file(std::move(file)), m_maxBytes(maxBytes) {}

OfflineStore::~OfflineStore()
{
    disconnect();
}

std::unique_ptr<OfflineStore> OfflineStore::open(const QString &file, qint64 maxBytes)
{
    std::unique_ptr<OfflineStore> store(new OfflineStore(file, maxBytes));
    int result = SQLITE_OK;
    if (store->connect(result)) {
        return store;
    }
    if (isLocked(result) || !store->rebuild()) {
        return nullptr;
    }
    return store;
}

bool OfflineStore::connect(int &result)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    result = sqlite3_open_v2(m_file.toUtf8().constData(), &m_db, flags, nullptr);
    if (result != SQLITE_OK) {
        disconnect();
        return false;
    }
    // Another instance of the program may hold the file for a moment; wait a little rather than fail.
    sqlite3_busy_timeout(m_db, 250);
    // A truncated or overwritten file is found here, before anything is read from it.
    const std::optional<QByteArray> check = firstText(m_db, "PRAGMA quick_check", result);
    if (result == SQLITE_OK && check != QByteArray("ok")) {
        result = SQLITE_CORRUPT;
    }
    const std::optional<QByteArray> version =
        result == SQLITE_OK ? firstText(m_db, "PRAGMA user_version", result) : std::nullopt;
    if (result == SQLITE_OK && version && version->toInt() != 0 && version->toInt() != schemaVersion) {
        // Written by another version of this store: its rows are not ours to read.
        result = SQLITE_NOTADB;
    }
    // Write-ahead logging appends each write instead of rewriting pages in place; NORMAL syncing is
    // durable across a crash of the program, which is all a copy of server answers needs.
    for (const char *sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                            // The size comes before the text so that adding sizes up never reads the
                            // overflow pages of large answers.
                            "CREATE TABLE IF NOT EXISTS answers (key TEXT PRIMARY KEY NOT NULL, size INTEGER "
                            "NOT NULL, saved_at INTEGER NOT NULL, last_used INTEGER NOT NULL, json BLOB NOT "
                            "NULL)",
                            "CREATE INDEX IF NOT EXISTS answers_by_use ON answers (last_used)",
                            "PRAGMA user_version=1"}) {
        if (result == SQLITE_OK) {
            result = exec(m_db, sql);
        }
    }
    if (result != SQLITE_OK || !prepareStatements() || !loadTotals()) {
        if (result == SQLITE_OK) {
            result = sqlite3_errcode(m_db);
            // A table of the same name but another layout: not ours either.
            result = result == SQLITE_OK || result == SQLITE_ERROR ? SQLITE_NOTADB : result;
        }
        disconnect();
        return false;
    }
    // The bound may have been lowered since the rows were written.
    return evict(QString());
}

void OfflineStore::disconnect()
{
    for (sqlite3_stmt **statement : {&m_select, &m_upsert, &m_touch, &m_delete, &m_oldest}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool OfflineStore::rebuild()
{
    disconnect();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(m_file + suffix);
    }
    m_rebuilt = true;
    int result = SQLITE_OK;
    return connect(result);
}

bool OfflineStore::prepareStatements()
{
    const auto prepareOne = [this](const char *sql, sqlite3_stmt **statement) {
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
    };
    return prepareOne("SELECT json, saved_at, size FROM answers WHERE key = ?1", &m_select) &&
           prepareOne("INSERT INTO answers (key, size, saved_at, last_used, json) VALUES (?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT(key) DO UPDATE SET size = excluded.size, saved_at = excluded.saved_at, "
                      "last_used = excluded.last_used, json = excluded.json",
                      &m_upsert) &&
           prepareOne("UPDATE answers SET last_used = ?2 WHERE key = ?1", &m_touch) &&
           prepareOne("DELETE FROM answers WHERE key = ?1 RETURNING size", &m_delete) &&
           prepareOne("SELECT key FROM answers ORDER BY last_used LIMIT 1", &m_oldest);
}

bool OfflineStore::loadTotals()
{
    sqlite3_stmt *statement = nullptr;
    bool loaded = sqlite3_prepare_v2(m_db, "SELECT COALESCE(SUM(size), 0), COALESCE(MAX(last_used), 0) FROM answers",
                                     -1, &statement, nullptr) == SQLITE_OK &&
                  sqlite3_step(statement) == SQLITE_ROW;
    if (loaded) {
        m_contentBytes = sqlite3_column_int64(statement, 0);
        m_lastUse = sqlite3_column_int64(statement, 1);
    }
    sqlite3_finalize(statement);
    return loaded;
}

void OfflineStore::recover(int result)
{
    if (m_db != nullptr) {
        exec(m_db, "ROLLBACK");
    }
    if (isDamage(result)) {
        rebuild();
    } else if (m_db != nullptr) {
        loadTotals();
    }
}

bool OfflineStore::put(const QString &key, const QByteArray &json, qint64 savedAtMs)
{
    if (m_db == nullptr) {
        return false;
    }
    const QByteArray keyText = key.toUtf8();
    const qint64 size = keyText.size() + json.size();
    int result = exec(m_db, "BEGIN IMMEDIATE");
    qint64 dropped = 0;
    if (result == SQLITE_OK) {
        // The older answer of the key goes first: replaced, or dropped along with a too large new one.
        const SqliteUse use(m_delete);
        if (!bindKey(m_delete, keyText)) {
            result = SQLITE_ERROR;
        } else if ((result = sqlite3_step(m_delete)) == SQLITE_ROW) {
            dropped = sqlite3_column_int64(m_delete, 0);
            result = sqlite3_step(m_delete) == SQLITE_DONE ? SQLITE_OK : failure(m_db);
        } else if (result == SQLITE_DONE) {
            result = SQLITE_OK;
        }
    }
    const bool fits = size <= m_maxBytes;
    if (result == SQLITE_OK && fits) {
        const SqliteUse use(m_upsert);
        const bool bound = bindKey(m_upsert, keyText) && sqlite3_bind_int64(m_upsert, 2, size) == SQLITE_OK &&
                           sqlite3_bind_int64(m_upsert, 3, savedAtMs) == SQLITE_OK &&
                           sqlite3_bind_int64(m_upsert, 4, m_lastUse + 1) == SQLITE_OK &&
                           sqlite3_bind_blob64(m_upsert, 5, json.constData(), sqlite3_uint64(json.size()),
                                               SQLITE_STATIC) == SQLITE_OK;
        result = bound && sqlite3_step(m_upsert) == SQLITE_DONE ? SQLITE_OK : failure(m_db);
    }
    if (result == SQLITE_OK) {
        m_contentBytes += (fits ? size : 0) - dropped;
        m_lastUse += 1;
        result = evict(key) ? exec(m_db, "COMMIT") : failure(m_db);
    }
    if (result != SQLITE_OK) {
        recover(result);
        return false;
    }
    return fits;
}

bool OfflineStore::evict(const QString &keep)
{
    while (m_contentBytes > m_maxBytes) {
        QByteArray oldest;
        {
            const SqliteUse use(m_oldest);
            if (sqlite3_step(m_oldest) != SQLITE_ROW) {
                return false;
            }
            oldest = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_oldest, 0)),
                                sqlite3_column_bytes(m_oldest, 0));
        }
        if (!keep.isNull() && oldest == keep.toUtf8()) {
            return true;
        }
        const SqliteUse use(m_delete);
        if (!bindKey(m_delete, oldest) || sqlite3_step(m_delete) != SQLITE_ROW) {
            return false;
        }
        m_contentBytes -= sqlite3_column_int64(m_delete, 0);
        if (sqlite3_step(m_delete) != SQLITE_DONE) {
            return false;
        }
    }
    return true;
}

std::optional<OfflineStore::Saved> OfflineStore::take(const QString &key)
{
    if (m_db == nullptr) {
        return std::nullopt;
    }
    const QByteArray keyText = key.toUtf8();
    std::optional<Saved> saved;
    int result = SQLITE_OK;
    {
        const SqliteUse use(m_select);
        if (!bindKey(m_select, keyText)) {
            return std::nullopt;
        }
        result = sqlite3_step(m_select);
        if (result == SQLITE_ROW) {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(m_select, 0));
            saved = Saved{QByteArray(data, sqlite3_column_bytes(m_select, 0)), sqlite3_column_int64(m_select, 1)};
            result = SQLITE_OK;
        } else if (result == SQLITE_DONE) {
            return std::nullopt;
        }
    }
    if (result == SQLITE_OK) {
        const SqliteUse use(m_touch);
        result = bindKey(m_touch, keyText) && sqlite3_bind_int64(m_touch, 2, m_lastUse + 1) == SQLITE_OK &&
                         sqlite3_step(m_touch) == SQLITE_DONE
                     ? SQLITE_OK
                     : failure(m_db);
        if (result == SQLITE_OK) {
            m_lastUse += 1;
        }
    }
    if (result != SQLITE_OK) {
        // A row that cannot be read is not served; a damaged file is started afresh.
        recover(result);
        return isDamage(result) ? std::nullopt : saved;
    }
    return saved;
}
