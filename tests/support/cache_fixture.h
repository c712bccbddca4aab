#pragma once

#include "test_support.h"

#include "storage/preference_store.h"
#include "api/api.h"

#include <QDateTime>
#include <QTemporaryDir>

/// The response cache under test control: a clock the test moves by hand and a preference file in a
/// scratch directory. Configuring Api again with the same file stands for a restart of the program.
class CacheFixture
{
public:
    static constexpr qint64 startMs = 1709836200000; // 2024-03-07 18:30:00 UTC

    /// Points Api at the server with the fake clock (reset to the start) and a fresh preference file.
    void configure(const TestServer &server,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
    {
        m_dir = std::make_unique<QTemporaryDir>();
        now() = QDateTime::fromMSecsSinceEpoch(startMs);
        configureApiFor(server, timeout);
        ApiConfig config = Api::config();
        config.clock = [] { return now(); };
        config.preferencesFile = m_dir->filePath(QStringLiteral("preferences.db"));
        Api::configure(config);
    }

    static QDateTime &now()
    {
        static QDateTime moment;
        return moment;
    }

    static void advanceSeconds(int seconds) { now() = now().addSecs(seconds); }

    /// A new process over the same preference store: empty memory layer, store reopened.
    static void restart() { Api::configure(Api::config()); }

    static PreferenceStore &prefs()
    {
        PreferenceStore *store = Api::getPrefs();
        if (store == nullptr) {
            qFatal("the preference store did not open");
        }
        return *store;
    }

    static QStringList diskIndex() { return prefs().textList(Api::diskIndexKey).value_or(QStringList()); }
    static bool onDisk(const QString &key) { return prefs().text(Api::diskKey(key)).has_value(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
