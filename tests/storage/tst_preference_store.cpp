#include "storage/preference_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Backend = PreferenceStore::Backend;
Q_DECLARE_METATYPE(PreferenceStore::Backend)

class TestPreferenceStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    QString freshFile() { return m_dir.filePath(QStringLiteral("prefs-%1").arg(++m_files)); }

    static void addBackends()
    {
        QTest::addColumn<Backend>("backend");
        QTest::newRow("sqlite") << Backend::Sqlite;
        QTest::newRow("settings") << Backend::Settings;
    }

private Q_SLOTS:
    void valuesSurviveReopening_data() { addBackends(); }

    void valuesSurviveReopening()
    {
        QFETCH(Backend, backend);
        const QString file = freshFile();
        const QString json = QStringLiteral("{\"at\":1,\"value\":[\"a, b\",\"ñ\\n\"]}");
        const QStringList keys{QStringLiteral("eventos"), QStringLiteral("buscar:a, b"),
                               QString::fromUtf8("ñ")};
        {
            auto store = PreferenceStore::open(file, backend);
            QVERIFY(store);
            QVERIFY(store->setText(QStringLiteral("api_cache:eventos"), json));
            QVERIFY(store->setTextList(QStringLiteral("api_cache:__keys__"), keys));
            QVERIFY(store->setTextList(QStringLiteral("vacia"), QStringList()));
            QVERIFY(store->setText(QStringLiteral("borrada"), QStringLiteral("x")));
            QVERIFY(store->remove(QStringLiteral("borrada")));
            QVERIFY(store->remove(QStringLiteral("nunca escrita")));
        }
        auto store = PreferenceStore::open(file, backend);
        QCOMPARE(store->text(QStringLiteral("api_cache:eventos")), std::optional<QString>(json));
        QCOMPARE(store->textList(QStringLiteral("api_cache:__keys__")), std::optional<QStringList>(keys));
        QCOMPARE(store->textList(QStringLiteral("vacia")).value_or(QStringList{QStringLiteral("?")}),
                 QStringList());
        QVERIFY(!store->text(QStringLiteral("borrada")));
        QVERIFY(!store->text(QStringLiteral("nunca escrita")));
    }

    void slashesDoNotMergeKeys_data() { addBackends(); }

    void slashesDoNotMergeKeys()
    {
        // Search texts become keys; "a/b", "a//b" and "a/b/" are different searches.
        QFETCH(Backend, backend);
        auto store = PreferenceStore::open(freshFile(), backend);
        const QStringList keys{"buscar:a/b", "buscar:a//b", "buscar:a/b/", "buscar:a\\b", "Buscar:a/b"};
        for (const QString &key : keys) {
            QVERIFY(store->setText(key, QStringLiteral("v:") + key));
        }
        for (const QString &key : keys) {
            QCOMPARE(store->text(key), std::optional<QString>(QStringLiteral("v:") + key));
        }
    }

    void kindsAreKeptApart()
    {
        auto store = PreferenceStore::open(freshFile());
        QVERIFY(store->setText(QStringLiteral("t"), QStringLiteral("[\"x\"]")));
        QVERIFY(store->setTextList(QStringLiteral("l"), {QStringLiteral("x")}));
        QVERIFY(!store->textList(QStringLiteral("t")));
        QVERIFY(!store->text(QStringLiteral("l")));
    }

    void unusableFilesDoNotOpen()
    {
        QVERIFY(!PreferenceStore::open(QString()));
        QVERIFY(!PreferenceStore::open(m_dir.filePath(QStringLiteral("missing/dir/prefs"))));
        QFile notADatabase(freshFile());
        QVERIFY(notADatabase.open(QIODevice::WriteOnly));
        notADatabase.write(QByteArray(4096, 'x'));
        notADatabase.close();
        QVERIFY(!PreferenceStore::open(notADatabase.fileName()));
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preference_store.moc"
