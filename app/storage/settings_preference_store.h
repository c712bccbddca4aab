#pragma once

#include "preference_store.h"

#include <QSettings>

/// A preference store in a QSettings INI file. QSettings rewrites the whole file on every sync, so each
/// write costs as much as the whole store; kept for comparison in the cache benchmark.
class SettingsPreferenceStore final : public PreferenceStore
{
public:
    explicit SettingsPreferenceStore(const QString &file);

    [[nodiscard]] std::optional<QString> text(const QString &key) const override;
    bool setText(const QString &key, const QString &value) override;
    [[nodiscard]] std::optional<QStringList> textList(const QString &key) const override;
    bool setTextList(const QString &key, const QStringList &value) override;
    bool remove(const QString &key) override;

private:
    bool write(const QString &key, const QVariant &value);

    mutable QSettings m_settings;
};
