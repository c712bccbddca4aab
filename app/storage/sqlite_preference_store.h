#pragma once

#include "preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

/// A preference store in a SQLite key-value table, one row per key: a write touches only its own row,
/// however large the rest of the store is. Text lists are kept as JSON arrays of texts.
class SqlitePreferenceStore final : public PreferenceStore
{
public:
    /// Nothing when the file cannot be opened as a SQLite database.
    [[nodiscard]] static std::unique_ptr<SqlitePreferenceStore> open(const QString &file);
    ~SqlitePreferenceStore() override;

    SqlitePreferenceStore(const SqlitePreferenceStore &) = delete;
    SqlitePreferenceStore &operator=(const SqlitePreferenceStore &) = delete;

    [[nodiscard]] std::optional<QString> text(const QString &key) const override;
    bool setText(const QString &key, const QString &value) override;
    [[nodiscard]] std::optional<QStringList> textList(const QString &key) const override;
    bool setTextList(const QString &key, const QStringList &value) override;
    bool remove(const QString &key) override;

private:
    enum class Kind { Text = 0, TextList = 1 };

    explicit SqlitePreferenceStore(sqlite3 *db);
    bool prepare();
    [[nodiscard]] std::optional<QString> read(const QString &key, Kind kind) const;
    bool write(const QString &key, Kind kind, const QString &value);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_select = nullptr;
    sqlite3_stmt *m_upsert = nullptr;
    sqlite3_stmt *m_delete = nullptr;
};
