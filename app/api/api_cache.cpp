// The response cache of Api: a memory layer and a disk layer in the preference store.

#include "api.h"

#include "json_length.h"
#include "ordered_json.h"

#include <QJsonDocument>

#include <algorithm>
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

// The length of diskEntryText(at, value) in characters, or some length above the limit once it is
// clear the entry is over it: {"at":AT,"value":VALUE}.
qsizetype diskEntryLength(qint64 at, const QJsonValue &value)
{
    const qsizetype frame = qsizetype(sizeof(R"({"at":,"value":})") - 1);
    const qsizetype head = frame + JsonLength::compact(QJsonValue(double(at)), Api::diskEntryLimit);
    return head + JsonLength::compact(value, Api::diskEntryLimit - head);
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
    detachReadsInFlight(QString());
    s_cache.clear();
    // A store still being opened for the previous configuration is closed by the worker's result going
    // unused; waiting here keeps two connections from ever using the file at once.
    if (s_prefsOpening) {
        s_prefsOpening->waitForFinished();
        s_prefsOpening.reset();
    }
    s_prefs.reset();
    s_prefsOpened = false;
}

PreferenceStore *Api::getPrefs()
{
    if (!s_prefsOpened) {
        s_prefsOpened = true;
        if (s_prefsOpening) {
            // Opened by prepare() on a worker; at most the rest of that opening is waited for here.
            s_prefs = s_prefsOpening->result();
            s_prefsOpening.reset();
        } else {
            s_prefs = PreferenceStore::open(s_config.preferencesFile);
        }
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
    bool expired = false;
    std::optional<QJsonValue> hit = cacheGetDiskKeepingExpired(key, expired);
    if (expired) {
        cacheDropDisk(key);
    }
    return hit;
}

void Api::cacheDropDisk(const QString &key)
{
    PreferenceStore *prefs = getPrefs();
    if (prefs == nullptr) {
        return;
    }
    prefs->remove(diskKey(key));
    diskIndexRemove(key);
}

std::optional<QJsonValue> Api::cacheGetDiskKeepingExpired(const QString &key, bool &expired)
{
    expired = false;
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
        expired = true;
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
    if (const std::optional<QByteArray> entry = diskEntry(now().toMSecsSinceEpoch(), value)) {
        cacheSetDiskEntry(key, QString::fromUtf8(*entry));
    }
}

std::optional<QByteArray> Api::diskEntry(qint64 atMs, const QJsonValue &value)
{
    if (diskEntryLength(atMs, value) > diskEntryLimit) {
        return std::nullopt;
    }
    return diskEntryText(atMs, value);
}

void Api::cacheSetDiskEntry(const QString &key, const QString &entry)
{
    PreferenceStore *prefs = getPrefs();
    if (prefs == nullptr || !prefs->setText(diskKey(key), entry)) {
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
    detachReadsInFlight(prefix);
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
    detachReadsInFlight(QString());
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
