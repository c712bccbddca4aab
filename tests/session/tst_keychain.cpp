#include "support/test_support.h"

#include "session/keychain_credential_store.h"

#include <QTest>

// Runs against the real Secret Service (gnome-keyring in the test session).
class TestKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeReadRemove()
    {
        KeychainCredentialStore store(QStringLiteral("zefa-test"));
        // A key of this run only, so parallel runs sharing a keyring cannot see each other.
        const QString key = QStringLiteral("token-%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(runVoid(store.write(key, QStringLiteral("secreto ñ"))), QString());
        QCOMPARE(run(store.read(key)).value,
                 std::optional<std::optional<QString>>(QStringLiteral("secreto ñ")));
        QCOMPARE(runVoid(store.remove(key)), QString());
        const auto afterRemove = run(store.read(key));
        QCOMPARE(afterRemove.error, QString());
        QCOMPARE(afterRemove.value->value_or(QStringLiteral("<none>")), QStringLiteral("<none>"));
        // Removing a missing entry is not a failure.
        QCOMPARE(runVoid(store.remove(key)), QString());
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
