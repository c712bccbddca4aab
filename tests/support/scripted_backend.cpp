/*
 * Joins the scripted HTTPS server to an AuthProvider whose credentials live in memory, so that QML
 * tests drive the client over a real connection. Scripted answers wait in the server's queue, and
 * login() puts its own there too. start() calls reset() only once the server listens, because the
 * API client is configured from the running server.
 */
#include "support/scripted_backend.h"

#include "support/memory_credential_store.h"
#include "support/test_support.h"

#include "fotos/foto_grid_state.h"
#include "navigation/navigator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

ScriptedBackend::ScriptedBackend(QObject *parent)
    : QObject(parent), m_auth(std::make_unique<MemoryCredentialStore>())
{}

ScriptedBackend::~ScriptedBackend() = default;

bool ScriptedBackend::start()
{
    if (!m_server.start()) {
        return false;
    }
    reset();
    return true;
}

void ScriptedBackend::answerPages()
{
    // Call once per object: a second call would connect a second handler, and each page would be
    // left twice.
    connect(Navigator::instance(), &Navigator::pushRequested, this,
            [this](int request, const QString &page, const QVariantMap &properties) {
                // Kept before pageLeft(), so that code reacting to the page's end already finds
                // them.
                m_lastPage = page;
                m_lastProperties = properties;
                Navigator::instance()->pageLeft(request, {});
            });
}

void ScriptedBackend::reset()
{
    // Comes before clearRequests(), so that requests made by logging out are not counted.
    if (m_auth.isAdmin()) {
        run(m_auth.logout());
    }
    configureApiFor(m_server, std::chrono::milliseconds(3000));
    m_server.clearRequests();
    m_lastPage.clear();
    m_lastProperties.clear();
}

void ScriptedBackend::enqueue(int status, const QString &json, int delayMs)
{
    ScriptedResponse response = ScriptedResponse::json(status, json.toUtf8());
    response.delayMs = delayMs;
    m_server.enqueue(response);
}

void ScriptedBackend::enqueueFotos(int count, int firstId, const QVariantMap &fields)
{
    QJsonArray items;
    for (int i = firstId; i < firstId + count; ++i) {
        // The given fields go in first, so `id` and `file_path` replace entries of the same name.
        // A count of 3 from id 5 gives ids 5, 6 and 7.
        QJsonObject foto = QJsonObject::fromVariantMap(fields);
        foto.insert(QStringLiteral("id"), i);
        foto.insert(QStringLiteral("file_path"), QStringLiteral("https://127.0.0.1:9/f%1.jpg").arg(i));
        items.append(foto);
    }
    m_server.enqueue(
        ScriptedResponse::json(200, QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson()));
}

bool ScriptedBackend::login()
{
    // Joins the end of the queue: an answer scripted earlier and still unused would go to the
    // login instead, so tests script theirs after login().
    m_server.enqueue(ScriptedResponse::json(200, R"({"token":"tok"})"));
    run(m_auth.login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
    m_server.clearRequests();
    return m_auth.isAdmin();
}

void ScriptedBackend::logout()
{
    run(m_auth.logout());
}

QStringList ScriptedBackend::requests() const
{
    return m_server.targets();
}

QStringList ScriptedBackend::bodies() const
{
    QStringList list;
    for (const RecordedRequest &request : m_server.requests()) {
        list.append(QString::fromUtf8(request.body));
    }
    return list;
}

void ScriptedBackend::showEntry(FotoGridState *grid, int id)
{
    grid->showEntry(id, QStringLiteral("Flor"));
}
