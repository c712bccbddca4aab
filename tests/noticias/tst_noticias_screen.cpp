// The news list's state and the editor's state against the scripted test server: loading, reading,
// deleting, editing and saving, with the navigator and the dialogs answered by the test.

#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "navigation/page_result.h"
#include "noticias/noticia_form_screen.h"
#include "noticias/noticias_screen.h"
#include "records/noticia_body.h"
#include "shell/tab_hooks.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the state objects of the news list and of the editor through requests to a scripted local
// server, while ScriptedPages answers dialogs and pushed pages and records them. A test queues its
// replies before it starts a flow, runs the flow, and then compares the requests sent, the
// dialogs, the pushes and the notice on show. The server, the recorded pages, the notifier and the
// API settings are shared, so init() puts them back before each test. Flows that outlive the call
// are awaited with QTRY checks or signal spies.
const QByteArray listJson = R"({"items": [
    {"id": 2, "titulo": "Segunda", "publicado_at": "2024-05-10 08:00:00",
     "body_html": "<p><em>Por Ana</em></p>\n<p><img src=\"https://x.org/a.jpg\" alt=\"Imagen de noticia\" /></p>\n<p>Hola</p>"},
    {"id": "x", "titulo": "Sin id", "resumen": "<i>Breve</i>", "fecha": "2023-01-02"},
    {"id": 1, "titulo": "Primera", "fecha": null, "publicado_at": "2024-03-07 18:30:00", "body_html": "<p>Uno</p>"}]})";

// The author differs from the one in the list ("Ana & Luis", not "Ana"), so a test can tell
// fetched data from the card's. The body is laid out as the editor writes it, which the unchanged
// save depends on.
const QByteArray itemJson = R"({"item": {"id": 2, "titulo": "Segunda", "publicado_at": "2024-05-10 08:00:00",
     "body_html": "<p><em>Por Ana &amp; Luis</em></p>\n<p><img src=\"https://x.org/a.jpg?a=1&amp;b=2\" alt=\"Imagen de noticia\" /></p>\n<p>Hola &lt;mundo&gt;<br>segunda línea</p>\n<p>&quot;Otro&quot; párrafo &#39;final&#39;</p>"}})";

ScriptedResponse ok(const QByteArray &json)
{
    return ScriptedResponse::json(200, json);
}

// The message is pasted into the JSON without escaping, so it must not contain quotes or
// backslashes.
ScriptedResponse refused(const QByteArray &message)
{
    return ScriptedResponse::json(403, "{\"error\": \"" + message + "\"}");
}

// A body that is not a JSON object gives an empty one, and the comparisons of its fields then
// fail.
QJsonObject sentBody(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// The members live for the whole run, so a test must not rely on what an earlier one left in them.
class TestNoticiasScreen : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    ScriptedPages m_pages;

    // The requests so far, in order of arrival, as "METHOD target", so that one comparison checks
    // both which were sent and in what order.
    QStringList targets() const
    {
        QStringList list;
        for (const auto &request : m_server.requests()) {
            // "/api/" is five characters long: "/api/posts_list.php" becomes "posts_list.php".
            list.append(QString::fromUtf8(request.method + ' ' + request.target.mid(5))); // without "/api/"
        }
        return list;
    }

    // The message on show, or an empty text when there is none, so that an empty result means that
    // the user was told nothing.
    static QString notice()
    {
        return Notifier::instance()->showing() ? Notifier::instance()->message() : QString();
    }

    // Builds a list that already has its three posts, or returns null if they do not arrive in
    // time. QVERIFY cannot be used in a function that returns a value, so callers have to check
    // the pointer. One "GET posts_list.php" stays in the request log.
    std::unique_ptr<NoticiasScreenState> loaded()
    {
        // Queued before the state is made, because constructing it starts the loading.
        m_server.enqueue(ok(listJson));
        auto state = std::make_unique<NoticiasScreenState>();
        if (!QTest::qWaitFor([&] { return state->noticias()->hasValue(); })) {
            return nullptr;
        }
        return state;
    }

    // The inner record of itemJson, without the "item" wrapper: what the editor is given.
    QJsonObject fetchedPost() const
    {
        return QJsonDocument::fromJson(itemJson).object().value("item").toObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server must be running before init() points the API at it.
        QVERIFY(m_server.start());
        m_pages.install();
    }

    // Runs before each test function and again before each row of a table.
    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        Api::setBearer(QStringLiteral("tok"));
        m_server.clearRequests();
        m_pages.clear();
        // A notice left by the previous test would otherwise be read by notice().
        Notifier::instance()->dismiss();
    }

    // ---- the list ------------------------------------------------------------------------------------

    void listsCardsInServerOrder()
    {
        auto state = loaded();
        QVERIFY(state);
        // One load means exactly one request.
        QCOMPARE(targets(), QStringList{"GET posts_list.php"});
        const JsonListModel *cards = state->cards();
        // The ids arrive as 2, "x", 1, so sorting or dropping the unusable one would show here.
        QCOMPARE(cards->count(), 3);
        QVERIFY(!state->empty());
        const QVariantMap first = cards->get(0);
        QCOMPARE(first.value("titulo").toString(), QStringLiteral("Segunda"));
        QCOMPARE(first.value("autorLine").toString(), QStringLiteral("Por Ana"));
        QCOMPARE(first.value("preview").toString(), QStringLiteral("Hola"));
        QCOMPARE(first.value("fecha").toString(), QStringLiteral("10/05/2024"));
        QCOMPARE(first.value("imagen").toString(), QStringLiteral("https://x.org/a.jpg"));
        QCOMPARE(first.value("hasImagen").toBool(), true);
        // A post whose id is not a number is still listed, marked so that its actions can be
        // refused.
        const QVariantMap noId = cards->get(1);
        QCOMPARE(noId.value("hasId").toBool(), false);
        QCOMPARE(noId.value("preview").toString(), QStringLiteral("Breve"));
        QCOMPARE(noId.value("hasImagen").toBool(), false);
        // This post has a null "fecha", so the date comes from "publicado_at".
        QCOMPARE(cards->get(2).value("fecha").toString(), QStringLiteral("07/03/2024"));
    }

    void emptyListAndFailure()
    {
        m_server.enqueue(ok(R"({"items": []})"));
        NoticiasScreenState state;
        QSignalSpy emptiness(&state, &NoticiasScreenState::emptyChanged);
        QVERIFY(state.noticias()->waiting());
        // While the first answer is awaited the list is not called empty; that needs a loaded
        // value with no items.
        QVERIFY(!state.empty());
        QVERIFY(emptiness.wait());
        QVERIFY(state.empty());
        // "Recargar datos" goes to the server again (the cache was dropped) and reports its failure.
        Api::invalidateAllDataCaches();
        // Two refusals are queued so that a second attempt is refused as well.
        m_server.enqueue({refused("Sin permiso"), refused("Sin permiso")});
        // The reload is called through the tab interface and not through the class itself.
        ReloadTabHooks *hooks = &state;
        const QString failure = runVoid(hooks->reloadData());
        QCOMPARE(failure, QStringLiteral("Sin permiso"));
        QVERIFY(state.noticias()->failed());
        QCOMPARE(state.noticias()->error(), QStringLiteral("Sin permiso"));
        // A failed load is not an empty list, so the two are not shown alike.
        QVERIFY(!state.empty());
        // Once to empty after the first load, and once back when the reload failed.
        QCOMPARE(emptiness.size(), 2);
    }

    // ---- reading ---------------------------------------------------------------------------------------

    void openingShowsProgressThenTheReadingDialog()
    {
        auto state = loaded();
        QVERIFY(state);
        m_server.enqueue(ok(itemJson));
        QSignalSpy opening(state.get(), &NoticiasScreenState::openingChanged);
        // Takes a row, not an id: row 0 holds post 2, which the request below shows.
        state->openDetail(0);
        // Set before the call returns, so progress is visible while the request is under way.
        QVERIFY(state->opening());
        QTRY_COMPARE(m_pages.dialogs.size(), 1);
        // The progress is already closed when the dialog opens, so the two never overlap.
        QVERIFY(!state->opening());
        QCOMPARE(opening.size(), 2);
        QCOMPARE(targets().last(), QStringLiteral("GET posts_detail.php?id=2"));
        const QVariantMap dialog = m_pages.dialogs.first();
        QCOMPARE(dialog.value("dialog").toString(), QStringLiteral("NoticiaDetailDialog"));
        QCOMPARE(dialog.value("title").toString(), QStringLiteral("Segunda"));
        // The decoded address: the record holds "&amp;b=2".
        QCOMPARE(dialog.value("imagen").toString(), QStringLiteral("https://x.org/a.jpg?a=1&b=2"));
        QCOMPARE(dialog.value("chips").toStringList(),
                 (QStringList{"2024-05-10 08:00:00", "Por Ana & Luis"}));
        QCOMPARE(dialog.value("contenido").toString(),
                 QStringLiteral("Hola <mundo> segunda línea \"Otro\" párrafo 'final'"));
    }

    void aFailedOpeningClosesTheProgressAndTellsWhy()
    {
        auto state = loaded();
        QVERIFY(state);
        m_server.enqueue({ScriptedResponse::json(404, R"({"error": "Noticia no encontrada"})"),
                          ScriptedResponse::json(404, R"({"error": "Noticia no encontrada"})")});
        // The flow takes the post's id, unlike openDetail(), which takes a row. Row 1 has no
        // usable id and would send nothing.
        runVoid(state->openDetailFlow(1));
        QVERIFY(!state->opening());
        QVERIFY(m_pages.dialogs.isEmpty());
        QCOMPARE(notice(), QStringLiteral("Noticia no encontrada"));
        QCOMPARE(state->cards()->count(), 3); // the list is left as it was
    }

    void aPostWithoutAUsableIdDoesNotReact()
    {
        auto state = loaded();
        QVERIFY(state);
        // Row 1 is the post with id "x"; the three actions must all stop before any request or
        // question.
        state->openDetail(1);
        state->editNoticia(1);
        state->deleteNoticia(1);
        state->openDetail(7); // no such row
        // Gives a request sent by mistake time to arrive, since the checks below are about things
        // that must not happen.
        QTest::qWait(50);
        QVERIFY(!state->opening());
        QCOMPARE(targets(), QStringList{"GET posts_list.php"});
        QVERIFY(m_pages.dialogs.isEmpty());
        QVERIFY(m_pages.pushes.isEmpty());
    }

    // ---- administrator actions --------------------------------------------------------------------------

    void deletingAsksFirst_data()
    {
        // A dialog closed without a choice answers with an invalid value, which must count as a
        // refusal just like false.
        QTest::addColumn<QVariant>("answer");
        QTest::newRow("Cancelar") << QVariant(false);
        QTest::newRow("closed otherwise") << QVariant();
    }

    void deletingAsksFirst()
    {
        QFETCH(QVariant, answer);
        auto state = loaded();
        QVERIFY(state);
        // Set before the flow starts, because the scripted dialog answers from it.
        m_pages.dialogAnswer = answer;
        // Declining is not an error: the flow ends without a failure text.
        QCOMPARE(runVoid(state->deleteNoticiaFlow(2)), QString());
        QCOMPARE(m_pages.dialogs.size(), 1);
        const QVariantMap question = m_pages.dialogs.first();
        QCOMPARE(question.value("dialog").toString(), QStringLiteral("ConfirmDialog"));
        QCOMPARE(question.value("title").toString(), QStringLiteral("Eliminar noticia"));
        QCOMPARE(question.value("message").toString(),
                 QStringLiteral("Esta accion no se puede deshacer. Continuar?"));
        QCOMPARE(question.value("dangerConfirm"), QVariant(true));
        QCOMPARE(question.value("filledConfirm").toBool(), true);
        // Only the first load was sent, so nothing was deleted.
        QCOMPARE(targets(), QStringList{"GET posts_list.php"});
    }

    void deletingReloadsOrTellsWhy()
    {
        auto state = loaded();
        QVERIFY(state);
        m_pages.dialogAnswer = true;
        // The replies are used in order: the first for the deletion, the second for the reload
        // after it.
        m_server.enqueue({ok(R"({"ok": true})"), ok(R"({"items": []})")});
        runVoid(state->deleteNoticiaFlow(2));
        // The reload may still be running when the flow returns, so the result is awaited.
        QTRY_VERIFY(state->empty());
        // mid(1) skips the request made by loaded().
        QCOMPARE(targets().mid(1), (QStringList{"POST posts_delete.php", "GET posts_list.php"}));
        QCOMPARE(sentBody(m_server.requests().at(1)).value("id").toInteger(), 2);
        QCOMPARE(notice(), QString()); // no success message

        m_server.clearRequests();
        // One refusal for each address tried: "posts_delete.php" first, then "DELETE posts/1".
        m_server.enqueue({refused("Noticia bloqueada"), refused("Noticia bloqueada")});
        runVoid(state->deleteNoticiaFlow(1));
        QCOMPARE(notice(), QStringLiteral("Noticia bloqueada"));
        QCOMPARE(targets(), (QStringList{"POST posts_delete.php", "DELETE posts/1"})); // not reloaded
    }

    void editingFetchesPushesAndReloadsOnlyAfterASave()
    {
        auto state = loaded();
        QVERIFY(state);
        m_server.enqueue(ok(itemJson));
        // No page result is set yet, so the editor closes as if nothing had been saved.
        runVoid(state->editNoticiaFlow(2));
        QCOMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes.first().first, QStringLiteral("NoticiaFormScreen"));
        // The editor gets the whole fetched record and not the shorter card data.
        QCOMPARE(QJsonObject::fromVariantMap(m_pages.pushes.first().second.value("noticia").toMap()),
                 fetchedPost());
        // No second list request: closing without a save leaves the list alone.
        QCOMPARE(targets(), (QStringList{"GET posts_list.php", "GET posts_detail.php?id=2"}));

        m_pages.pageResult = true;
        Api::invalidateAllDataCaches(); // as the editor's save does
        // With the caches dropped the post is fetched again, so its reply has to come before the
        // list's.
        m_server.enqueue({ok(itemJson), ok(R"({"items": []})")});
        runVoid(state->editNoticiaFlow(2));
        QTRY_VERIFY(state->empty());

        m_server.clearRequests();
        m_server.enqueue({refused("Servidor ocupado"), refused("Servidor ocupado")});
        runVoid(state->editNoticiaFlow(5));
        QCOMPARE(notice(), QStringLiteral("Servidor ocupado"));
        // Still the two pushes from before: when the post cannot be fetched, no editor is opened.
        QCOMPARE(m_pages.pushes.size(), 2);
    }

    void creatingReloadsOnlyAfterASave()
    {
        auto state = loaded();
        QVERIFY(state);
        // The editor returns no result here, so this round must not reload.
        runVoid(state->createNoticiaFlow());
        QCOMPARE(m_pages.pushes.size(), 1);
        // No properties are passed, which is what makes the editor start a new post.
        QCOMPARE(m_pages.pushes.first().second, QVariantMap());
        // Leaves time for a wrong reload to show up in the request log.
        QTest::qWait(20);
        QCOMPARE(targets(), QStringList{"GET posts_list.php"});
        m_pages.pageResult = true;
        // Lets the reload reach the server, so that it finds the new, empty list.
        Api::invalidateAllDataCaches();
        m_server.enqueue(ok(R"({"items": []})"));
        runVoid(state->createNoticiaFlow());
        QTRY_VERIFY(state->empty());
    }

    // ---- the editor ---------------------------------------------------------------------------------------

    void editorRefusesABlankTitleOrContent_data()
    {
        // Both rows hold only white space in one field: spaces, tabs and line breaks do not count
        // as text.
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("contenido");
        QTest::newRow("blank title") << "   " << "Texto";
        QTest::newRow("blank content") << "Título" << " \n \t ";
    }

    void editorRefusesABlankTitleOrContent()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, contenido);
        NoticiaFormScreenState form;
        runVoid(form.saveFlow(titulo, "Ana", "", contenido));
        QCOMPARE(notice(), QStringLiteral("Titulo y contenido son obligatorios"));
        QCOMPARE(Notifier::instance()->duration(), std::chrono::milliseconds(4000));
        // The fields are checked before anything is sent.
        QVERIFY(m_server.requests().isEmpty());
        // The form must be free again, or the user could not correct the field and save.
        QVERIFY(!form.saving());
    }

    void newPostIsSentWithTheMomentThePageWasOpened()
    {
        const QDateTime opened(QDate(2025, 2, 3), QTime(9, 5, 42));
        // The seconds (42) matter: the label leaves them out, but the request must carry them.
        NoticiaFormScreenState form(opened);
        QCOMPARE(form.title(), QStringLiteral("Nueva noticia"));
        QCOMPARE(form.saveLabel(), QStringLiteral("Publicar noticia"));
        QCOMPARE(form.publicacionLabel(), QStringLiteral("2025-02-03 09:05"));
        // closeRequested carries the page that asks to close and its result, so the spy can check
        // both without a real page.
        QSignalSpy closes(Navigator::instance(), &Navigator::closeRequested);
        m_server.enqueue(ok(R"({"ok": true, "id": 9})"));
        QTest::qWait(20); // "later"
        // The title is sent trimmed. Author, image and content go untrimmed into the body builder,
        // so the expected body below is built from the same raw texts.
        const QString failure = runVoid(form.saveFlow("  Título  ", " Ana ", " https://x.org/i.jpg ", "Uno\n\nDos"));
        QCOMPARE(failure, QString());
        QCOMPARE(targets(), QStringList{"POST posts_create.php"});
        const QJsonObject sent = sentBody(m_server.requests().first());
        QCOMPARE(sent.value("titulo").toString(), QStringLiteral("Título"));
        QCOMPARE(sent.value("publicado_at").toString(), QStringLiteral("2025-02-03 09:05:42"));
        QCOMPARE(sent.value("body_html").toString(),
                 NoticiaBody::buildBodyHtml(" Ana ", " https://x.org/i.jpg ", "Uno\n\nDos"));
        // The request creates a post, so it must not name one.
        QVERIFY(!sent.contains("id"));
        QCOMPARE(closes.size(), 1);
        QCOMPARE(closes.first().at(0).value<QObject *>(), &form);
        // True is the result that makes the list reload.
        QCOMPARE(closes.first().at(1), QVariant(true));
    }

    void editingPrefillsAndSavingUnchangedSendsTheSameBody()
    {
        // The opening time is far from the record's, so a save that used it by mistake would show.
        NoticiaFormScreenState form(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
        QSignalSpy labels(&form, &NoticiaFormScreenState::savingChanged);
        form.setNoticia(fetchedPost().toVariantMap());
        // The switch to editing is announced by savingChanged too, since the save label changes
        // with it.
        QCOMPARE(labels.size(), 1);
        QVERIFY(form.editing());
        QCOMPARE(form.title(), QStringLiteral("Editar noticia"));
        QCOMPARE(form.saveLabel(), QStringLiteral("Guardar cambios"));
        QCOMPARE(form.initialTitulo(), QStringLiteral("Segunda"));
        QCOMPARE(form.initialAutor(), QStringLiteral("Ana & Luis"));
        QCOMPARE(form.initialImagen(), QStringLiteral("https://x.org/a.jpg?a=1&b=2"));
        // The body turned back into plain text: a <br> is one line break, a paragraph break is an
        // empty line, and entities are decoded.
        QCOMPARE(form.initialContenido(),
                 QStringLiteral("Hola <mundo>\nsegunda línea\n\n\"Otro\" párrafo 'final'"));
        // A time read from the record keeps its seconds until a new one is chosen.
        QCOMPARE(form.publicadoAt(), QDateTime(QDate(2024, 5, 10), QTime(8, 0, 0)));
        QSignalSpy closes(Navigator::instance(), &Navigator::closeRequested);
        m_server.enqueue(ok(R"({"ok": true})"));
        // The prefilled texts go back untouched, as when the user opens the post and saves at
        // once.
        runVoid(form.saveFlow(form.initialTitulo(), form.initialAutor(), form.initialImagen(),
                              form.initialContenido()));
        QCOMPARE(targets(), QStringList{"POST posts_update.php"});
        const QJsonObject sent = sentBody(m_server.requests().first());
        QCOMPARE(sent.value("id").toInteger(), 2);
        QCOMPARE(sent.value("titulo").toString(), QStringLiteral("Segunda"));
        QCOMPARE(sent.value("publicado_at").toString(), QStringLiteral("2024-05-10 08:00:00"));
        // The stored body, written by this editor, goes back byte for byte.
        QCOMPARE(sent.value("body_html").toString(), fetchedPost().value("body_html").toString());
        QCOMPARE(closes.size(), 1);
    }

    void editorWithAnUnreadableIdOrTimeOrAFailure()
    {
        const QDateTime opened(QDate(2025, 6, 1), QTime(12, 0, 30));
        NoticiaFormScreenState form(opened);
        QVariantMap record;
        record.insert("id", "siete");
        record.insert("titulo", "T");
        // The "T" between date and time is what the editor cannot read here, although the list's
        // cards accept that form.
        record.insert("publicado_at", "2024-05-10T08:00:00");
        form.setNoticia(record);
        QCOMPARE(form.publicadoAt(), opened); // an unreadable time becomes "now"
        // The bad id was accepted by setNoticia() and is refused only now, before any request.
        runVoid(form.saveFlow("T", "", "", "Texto"));
        QCOMPARE(notice(), QStringLiteral("Exception: ID de noticia inválido"));
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(!form.saving());

        record.insert("id", 4);
        // The same form can be given another record, which replaces the first.
        form.setNoticia(record);
        QSignalSpy closes(Navigator::instance(), &Navigator::closeRequested);
        // One refusal for each of the four addresses an update tries; the message is shown once
        // they have all failed.
        const QList<ScriptedResponse> failures(4, refused("Titulo demasiado largo"));
        m_server.enqueue(failures);
        runVoid(form.saveFlow("T", "", "", "Texto"));
        QCOMPARE(notice(), QStringLiteral("Titulo demasiado largo"));
        QCOMPARE(targets(), (QStringList{"POST posts_update.php", "PUT posts/4", "PATCH posts/4",
                                         "POST posts/4/update"}));
        QVERIFY(!form.saving());
        QCOMPARE(form.saveLabel(), QStringLiteral("Guardar cambios"));
        // After a failure the page stays open, so the text typed is not lost.
        QCOMPARE(closes.size(), 0);
    }

    void aSecondSaveWhileSavingDoesNothing()
    {
        NoticiaFormScreenState form;
        ScriptedResponse slow = ok(R"({"ok": true})");
        // Keeps the first save running long enough for the second call to meet it.
        slow.delayMs = 200;
        m_server.enqueue(slow);
        // save() returns at once, unlike saveFlow(), which the other tests run to its end.
        form.save("T", "", "", "Texto");
        QVERIFY(form.saving());
        QCOMPARE(form.saveLabel(), QStringLiteral("Guardando..."));
        form.save("T", "", "", "Texto");
        QTRY_VERIFY(!form.saving());
        // The second call was dropped, not queued: one request in all.
        QCOMPARE(m_server.requests().size(), 1);
    }

    // A post given edits, even an empty one: its missing id refuses the save, nothing is created.
    void aGivenPostEditsEvenWhenEmpty()
    {
        NoticiaFormScreenState form;
        // An invalid value means that no post was given, so the form stays a new post.
        form.setNoticia(QVariant());
        QVERIFY(!form.editing());
        // An empty map is a post that was given, and that alone switches to editing.
        form.setNoticia(QVariantMap());
        QVERIFY(form.editing());
        QCOMPARE(form.title(), QStringLiteral("Editar noticia"));
        QCOMPARE(form.saveLabel(), QStringLiteral("Guardar cambios"));
        runVoid(form.saveFlow("T", "", "", "Texto"));
        QCOMPARE(notice(), QStringLiteral("Exception: ID de noticia inválido"));
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(!form.saving());
    }

    void editorChanges_data()
    {
        QTest::addColumn<QStringList>("inputs"); // title, author, image, content
        QTest::addColumn<bool>("repick");
        QTest::addColumn<bool>("changed");
        // These must equal the prefilled texts exactly, since each other row alters just one
        // thing.
        const QStringList loaded{"Segunda", "Ana & Luis", "https://x.org/a.jpg?a=1&b=2",
                                 "Hola <mundo>\nsegunda línea\n\n\"Otro\" párrafo 'final'"};
        QTest::newRow("as loaded") << loaded << false << false;
        QStringList title = loaded;
        // The trailing space counts as a change, although saving would trim it.
        title[0] = "Segunda ";
        QTest::newRow("title") << title << false << true;
        QStringList image = loaded;
        image[2] = "";
        QTest::newRow("image") << image << false << true;
        QStringList content = loaded;
        content[3] += "!";
        QTest::newRow("content") << content << false << true;
        QTest::newRow("publication time") << loaded << true << true;
    }

    void editorChanges()
    {
        QFETCH(QStringList, inputs);
        QFETCH(bool, repick);
        QFETCH(bool, changed);
        NoticiaFormScreenState form;
        form.setNoticia(fetchedPost().toVariantMap());
        if (repick) {
            // Same day, but 9:00 in place of the record's 8:00, so only the time differs.
            form.setPublicacion(2024, 5, 10, 9, 0);
        }
        QCOMPARE(form.hasChanges(inputs[0], inputs[1], inputs[2], inputs[3]), changed);
    }

    // Leaving with changes asks first; "Descartar" closes with no result, anything else keeps the page.
    void leavingWithChangesAsksFirst()
    {
        NoticiaFormScreenState form;
        QSignalSpy closes(Navigator::instance(), &Navigator::closeRequested);
        // False tells the caller to go on leaving: nothing was typed, so nothing is asked.
        QVERIFY(!form.handleBack("", "", "", ""));
        QVERIFY(m_pages.dialogs.isEmpty());

        // True means that the form has taken over the leaving; the question appears afterwards, so
        // it is awaited.
        QVERIFY(form.handleBack("Título", "", "", ""));
        QTRY_COMPARE(m_pages.dialogs.size(), 1);
        QCOMPARE(m_pages.dialogs[0].value("dialog").toString(), QStringLiteral("ConfirmDialog"));
        QCOMPARE(m_pages.dialogs[0].value("title").toString(), QStringLiteral("¿Descartar los cambios?"));
        QCOMPARE(m_pages.dialogs[0].value("confirmText").toString(), QStringLiteral("Descartar"));
        QCOMPARE(m_pages.dialogs[0].value("cancelText").toString(), QStringLiteral("Seguir editando"));
        // Gives a wrong close request time to arrive before the count is checked.
        QTest::qWait(20);
        QCOMPARE(closes.size(), 0); // closed without an answer: keep editing

        m_pages.dialogAnswer = false; // "Seguir editando"
        QVERIFY(form.handleBack("", "", "", "Texto"));
        QTRY_COMPARE(m_pages.dialogs.size(), 2);
        QTest::qWait(20);
        QCOMPARE(closes.size(), 0);

        m_pages.dialogAnswer = true; // "Descartar"
        QVERIFY(form.handleBack("", "", "", "Texto"));
        QTRY_COMPARE(closes.size(), 1);
        // The close is asked for from the flow that awaited the dialog, and it names this form as
        // the page.
        QCOMPARE(closes[0][0].value<QObject *>(), &form);
        // Discarding must not count as a save, or the list would reload for nothing.
        QVERIFY(!PageResult::from(closes[0][1]).saved);
    }

    void choosingADayAndTimeZeroesTheSeconds()
    {
        NoticiaFormScreenState form(QDateTime(QDate(2025, 6, 1), QTime(12, 0, 30)));
        QSignalSpy changes(&form, &NoticiaFormScreenState::publicacionChanged);
        // Values that make no valid date or time are ignored as a whole: the old moment stays and
        // no signal is sent.
        form.setPublicacion(2026, 2, 30, 10, 15); // no such day
        form.setPublicacion(2026, 2, 28, 24, 0);  // no such hour
        QCOMPARE(changes.size(), 0);
        // 23:59 is the last minute accepted. The 30 seconds of the opening time are gone
        // afterwards.
        form.setPublicacion(2026, 2, 28, 23, 59);
        QCOMPARE(form.publicadoAt(), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 0)));
        QCOMPARE(form.publicacionLabel(), QStringLiteral("2026-02-28 23:59"));
        QCOMPARE(form.pickerHour(), 23);
    }
};

// The states are tested without any QML, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestNoticiasScreen)
#include "tst_noticias_screen.moc"
