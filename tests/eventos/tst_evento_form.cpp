/*
 * Checks the state behind the form that creates or edits an exhibition: how the id and stored date
 * set it up, what a save refuses or sends, and when leaving asks first. Each test builds its own
 * form and queues the server's reply before saving. Results are read in three places: the requests
 * the server recorded, the notice on show, and the signals asking to close a page or open a
 * dialog. The server, the Notifier and the API settings are shared, so init resets them before
 * each test.
 */
#include "support/test_server.h"
#include "support/test_support.h"

#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "eventos/evento_form_screen.h"

#include <QSignalSpy>
#include <QTest>

class TestEventoForm : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;

    // An empty text stands for no notice on show, so a message already dismissed is not mistaken
    // for a new one.
    static QString notice()
    {
        return Notifier::instance()->showing() ? Notifier::instance()->message() : QString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        Api::setBearer(QStringLiteral("tok"));
        m_server.clearRequests();
        Notifier::instance()->dismiss();
    }

    void modeAndDateFromTheParameters_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        // The id -1 stands for an exhibition that does not exist yet and selects the title for
        // creating.
        QTest::newRow("create") << qint64(-1) << ""
                                << "Crear evento"
                                << "Fecha: (no seleccionada)";
        QTest::newRow("edit, plain date") << qint64(7) << "2024-05-01"
                                          << "Editar evento"
                                          << "Fecha: 2024-05-01";
        QTest::newRow("edit, date and time") << qint64(7) << "2024-05-01 10:00:00"
                                             << "Editar evento"
                                             << "Fecha: 2024-05-01";
        // A stored date that can't be read is treated as not chosen, and its text is not shown.
        QTest::newRow("edit, unparsable") << qint64(7) << "pronto"
                                          << "Editar evento"
                                          << "Fecha: (no seleccionada)";
    }

    void modeAndDateFromTheParameters()
    {
        QFETCH(qint64, id);
        QFETCH(QString, fecha);
        QFETCH(QString, title);
        QFETCH(QString, label);
        EventoFormScreenState form;
        form.setEventoId(id);
        form.setInitialFecha(fecha);
        QCOMPARE(form.title(), title);
        QCOMPARE(form.fechaLabel(), label);
        if (!form.hasFecha()) { // the picker opens on today
            QCOMPARE(QDate(form.pickerYear(), form.pickerMonth(), form.pickerDay()), QDate::currentDate());
        }
    }

    void refusesMissingNameOrDate()
    {
        EventoFormScreenState form;
        // The date is set so that the name is the only thing missing. Three spaces count as no
        // name.
        form.setFecha(2024, 5, 1);
        QCOMPARE(runVoid(form.saveFlow(QStringLiteral("   "), QString())), QString());
        QCOMPARE(notice(), QStringLiteral("Nombre y fecha requeridos"));
        QCOMPARE(Notifier::instance()->duration(), std::chrono::milliseconds(4000));
        // The opposite case needs a new form, since the first one already has its date. The notice
        // is dismissed as well, or the text left by the first refusal would satisfy the check.
        EventoFormScreenState undated;
        Notifier::instance()->dismiss();
        QCOMPARE(runVoid(undated.saveFlow(QStringLiteral("Expo"), QString())), QString());
        QCOMPARE(notice(), QStringLiteral("Nombre y fecha requeridos"));
        // Both refusals happen before the server is contacted.
        QCOMPARE(m_server.requests().size(), 0);
    }

    void createsWithTrimmedTextsAndClosesWithTrue()
    {
        EventoFormScreenState form;
        form.setFecha(2025, 2, 3);
        // A spy records only what is emitted after it was made, so it has to exist before the
        // save.
        QSignalSpy popped(Navigator::instance(), &Navigator::closeRequested);
        m_server.enqueue(ScriptedResponse::json(200, "{}"));
        QCOMPARE(runVoid(form.saveFlow(QStringLiteral("  Expo  "), QStringLiteral(" Quito "))), QString());
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests()[0].target, QByteArray("/api/eventos_create.php"));
        // The body is compared byte for byte, so the order of the keys matters too. The texts lose
        // their outer spaces, and the date 2025, 2, 3 is written with padded month and day as
        // "2025-02-03". No id is sent when creating.
        QCOMPARE(m_server.requests()[0].body,
                 QByteArray(R"({"nombre":"Expo","fecha":"2025-02-03","lugar":"Quito"})"));
        QCOMPARE(popped.size(), 1);
        // The form closes its own page (the one it lies in), as saved.
        QCOMPARE(popped[0][0].value<QObject *>(), &form);
        QCOMPARE(popped[0][1], QVariant(true));
    }

    void editKeepsTheStoredDateAndSendsABlankPlaceAsNull()
    {
        EventoFormScreenState form;
        form.setEventoId(7);
        form.setInitialFecha(QStringLiteral("2024-05-01"));
        m_server.enqueue(ScriptedResponse::json(200, "{}"));
        // No date is picked here: the one given as the initial date is sent back. The blank place
        // goes out as an explicit null, not as an empty text or a missing key.
        QCOMPARE(runVoid(form.saveFlow(QStringLiteral("Expo"), QStringLiteral("   "))), QString());
        QCOMPARE(m_server.requests()[0].target, QByteArray("/api/eventos_update.php"));
        QCOMPARE(m_server.requests()[0].body,
                 QByteArray(R"({"id":7,"nombre":"Expo","fecha":"2024-05-01","lugar":null})"));
    }

    void aFailureKeepsTheFormOpenAndASecondPressSendsNothing()
    {
        EventoFormScreenState form;
        form.setFecha(2024, 1, 1);
        QSignalSpy popped(Navigator::instance(), &Navigator::closeRequested);
        m_server.enqueue(ScriptedResponse{
            400, {{"Content-Type", "application/json"}}, R"({"error":"Nombre repetido"})", 150, false});
        // The flow runs as far as its wait for the server before the call returns, so the form is
        // already saving on the next line. The task is kept so that it can be finished later.
        auto first = form.saveFlow(QStringLiteral("Expo"), QString());
        QVERIFY(form.saving());
        QCOMPARE(form.saveLabel(), QStringLiteral("Guardando..."));
        // This call ends at once because a save is under way. Only one reply was queued, and the
        // count of one request below confirms that the second press sent nothing.
        QCOMPARE(runVoid(form.saveFlow(QStringLiteral("Expo"), QString())), QString());
        // Brings the first save to its end. Only then is the reply handled and the button given
        // back its normal label.
        QCOMPARE(runVoid(std::move(first)), QString());
        QCOMPARE(m_server.requests().size(), 1);
        QVERIFY(!form.saving());
        QCOMPARE(form.saveLabel(), QStringLiteral("Guardar"));
        // The error text sent by the server is shown as it is.
        QCOMPARE(notice(), QStringLiteral("Nombre repetido"));
        QCOMPARE(popped.size(), 0);
    }

    // Leaving asks first only when the name, the place or the date differ from how the page opened.
    void changesAgainstHowThePageOpened()
    {
        EventoFormScreenState form;
        form.setEventoId(7);
        // Set by property name, the way a QML page would do it, so the name in the text has to
        // match the declared property.
        form.setProperty("initialNombre", QStringLiteral("Expo"));
        form.setProperty("initialLugar", QStringLiteral("Quito"));
        // The time is dropped when the date is read, so it does not make the untouched form look
        // changed.
        form.setInitialFecha(QStringLiteral("2024-05-01 10:00:00"));
        QVERIFY(!form.hasChanges(QStringLiteral("Expo"), QStringLiteral("Quito")));
        QVERIFY(form.hasChanges(QStringLiteral("Expo 2"), QStringLiteral("Quito")));
        // Clearing a stored place is a change too.
        QVERIFY(form.hasChanges(QStringLiteral("Expo"), QString()));
        QSignalSpy asked(Dialogs::instance(), &Dialogs::openRequested);
        // False means there was nothing to ask and the page may be left. True, as further down,
        // means the question was opened and leaving has to wait for the answer.
        QVERIFY(!form.handleBack(QStringLiteral("Expo"), QStringLiteral("Quito")));
        form.setFecha(2024, 5, 2);
        QVERIFY(form.hasChanges(QStringLiteral("Expo"), QStringLiteral("Quito")));
        // Changes are judged by the date's value, not by whether the picker was used: going to 2
        // May and back to 1 May leaves the form unchanged.
        form.setFecha(2024, 5, 1); // the same day again
        QVERIFY(!form.hasChanges(QStringLiteral("Expo"), QStringLiteral("Quito")));
        // Neither the hasChanges calls nor the step back from an unchanged form opened a dialog.
        QCOMPARE(asked.size(), 0);
        QVERIFY(form.handleBack(QStringLiteral("Expo"), QStringLiteral("Guayaquil")));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][2].toMap().value("title").toString(), QStringLiteral("¿Descartar los cambios?"));
    }
};

QTEST_MAIN(TestEventoForm)
#include "tst_evento_form.moc"
