#include "settings_preference_store.h"

namespace {

// QSettings reads "/" and "\" in a key as group separators and folds repeated ones, so two different keys
// could land on one entry; percent-encoding keeps every key distinct.
QString storedKey(const QString &key)
{
    return QString::fromLatin1(key.toUtf8().toPercentEncoding());
}

} // namespace

SettingsPreferenceStore::SettingsPreferenceStore(const QString &file) : m_settings(file, QSettings::IniFormat)
{}

std::optional<QString> SettingsPreferenceStore::text(const QString &key) const
{
    const QVariant value = m_settings.value(storedKey(key));
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

bool SettingsPreferenceStore::setText(const QString &key, const QString &value)
{
    return write(key, value);
}

std::optional<QStringList> SettingsPreferenceStore::textList(const QString &key) const
{
    const QVariant value = m_settings.value(storedKey(key));
    if (!value.isValid()) {
        return std::nullopt;
    }
    // An INI file cannot tell a one-element list from a text.
    if (value.typeId() == QMetaType::QString) {
        return QStringList{value.toString()};
    }
    if (value.typeId() != QMetaType::QStringList) {
        return std::nullopt;
    }
    return value.toStringList();
}

bool SettingsPreferenceStore::setTextList(const QString &key, const QStringList &value)
{
    return write(key, value);
}

bool SettingsPreferenceStore::remove(const QString &key)
{
    m_settings.remove(storedKey(key));
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

bool SettingsPreferenceStore::write(const QString &key, const QVariant &value)
{
    m_settings.setValue(storedKey(key), value);
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
