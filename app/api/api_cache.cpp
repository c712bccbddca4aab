// The response cache of Api: a memory layer and a disk layer in the preference store.

#include "api.h"

#include "ordered_json.h"

#include <QJsonDocument>

#include <cmath>

namespace {

QDateTime now()
{
    return Api::config().clock();
}

QByteArray diskEntryText(qint64 at, const QJsonValue &value)
{
    return OrderedJson::object(
        {{QStringLiteral("at"), QJsonValue(double(at))}, {QStringLiteral("value"), value}});
}

// The length in UTF-16 code units (the unit QString counts characters in) of valid UTF-8 text, without
// decoding it: every byte but a continuation byte starts a character, and four-byte sequences take two.
qsizetype utf16Length(const QByteArray &utf8)
{
    qsizetype length = 0;
    for (const char byte : utf8) {
        const auto unit = static_cast<unsigned char>(byte);
        if ((unit & 0xC0) != 0x80) {
            length += unit >= 0xF0 ? 2 : 1;
        }
    }
    return length;
}

// An entry is fresh for 45 seconds after it was stored. One stored "in the future" is not: after the
// clock was set back it would otherwise be served until the clock caught up again, however long that is.
bool isFresh(double ageMs)
{
    return ageMs >= 0 && ageMs <= double(Api::cacheLifeMs);
}

QStringList diskIndex(const PreferenceStore &prefs)
{
    return prefs.textList(Api::diskIndexKey).value_or(QStringList());
}

} // namespace

void Api::resetCache()
{
    s_cache.clear();
    s_prefs.reset();
    s_prefsOpened = false;
}

PreferenceStore *Api::getPrefs()
{
    if (!s_prefsOpened) {
        s_prefsOpened = true;
        s_prefs = PreferenceStore::open(s_config.preferencesFile);
    }
    return s_prefs.get();
}

QString Api::diskKey(const QString &key)
{
    return QStringLiteral("api_cache:") + key;
}

std::optional<QJsonValue> Api::cacheGet(const QString &key)
{
    const auto it = s_cache.constFind(key);
    if (it == s_cache.cend()) {
        return std::nullopt;
    }
    if (isFresh(double(it->storedAt.msecsTo(now())))) {
        return it->value;
    }
    s_cache.erase(it);
    return std::nullopt;
}

void Api::cacheSet(const QString &key, const QJsonValue &value)
{
    s_cache.insert(key, CacheEntry{value, now()});
}

std::optional<QJsonValue> Api::cacheGetDisk(const QString &key)
{
    PreferenceStore *prefs = getPrefs();
    if (prefs == nullptr) {
        return std::nullopt;
    }
    const std::optional<QString> text = prefs->text(diskKey(key));
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject entry = document.object();
    const QJsonValue at = entry.value(QStringLiteral("at"));
    if (!at.isDouble()) {
        return std::nullopt;
    }
    const double storedAtMs = std::trunc(at.toDouble());
    if (!isFresh(double(now().toMSecsSinceEpoch()) - storedAtMs)) {
        prefs->remove(diskKey(key));
        diskIndexRemove(key);
        return std::nullopt;
    }
    // Only lists and objects are ever cached; anything else was not written by this cache.
    const QJsonValue value = entry.value(QStringLiteral("value"));
    if (!value.isArray() && !value.isObject()) {
        return std::nullopt;
    }
    cacheSet(key, value);
    return value;
}

void Api::cacheSetDisk(const QString &key, const QJsonValue &value)
{
    const QByteArray text = diskEntryText(now().toMSecsSinceEpoch(), value);
    if (utf16Length(text) > diskEntryLimit) {
        return;
    }
    PreferenceStore *prefs = getPrefs();
    if (prefs == nullptr || !prefs->setText(diskKey(key), QString::fromUtf8(text))) {
        return;
    }
    diskIndexAdd(key);
}

std::optional<QJsonValue> Api::cacheGetAny(const QString &key)
{
    if (std::optional<QJsonValue> hit = cacheGet(key)) {
        return hit;
    }
    return cacheGetDisk(key);
}

void Api::cacheSetAny(const QString &key, const QJsonValue &value)
{
    cacheSet(key, value);
    cacheSetDisk(key, value);
}

void Api::diskIndexAdd(const QString &key)
{
    PreferenceStore *prefs = getPrefs();
    if (prefs == nullptr) {
        return;
    }
    QStringList keys = diskIndex(*prefs);
    if (keys.contains(key)) {
        return;
    }
    keys.append(key);
    prefs->setTextList(diskIndexKey, keys);
}

void Api::diskIndexRemove(const QString &key)
{
    PreferenceStore *prefs = getPrefs();
    if (prefs == nullptr) {
        return;
    }
    QStringList keys = diskIndex(*prefs);
    if (keys.removeAll(key) == 0) {
        return;
    }
    prefs->setTextList(diskIndexKey, keys);
}

void Api::cacheRemovePrefix(const QString &prefix)
{
    s_cache.removeIf(
        [&prefix](QHash<QString, CacheEntry>::iterator entry) { return entry.key().startsWith(prefix); });

    PreferenceStore *prefs = getPrefs();
    if (prefs == nullptr) {
        return;
    }
    QStringList kept;
    QStringList dropped;
    for (const QString &key : diskIndex(*prefs)) {
        (key.startsWith(prefix) ? dropped : kept).append(key);
    }
    if (dropped.isEmpty()) {
        return;
    }
    for (const QString &key : dropped) {
        prefs->remove(diskKey(key));
    }
    prefs->setTextList(diskIndexKey, kept);
}

void Api::invalidateAllDataCaches()
{
    s_cache.clear();

    PreferenceStore *prefs = getPrefs();
    if (prefs == nullptr) {
        return;
    }
    for (const QString &key : diskIndex(*prefs)) {
        prefs->remove(diskKey(key));
    }
    prefs->remove(diskIndexKey);
}
