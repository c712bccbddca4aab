#include "support/real_server.h"
#include "support/test_support.h"

#include "api/offline_answers.h"
#include "api/offline_state.h"
#include "shell/main_layout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A tab whose lists come from the server: counts the reloads the layout asks for.
class FakeTab : public QObject, public ReloadTabHooks
{
    Q_OBJECT
    Q_INTERFACES(ReloadTabHooks)

public:
    int reloads = 0;
    QCoro::Task<> reloadData() override
    {
        ++reloads;
        co_return;
    }
};

/// What the four tabs and the pages they open read, in one value to compare.
struct TabData
{
    QJsonArray eventos, orquideas, fotos, galeria, noticias, busqueda;
    QJsonObject orquidea, noticia;

    bool operator==(const TabData &) const = default;
};

qint64 firstId(const QJsonArray &items)
{
    return items.first().toObject().value(QStringLiteral("id")).toInteger();
}

TabData readTabs()
{
    TabData data;
    data.eventos = run(Api::getEventos()).value.value_or(QJsonArray());
    data.orquideas = run(Api::listOrquideasByEvento(firstId(data.eventos))).value.value_or(QJsonArray());
    const qint64 orquideaId = firstId(data.orquideas);
    data.orquidea = run(Api::getOrquideaInfo(orquideaId)).value.value_or(QJsonObject());
    data.fotos = run(Api::getFotosOrquidea(orquideaId)).value.value_or(QJsonArray());
    data.galeria = run(Api::getTodasLasFotosOrquideas()).value.value_or(QJsonArray());
    data.noticias = run(Api::getNoticias()).value.value_or(QJsonArray());
    data.noticia = run(Api::getNoticia(firstId(data.noticias))).value.value_or(QJsonObject());
    data.busqueda = run(Api::buscarGlobal(QStringLiteral("Cattleya"))).value.value_or(QJsonArray());
    return data;
}

} // namespace

// Browsing with the reference server, then without it, then with it again.
class TestOfflineIntegration : public QObject
{
    Q_OBJECT

private:
    RealServer m_server;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(true), qPrintable(m_server.errorText())); }

    void theTabsStayReadableWithoutTheServer()
    {
        ApiConfig config;
        config.baseUrl = m_server.apiUrl();
        config.extraCaCertificates = m_server.caCertificates();
        config.timeout = std::chrono::milliseconds(5000);
        config.preferencesFile = m_dir.filePath(QStringLiteral("preferences.sqlite"));
        config.offlineStoreFile = m_dir.filePath(QStringLiteral("offline.sqlite"));
        Api::configure(config);
        OfflineState *state = OfflineState::instance();
        MainLayoutState layout;
        FakeTab tab;
        layout.setNoticias(&tab);

        const TabData online = readTabs();
        QVERIFY(!online.eventos.isEmpty() && !online.orquideas.isEmpty() && !online.galeria.isEmpty());
        QVERIFY(!online.noticias.isEmpty() && !online.busqueda.isEmpty() && !online.orquidea.isEmpty());
        QVERIFY(!state->active());

        // The server goes; the program is started again and "Recargar datos" drops the 45-second cache:
        // neither empties the store.
        m_server.stop();
        OfflineAnswers::waitForQueued();
        Api::configure(config);
        Api::invalidateAllDataCaches();
        QVERIFY(readTabs() == online);
        QVERIFY(state->active());
        QVERIFY2(state->message().startsWith(QStringLiteral("Sin conexión — datos guardados el ")),
                 qPrintable(state->message()));
        // Writes fail as they always did; nothing waits to be sent later.
        QCOMPARE(runVoid(Api::deleteNoticia(firstId(online.noticias))),
                 QStringLiteral("Sin conexion a internet. Revisa tu red e intenta nuevamente."));

        // "Reintentar" while the server is still away changes nothing.
        state->retry();
        QTRY_VERIFY(!state->retrying());
        QVERIFY(state->active());
        QCOMPARE(tab.reloads, 0);

        QVERIFY2(m_server.restart(), qPrintable(m_server.errorText()));
        state->retry();
        QTRY_VERIFY(!state->retrying());
        QVERIFY(!state->active());
        QCOMPARE(state->message(), QString());
        QTRY_COMPARE(tab.reloads, 1);
        // The news was not deleted while the server was away.
        QCOMPARE(run(Api::getNoticias()).value, online.noticias);
    }
};

QTEST_GUILESS_MAIN(TestOfflineIntegration)
#include "tst_offline_integration.moc"
