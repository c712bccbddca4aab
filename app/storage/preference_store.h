#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

/// A persistent key-value store of texts and text lists, kept in a file of its own. Reads yield nothing
/// for a missing key, for a value of the other kind (where the backend can tell them apart), and when the
/// store cannot be read; writes report success. Every write is on disk when it returns. Used from the
/// user-interface thread only.
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    [[nodiscard]] virtual std::optional<QString> text(const QString &key) const = 0;
    virtual bool setText(const QString &key, const QString &value) = 0;
    [[nodiscard]] virtual std::optional<QStringList> textList(const QString &key) const = 0;
    virtual bool setTextList(const QString &key, const QStringList &value) = 0;
    /// Removing a missing key is not a failure.
    virtual bool remove(const QString &key) = 0;

    /// Which file format backs a store.
    enum class Backend {
        /// A SQLite key-value table: each write touches only its own row.
        Sqlite,
        /// A QSettings INI file: each write rewrites the whole file.
        Settings,
    };

    /// Opens (creating when needed) the store kept in `file`; nothing when it cannot be opened.
    [[nodiscard]] static std::unique_ptr<PreferenceStore> open(const QString &file,
                                                               Backend backend = Backend::Sqlite);
};
