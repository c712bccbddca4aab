// The entry form: its award rules and entry object as tables, and its state against the scripted
// server (what is sent and in which order, what is shown, what is kept for another try).

#include "support/test_server.h"
#include "support/test_support.h"

#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "orquideas/field_reveal.h"
#include "orquideas/orquidea_entry_object.h"
#include "orquideas/orquidea_form_fields.h"
#include "orquideas/orquidea_form_state.h"
#include "orquideas/premio_rows_model.h"
#include "orquideas/premio_rules.h"
#include "records/orquidea_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using Rows = QList<PremioEntry>;

namespace {

// Builds one award row as the form holds it, with the score as typed text. A null kind leaves the
// premio member unset, which is how a row without a chosen kind looks; an empty or blank string
// would set it, and that is a different case for the rules under test.
PremioEntry row(const char *premio, const char *puntaje = "", const char *comentarios = "")
{
    PremioEntry entry;
    if (premio) {
        entry.premio = QString::fromUtf8(premio);
    }
    entry.puntaje = QString::fromUtf8(puntaje);
    entry.comentarios = QString::fromUtf8(comentarios);
    return entry;
}

// Joins the objects by hand, in list order and without spaces, so that results can be compared
// byte by byte, member order included. An empty list gives "[]".
QByteArray encoded(const QList<OrderedJson::Members> &premios)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < premios.size(); ++i) {
        out += (i > 0 ? "," : "") + OrderedJson::object(premios.at(i));
    }
    return out + ']';
}

// Text that does not parse, or is not an object, gives an empty object without any error, so a
// slip in a test's literal shows up as missing values. QJsonObject does not keep the written key
// order, which is why expected output is compared as bytes and not through this helper.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Searches the ordered members one after another and returns the first match. A missing key gives
// Undefined, which stays distinct from a member that is present with null.
QJsonValue memberValue(const OrderedJson::Members &members, const QString &key)
{
    for (const auto &member : members) {
        if (member.first == key) {
            return member.second;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

// The message counts only while the notifier is showing it, so comparing with an empty string
// asserts that no notice is up.
QString notice()
{
    return Notifier::instance()->showing() ? Notifier::instance()->message() : QString();
}

/// The 22 keys with null, as a form left empty but for the genus sends them.
const char *const emptyButGenero =
    R"({"numero_registro":null,"genero":"Cattleya","especie":null,"variedad":null,"clon":null,)"
    R"("sustancia":null,"colores_dominantes":null,"propietario_nombre":null,"propietario_direccion":null,)"
    R"("comentarios":null,"cant_inflorescencias":null,"long_inflorescencia_cm":null,"cant_flores_abiertas":null,)"
    R"("cant_botones":null,"envergadura_mm":null,"altura_mm":null,"ancho_sepalo_dorsal_mm":null,)"
    R"("largo_sepalo_dorsal_mm":null,"ancho_petalos_laterales_mm":null,"largo_petalos_laterales_mm":null,)"
    R"("ancho_labelo_mm":null,"largo_labelo_mm":null})";

} // namespace

// Slots named with a "_data" ending fill a table, and Qt Test runs the slot of the same name once
// for each row of it. The first half calls the rules, the rows model, the entry object and the
// reveal calculation directly. The second half drives OrquideaFormState, queues responses on the
// scripted server, then checks the recorded requests, the notice and the close signal. The server
// and the Notifier, Navigator and Dialogs instances outlive a single test, so init() resets what
// would leak from one into the next.
class TestOrquideaForm : public QObject
{
    Q_OBJECT

private:
    // One server serves the whole run, so its list of requests has to be emptied between tests.
    TestServer m_server;

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test slots, so none of them runs without a
    // server.
    void initTestCase() { QVERIFY(m_server.start()); }

    // Runs before each slot and again before each table row. Without the clearing, request counts
    // and at(0) would refer to an earlier row, and a notice left over from it could satisfy or
    // spoil a later check.
    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        Api::setBearer(QStringLiteral("tok"));
        m_server.clearRequests();
        Notifier::instance()->dismiss();
    }

    // ---- award rules ------------------------------------------------------------------------------

    void premiosSent_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QByteArray>("sent");
        // Compared byte for byte, so the member order premio, puntaje, comentarios and the absence
        // of spaces are part of what is tested. The score goes out as a number, not as text.
        const QByteArray cultivo100 = R"([{"premio":"Cultivo","puntaje":100,"comentarios":null}])";
        QTest::newRow("score 100") << Rows{row("Cultivo", "100")} << cultivo100;
        QTest::newRow("score 0, spaces around") << Rows{row("Calidad", " 0 ")}
                                                << QByteArray(R"([{"premio":"Calidad","puntaje":0,"comentarios":null}])");
        // Above the range, below it, not whole, a word, two blanks, and a number of twenty digits
        // that does not fit a 64-bit integer. Under a scoring kind such a score drops the whole
        // row; it is not sent with a null score.
        for (const char *bad : {"101", "-1", "85.5", "ochenta", "", "   ", "99999999999999999999"}) {
            QTest::newRow(qPrintable(QStringLiteral("score '%1' leaves the row out").arg(QLatin1String(bad))))
                << Rows{row("Cultivo", bad)} << QByteArray("[]");
        }
        // The reverse of the rows above: this kind takes no score, so the 90 becomes null and the
        // award itself is still sent with its comment.
        QTest::newRow("a score typed under a scoring kind is not sent for another kind")
            << Rows{row("Merito Botanico", "90", "Muy fino")}
            << QByteArray(R"([{"premio":"Merito Botanico","puntaje":null,"comentarios":"Muy fino"}])");
        QTest::newRow("a row without a kind is never sent") << Rows{row(nullptr, "90", "Sin tipo")} << QByteArray("[]");
        // The kind is trimmed before it is judged, so spaces alone count as no kind although the
        // member is set.
        QTest::newRow("a blank kind is none") << Rows{row("   ", "", "x")} << QByteArray("[]");
        // Only the known scoring kinds carry a score. A kind outside the list goes out under its
        // own name, and the 77 is replaced by null.
        QTest::newRow("an unknown kind is kept, without a score")
            << Rows{row("Mencion especial", "77")}
            << QByteArray(R"([{"premio":"Mencion especial","puntaje":null,"comentarios":null}])");
        // Trimming works on the ends only: the line break between the two words stays and is
        // escaped in the JSON.
        QTest::newRow("kind and comment trimmed, a blank comment is null")
            << Rows{row(" Calidad ", "70", "  bonita\nforma  "), row("Recomendacion del juez", "", "   ")}
            << QByteArray(R"([{"premio":"Calidad","puntaje":70,"comentarios":"bonita\nforma"},)"
                          R"({"premio":"Recomendacion del juez","puntaje":null,"comentarios":null}])");
        // Sending does not merge duplicates. The row without a kind between them is skipped, and
        // 80 still comes before 90.
        QTest::newRow("two loaded awards of one kind are both sent, in row order")
            << Rows{row("Cultivo", "80"), row(nullptr), row("Cultivo", "90")}
            << QByteArray(R"([{"premio":"Cultivo","puntaje":80,"comentarios":null},)"
                          R"({"premio":"Cultivo","puntaje":90,"comentarios":null}])");
        QTest::newRow("no rows kept: an empty list") << Rows{row(nullptr)} << QByteArray("[]");
    }

    void premiosSent()
    {
        QFETCH(Rows, rows);
        QFETCH(QByteArray, sent);
        QCOMPARE(encoded(PremioRules::buildPremios(rows)), sent);
    }

    void kindsEachRowMayChoose_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<QStringList>>("choices");
        // The choices are compared as lists, so their order counts too: whatever is taken away,
        // the remaining kinds keep this order.
        const QStringList all{"Cultivo", "Merito Botanico", "Calidad", "Recomendacion del juez"};
        // A row's own kind stays among its choices, so row 0 still sees all four while row 1 loses
        // "Cultivo".
        QTest::newRow("a chosen kind leaves the other rows")
            << Rows{row("Cultivo"), row(nullptr)}
            << QList<QStringList>{all, {"Merito Botanico", "Calidad", "Recomendacion del juez"}};
        QTest::newRow("changed to another kind, the first comes back")
            << Rows{row("Calidad"), row(nullptr)}
            << QList<QStringList>{all, {"Cultivo", "Merito Botanico", "Recomendacion del juez"}};
        // Rows 0 and 1 hold the same kind, yet each keeps it because a row's own kind is not
        // removed on account of another row. Row 2 holds nothing and loses it.
        QTest::newRow("two loaded rows of one kind both keep it; the others lose it")
            << Rows{row("Cultivo"), row("Cultivo"), row(nullptr)}
            << QList<QStringList>{all, all, {"Merito Botanico", "Calidad", "Recomendacion del juez"}};
        // For each of the first four rows the other three kinds are taken, which leaves just its
        // own. The fifth finds four taken and has none of its own, so its list is empty.
        QTest::newRow("a fifth loaded row may have no choice at all")
            << Rows{row("Cultivo"), row("Merito Botanico"), row("Calidad"), row("Recomendacion del juez"), row(nullptr)}
            << QList<QStringList>{{"Cultivo"}, {"Merito Botanico"}, {"Calidad"}, {"Recomendacion del juez"}, {}};
        // "Mencion" is not one of the four kinds, so row 1 loses nothing to it. Row 0 loses
        // "Calidad", and its own unknown kind is not added to its choices.
        QTest::newRow("an unknown kind takes nothing from the others")
            << Rows{row("Mencion"), row("Calidad")}
            << QList<QStringList>{{"Cultivo", "Merito Botanico", "Recomendacion del juez"}, all};
    }

    void kindsEachRowMayChoose()
    {
        QFETCH(Rows, rows);
        QFETCH(QList<QStringList>, choices);
        // The table must give one list for each row, in row order, since both are read with the
        // same index.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(PremioRules::disponiblesPara(rows, i), choices.at(i));
        }
    }

    // The list mixes four objects with a text and a null. Elements that are not objects are
    // skipped, and an object without a kind still becomes a row, so six elements give four rows.
    void rowsLoadedFromARecord()
    {
        const QJsonObject record = parsed(
            R"({"premios":[{"premio":"Cultivo","puntaje":85,"comentarios":null},"texto",)"
            R"({"premio":null,"puntaje":null,"comentarios":"sin tipo"},{"premio":"Otro","puntaje":"7","extra":1},)"
            R"(null,{"premio":"Calidad","puntaje":90.5,"comentarios":"ok"}]})");
        const Rows rows = PremioRules::fromRecord(record.value(QStringLiteral("premios")));
        // Scores become text as they were, whether they came as a number or as a string: 85 gives
        // "85", "7" stays "7", and 90.5 gives "90.5" without rounding, even though such a score
        // could not be sent. Null becomes empty text, and the extra member is ignored.
        QCOMPARE(rows, (Rows{row("Cultivo", "85"), row(nullptr, "", "sin tipo"), row("Otro", "7"),
                             row("Calidad", "90.5", "ok")}));
        // A value that is not a list is treated as having no awards.
        QVERIFY(PremioRules::fromRecord(QJsonValue(QStringLiteral("no es lista"))).isEmpty());
    }

    void rowsModelKeepsAHiddenScoreAndAtMostFourAdded()
    {
        PremioRowsModel model;
        model.setRows(Rows{row(nullptr)});
        const QModelIndex first = model.index(0);
        model.setPremio(0, QStringLiteral("Calidad"));
        model.setPuntaje(0, QStringLiteral("90"));
        QVERIFY(model.data(first, PremioRowsModel::RequierePuntajeRole).toBool());
        // Changing to a kind without a score only hides the score. The model still holds "90", so
        // choosing a scoring kind again brings it back and it is sent.
        model.setPremio(0, QStringLiteral("Merito Botanico"));
        QVERIFY(!model.data(first, PremioRowsModel::RequierePuntajeRole).toBool());
        QCOMPARE(model.data(first, PremioRowsModel::PuntajeRole).toString(), QStringLiteral("90"));
        model.setPremio(0, QStringLiteral("Cultivo"));
        QCOMPARE(encoded(PremioRules::buildPremios(model.rows())),
                 QByteArray(R"([{"premio":"Cultivo","puntaje":90,"comentarios":null}])"));

        // A kind another row holds cannot be chosen; the other rows' choices follow a choice at once.
        model.add();
        // Watching starts after the row was added, so the counts below come from the two
        // setPremio() calls alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setPremio(1, QStringLiteral("Cultivo"));
        // The refused choice leaves the kind unset and emits no signal. Row 0 holds "Cultivo", so
        // a call that bypasses the offered choices cannot create a duplicate.
        QVERIFY(!model.rows().at(1).premio);
        QCOMPARE(changed.size(), 0);
        model.setPremio(1, QStringLiteral("Calidad"));
        // One signal is enough for the whole choice, although the choices of row 0 change along
        // with the kind of row 1.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.data(first, PremioRowsModel::DisponiblesRole).toStringList(),
                 (QStringList{"Cultivo", "Merito Botanico", "Recomendacion del juez"}));
        // The index counts within the row's own choices, not within the full list. Row 1 may
        // choose "Merito Botanico", "Calidad" and "Recomendacion del juez", because row 0 holds
        // "Cultivo", so "Calidad" is at 1 and not at 2.
        QCOMPARE(model.data(model.index(1), PremioRowsModel::PremioIndexRole).toInt(), 1);

        // This makes three rows, so one more is allowed. The next call reaches four, and the one
        // after that is ignored.
        model.add();
        QVERIFY(model.canAdd());
        model.add();
        QCOMPARE(model.count(), 4);
        QVERIFY(!model.canAdd());
        model.add();
        QCOMPARE(model.count(), 4);
    }

    // ---- the entry object -------------------------------------------------------------------------

    void entryObjectValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        // In a measurement a single comma is read as the decimal mark, and the value goes out as a
        // JSON number with a point.
        QTest::newRow("decimal comma") << "long_inflorescencia_cm" << "12,5" << QByteArray("12.5");
        QTest::newRow("decimal point, spaces") << "altura_mm" << " 12.5 " << QByteArray("12.5");
        // Measurements are checked for being numbers, not for their range.
        QTest::newRow("negative length sent as is") << "envergadura_mm" << "-3" << QByteArray("-3");
        // Commas are not taken as thousands separators, so the text is no number and becomes null
        // instead of 1234.5.
        QTest::newRow("two commas") << "ancho_labelo_mm" << "1,234,5" << QByteArray("null");
        QTest::newRow("letters in a measurement") << "largo_labelo_mm" << "doce" << QByteArray("null");
        QTest::newRow("whole count") << "cant_botones" << " 12 " << QByteArray("12");
        // A count is judged by its text, not by its value: "3.0" is refused although it equals 3.
        QTest::newRow("3.0 is no whole number") << "cant_botones" << "3.0" << QByteArray("null");
        QTest::newRow("3,5 is no whole number") << "cant_inflorescencias" << "3,5" << QByteArray("null");
        QTest::newRow("text trimmed") << "especie" << "  trianae " << QByteArray("\"trianae\"");
        QTest::newRow("blank text is null") << "variedad" << "   " << QByteArray("null");
        QTest::newRow("line breaks kept inside") << "comentarios" << "\n flor\nplanta \n"
                                                 << QByteArray("\"flor\\nplanta\"");
    }

    void entryObjectValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        OrquideaEntryObject::Textos textos;
        textos.insert(QStringLiteral("genero"), QStringLiteral("Cattleya"));
        textos.insert(key, typed);
        const OrderedJson::Members members = OrquideaEntryObject::build(textos);
        // Only one or two texts were filled in, so the size shows that untouched keys are present
        // as well.
        QCOMPARE(members.size(), 22);
        QCOMPARE(OrderedJson::value(memberValue(members, key)), sent);
    }

    void entryObjectHasAllKeysInOrderWithNulls()
    {
        OrquideaEntryObject::Textos textos;
        textos.insert(QStringLiteral("genero"), QStringLiteral(" Cattleya "));
        // The text has spaces around it and the expected object has none. Comparing bytes fixes
        // both the set of keys and their order.
        QCOMPARE(OrderedJson::object(OrquideaEntryObject::build(textos)), QByteArray(emptyButGenero));
    }

    void textsOfARecord()
    {
        QJsonObject record = parsed(R"({"id":12,"genero":"Cattleya","long_inflorescencia_cm":12.5,"cant_botones":3,)"
                                    R"("altura_mm":"40","variedad":null,"premios":[]})");
        // Quote marks inside raw strings trip the meta-object compiler's reader.
        record.insert(QStringLiteral("clon"), QStringLiteral("\"\'Alba\'\""));
        // The clon value is wrapped in double quotes with single quotes inside, and both layers
        // are taken off for the form. Numbers and texts alike turn into plain text.
        const OrquideaEntryObject::Textos textos = OrquideaEntryObject::textosOf(record);
        // The record holds only some of the data keys, plus id and premios. The result still has
        // an entry for each data key, and null and missing both read as empty text.
        QCOMPARE(textos.size(), 22);
        QCOMPARE(textos.value(QStringLiteral("clon")), QStringLiteral("Alba"));
        QCOMPARE(textos.value(QStringLiteral("long_inflorescencia_cm")), QStringLiteral("12.5"));
        QCOMPARE(textos.value(QStringLiteral("cant_botones")), QStringLiteral("3"));
        QCOMPARE(textos.value(QStringLiteral("altura_mm")), QStringLiteral("40"));
        QCOMPARE(textos.value(QStringLiteral("variedad")), QString());
        QCOMPARE(textos.value(QStringLiteral("especie")), QString());
    }

    void fieldsAndSteps()
    {
        const auto &campos = OrquideaFormFields::campos();
        QCOMPARE(campos.size(), 22);
        QStringList keys;
        for (const auto &campo : campos) {
            keys.append(campo.key);
        }
        // Both lists are sorted because the order of the fields on the screen is not the order of
        // the keys when sent. Comparing them then catches a key without a field, a field without a
        // key, and a key listed twice.
        keys.sort();
        QStringList dataKeys = OrquideaRecord::dataKeys();
        dataKeys.sort();
        QCOMPARE(keys, dataKeys);
        OrquideaFormState form;
        QCOMPARE(form.stepTitles(), (QStringList{"Identificación", "Premios", "Inflorescencia", "Medidas y extra",
                                                 "Propietario y comentarios"}));
        const auto labels = [&](int step) {
            QStringList list;
            for (const QVariant &campo : form.campos(step)) {
                list.append(campo.toMap().value(QStringLiteral("label")).toString());
            }
            return list;
        };
        QCOMPARE(labels(0), (QStringList{"Numero de registro", "Género *", "Especie", "Variedad", "Clon"}));
        // The awards step has no plain fields of its own; its content comes from the rows model.
        QVERIFY(labels(1).isEmpty());
        QCOMPARE(labels(2), (QStringList{"Cantidad de inflorescencias", "Longitud inflorescencia (cm)",
                                         "Cantidad de flores abiertas", "Cantidad de botones"}));
        QCOMPARE(labels(3), (QStringList{"Envergadura (mm)", "Altura (mm)", "Ancho sépalo dorsal (mm)",
                                         "Largo sépalo dorsal (mm)", "Ancho pétalos laterales (mm)",
                                         "Largo pétalos laterales (mm)", "Ancho labelo (mm)", "Largo labelo (mm)",
                                         "Sustancia (ej: firme)", "Colores dominantes (ej: morado y blanco)"}));
        QCOMPARE(labels(4), (QStringList{"Nombre propietario", "Dirección propietario",
                                         "Comentarios (flor/planta/premio)"}));
        QCOMPARE(form.campos(4).last().toMap().value(QStringLiteral("lines")).toInt(), 4);
    }

    void revealKeepsRoomAroundTheField_data()
    {
        QTest::addColumn<double>("contentY");
        QTest::addColumn<double>("itemY");
        QTest::addColumn<double>("expected");
        // A view 600 high over content 3000 high; a field 56 high.
        QTest::newRow("room already there") << 100.0 << 300.0 << 100.0;
        // The top is only 60 into the view, so the view moves back to 560 - 120 = 440.
        QTest::newRow("too close to the top") << 500.0 << 560.0 << 440.0;
        // The field's end with its room is 400 + 56 + 260 = 716, and 716 - 600 = 116.
        QTest::newRow("too close to the bottom") << 0.0 << 400.0 << 116.0;
        // 60 - 120 would be -60, which is held at 0.
        QTest::newRow("never above the start") << 50.0 << 60.0 << 0.0;
        // 2900 + 56 + 260 - 600 gives 2616, which is held at the last possible position, 3000 -
        // 600 = 2400.
        QTest::newRow("never past the end") << 2000.0 << 2900.0 << 2400.0;
    }

    void revealKeepsRoomAroundTheField()
    {
        QFETCH(double, contentY);
        QFETCH(double, itemY);
        QFETCH(double, expected);
        QCOMPARE(FieldReveal::contentY(contentY, 600, 3000, itemY, 56), expected);
        // A view too small for both rooms keeps the room above.
        QCOMPARE(FieldReveal::contentY(0, 300, 3000, 1000, 56), 880.0);
    }

    // ---- the form's state -------------------------------------------------------------------------

    // ---- marks on what cannot be sent ---------------------------------------------------------------

    void marks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::newRow("count, word") << "cant_botones" << "abc" << "Número";
        // The marks follow the rules by which entryObjectValues turns a text into null, so the
        // user is told about a value that would otherwise be lost. Blank text also becomes null
        // there but gets no mark, since leaving a field empty is allowed.
        QTest::newRow("count, fraction") << "cant_botones" << "3.0" << "Número";
        QTest::newRow("count, whole") << "cant_botones" << " 3 " << "";
        QTest::newRow("count, blank") << "cant_inflorescencias" << "  " << "";
        QTest::newRow("length, two commas") << "long_inflorescencia_cm" << "12,5,3" << "Número";
        QTest::newRow("length, decimal comma") << "long_inflorescencia_cm" << "12,5" << "";
        QTest::newRow("measurement, word") << "altura_mm" << "alto" << "Número";
        QTest::newRow("text field") << "especie" << "123abc" << "";
    }

    void marks()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, mark);
        // No mark comes back as an empty optional, which the table writes as empty text.
        QCOMPARE(OrquideaEntryObject::campoError(key, text).value_or(QString()), mark);
    }

    void scoreMarks_data()
    {
        QTest::addColumn<PremioEntry>("entry");
        QTest::addColumn<QString>("mark");
        const QString bad = QStringLiteral("Número entero de 0 a 100");
        QTest::newRow("Cultivo 150") << row("Cultivo", "150", "Muy bueno") << bad;
        QTest::newRow("Calidad -1") << row("Calidad", "-1") << bad;
        QTest::newRow("Calidad 85.5") << row("Calidad", "85.5") << bad;
        QTest::newRow("Cultivo word") << row("Cultivo", "alto") << bad;
        QTest::newRow("Cultivo 100") << row("Cultivo", "100") << QString();
        QTest::newRow("Cultivo 0") << row("Cultivo", " 0 ") << QString();
        // A blank score gives no mark, although a row with a scoring kind and no score is left out
        // of what is sent.
        QTest::newRow("Cultivo blank") << row("Cultivo", " ") << QString();
        // The score is not visible under this kind and is not sent, so the user could neither see
        // nor mend a mark on it.
        QTest::newRow("hidden under Merito Botanico") << row("Merito Botanico", "150") << QString();
        QTest::newRow("no kind") << row(nullptr, "150") << QString();
    }

    void scoreMarks()
    {
        QFETCH(PremioEntry, entry);
        QFETCH(QString, mark);
        QCOMPARE(PremioRules::puntajeError(entry).value_or(QString()), mark);
    }

    // A mark shows once the user has left the field, and follows the text from then on.
    void marksShowOnLeavingAField()
    {
        OrquideaFormState form;
        // In create mode the award list has one empty row, the row 0 used further down.
        form.setEventoId(9);
        QSignalSpy changes(&form, &OrquideaFormState::erroresChanged);
        form.setTexto(QStringLiteral("cant_botones"), QStringLiteral("abc"));
        QVERIFY(form.errores().isEmpty());
        form.leaveCampo(QStringLiteral("cant_botones"));
        QCOMPARE(form.errores(), (QVariantMap{{"cant_botones", "Número"}}));
        form.setTexto(QStringLiteral("cant_botones"), QStringLiteral("4"));
        QVERIFY(form.errores().isEmpty());
        // One signal for the mark appearing and one for it going away. More are tolerated, so the
        // test does not depend on how often the form recomputes.
        QVERIFY(changes.size() >= 2);

        PremioRowsModel *rows = form.premios();
        const QModelIndex first = rows->index(0);
        rows->setPremio(0, QStringLiteral("Cultivo"));
        rows->setPuntaje(0, QStringLiteral("150"));
        // 150 is already out of range here, but the score field has not been left yet.
        QCOMPARE(rows->data(first, PremioRowsModel::PuntajeErrorRole).toString(), QString());
        rows->leavePuntaje(0);
        QCOMPARE(rows->data(first, PremioRowsModel::PuntajeErrorRole).toString(),
                 QStringLiteral("Número entero de 0 a 100"));
        // A kind without a score hides the score: nothing to mark; back to "Calidad" it shows again.
        rows->setPremio(0, QStringLiteral("Merito Botanico"));
        QCOMPARE(rows->data(first, PremioRowsModel::PuntajeErrorRole).toString(), QString());
        rows->setPremio(0, QStringLiteral("Calidad"));
        QCOMPARE(rows->data(first, PremioRowsModel::PuntajeErrorRole).toString(),
                 QStringLiteral("Número entero de 0 a 100"));
        rows->setPuntaje(0, QStringLiteral("100"));
        QCOMPARE(rows->data(first, PremioRowsModel::PuntajeErrorRole).toString(), QString());
    }

    // A save with something that cannot be sent sends nothing, opens the first step holding a mark and
    // says so; once mended, the save goes out.
    void aSaveWithMarkedFieldsSendsNothing()
    {
        OrquideaFormState form;
        form.setEventoId(9);
        form.setTexto(QStringLiteral("genero"), QStringLiteral("Cattleya"));
        // The three bad values lie on different steps: the score on 1, this length on 2 and the
        // height on 3. The form should therefore open them one by one as each is mended.
        form.setTexto(QStringLiteral("long_inflorescencia_cm"), QStringLiteral("12,5,3"));
        form.setTexto(QStringLiteral("altura_mm"), QStringLiteral("alto"));
        form.premios()->setPremio(0, QStringLiteral("Cultivo"));
        form.premios()->setPuntaje(0, QStringLiteral("150"));
        form.premios()->setComentarios(0, QStringLiteral("Excelente"));
        // Saving starts from the last step, so that the move back to the first marked step can be
        // seen.
        form.openStep(4);
        QSignalSpy closed(Navigator::instance(), &Navigator::closeRequested);
        QCOMPARE(runVoid(form.saveAll()), QString());
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(notice(), QStringLiteral("Revisa los campos marcados"));
        QCOMPARE(form.currentStep(), 1);
        QVERIFY(!form.saving());
        // Every field was checked, not only those the user left.
        QCOMPARE(form.errores(), (QVariantMap{{"long_inflorescencia_cm", "Número"}, {"altura_mm", "Número"}}));
        QCOMPARE(form.premios()->data(form.premios()->index(0), PremioRowsModel::PuntajeErrorRole).toString(),
                 QStringLiteral("Número entero de 0 a 100"));

        // With the score mended, the next save stops at step 2, and with the length mended at step
        // 3. Neither sends anything.
        form.premios()->setPuntaje(0, QStringLiteral("95"));
        Notifier::instance()->dismiss();
        QCOMPARE(runVoid(form.saveAll()), QString());
        QCOMPARE(form.currentStep(), 2);
        form.setTexto(QStringLiteral("long_inflorescencia_cm"), QStringLiteral("12,5"));
        QCOMPARE(runVoid(form.saveAll()), QString());
        QCOMPARE(form.currentStep(), 3);
        form.setTexto(QStringLiteral("altura_mm"), QString()); // blank is allowed: sent as null
        QCOMPARE(m_server.requests().size(), 0);

        // Queued only now, because the three saves before this one must not reach the server.
        m_server.enqueue(ScriptedResponse::json(200, R"({"ok":true,"orquidea_id":41})"));
        QCOMPARE(runVoid(form.saveAll()), QString());
        QCOMPARE(m_server.requests().size(), 1);
        const QByteArray body = m_server.requests().at(0).body;
        QVERIFY(body.contains(R"("long_inflorescencia_cm":12.5)"));
        QVERIFY(body.contains(R"("altura_mm":null)"));
        QVERIFY(body.endsWith(R"("premios":[{"premio":"Cultivo","puntaje":95,"comentarios":"Excelente"}]})"));
        // The spy has watched since before the first try, so this also shows that the stopped
        // saves did not close the form.
        QCOMPARE(closed.size(), 1);
    }

    void changesAgainstHowTheFormWasFilled()
    {
        OrquideaFormState form;
        form.setOrquidea(parsed(R"({"id":5,"genero":"Cattleya","premios":[{"premio":"Calidad","puntaje":88}]})")
                             .toVariantMap());
        QVERIFY(!form.hasChanges());
        // False means the form did not take the back action: with nothing to lose it asks nothing.
        QVERIFY(!form.handleBack());
        form.setTexto(QStringLiteral("especie"), QStringLiteral("trianae"));
        QVERIFY(form.hasChanges());
        // Changes are found by comparing with the filled values, not by a flag set on typing, so
        // restoring the old text clears them.
        form.setTexto(QStringLiteral("especie"), QString());
        QVERIFY(!form.hasChanges());
        form.premios()->setComentarios(0, QStringLiteral("Nota"));
        QVERIFY(form.hasChanges());
        form.premios()->setComentarios(0, QString());
        // An added row counts as a change even while empty, although it would not be sent without
        // a kind.
        form.premios()->add();
        QVERIFY(form.hasChanges());
        QSignalSpy asked(Dialogs::instance(), &Dialogs::openRequested);
        // True means the form took the back action itself and asked through a dialog instead of
        // letting the page close.
        QVERIFY(form.handleBack());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][2].toMap().value("title").toString(), QStringLiteral("¿Descartar los cambios?"));
    }

    void createModeStartsEmptyWithOneEmptyRow()
    {
        OrquideaFormState form;
        form.setEventoId(9);
        QVERIFY(!form.editing());
        QCOMPARE(form.title(), QStringLiteral("Agregar orquídea"));
        QCOMPARE(form.currentStep(), 0);
        QCOMPARE(form.premios()->rows(), Rows{row(nullptr)});
        QCOMPARE(form.texto(QStringLiteral("genero")), QString());
        QCOMPARE(form.continueLabel(), QStringLiteral("Siguiente"));
    }

    void editModeFillsTheForm()
    {
        OrquideaFormState form;
        // The spy is set up before filling, and the count of one shows that a whole record is
        // announced by a single signal, not by one for each field.
        QSignalSpy filled(&form, &OrquideaFormState::textosFilled);
        QJsonObject record = parsed(
            R"({"id":12,"genero":"Cattleya","long_inflorescencia_cm":12.5,"premios":[)"
            R"({"premio":"Cultivo","puntaje":80},{"premio":"Calidad","puntaje":70},{"premio":"Merito Botanico"},)"
            R"({"premio":"Recomendacion del juez"},{"premio":"Cultivo","puntaje":60}]})");
        record.insert(QStringLiteral("clon"), QStringLiteral("\'Alba\'"));
        form.setOrquidea(record.toVariantMap());
        QVERIFY(form.editing());
        QCOMPARE(form.title(), QStringLiteral("Editar orquídea"));
        QCOMPARE(filled.size(), 1);
        QCOMPARE(form.textos().value(QStringLiteral("clon")).toString(), QStringLiteral("Alba"));
        QCOMPARE(form.textos().value(QStringLiteral("long_inflorescencia_cm")).toString(), QStringLiteral("12.5"));
        // The limit of four applies to adding. Five loaded awards, two of them of the same kind,
        // are kept whole, and only further adding is closed.
        QCOMPARE(form.premios()->count(), 5);
        QVERIFY(!form.premios()->canAdd());
        // An entry without awards gets one empty row.
        form.setOrquidea(parsed(R"({"id":3,"premios":[]})").toVariantMap());
        QCOMPARE(form.premios()->rows(), Rows{row(nullptr)});
    }

    void navigation()
    {
        OrquideaFormState form;
        form.setEventoId(9);
        form.back();
        QCOMPARE(form.currentStep(), 0);
        // The genus is checked on leaving the first step only.
        form.setTexto(QStringLiteral("genero"), QStringLiteral("   "));
        // The genus is trimmed before the check, so spaces alone keep the form on the first step.
        form.continueStep();
        QCOMPARE(form.currentStep(), 0);
        QCOMPARE(notice(), QStringLiteral("Género es requerido"));
        QCOMPARE(Notifier::instance()->duration(), std::chrono::milliseconds(4000));
        // Opening a step directly skips the genus check, and so does continuing from step 3, even
        // though the genus is still blank.
        form.openStep(3);
        QCOMPARE(form.currentStep(), 3);
        form.continueStep();
        QCOMPARE(form.currentStep(), 4);
        QCOMPARE(form.continueLabel(), QStringLiteral("Guardar"));
        // Steps outside 0 to 4 are ignored, not moved to the nearest one: otherwise the second
        // call would have led to step 0.
        form.openStep(7);
        form.openStep(-1);
        QCOMPARE(form.currentStep(), 4);
        form.back();
        QCOMPARE(form.currentStep(), 3);
    }

    void jumpingAheadIsStoppedAtSavingTime()
    {
        OrquideaFormState form;
        form.setEventoId(9);
        // The jump passes by the check made when leaving the first step, so saveAll() has to check
        // the genus again.
        form.openStep(4);
        QCOMPARE(runVoid(form.saveAll()), QString());
        QCOMPARE(notice(), QStringLiteral("Género es requerido"));
        QCOMPARE(m_server.requests().size(), 0);
        QVERIFY(!form.saving());
    }

    void createSendsTheEntryAndItsAwardsInOrderAndClosesAsSaved()
    {
        OrquideaFormState form;
        form.setEventoId(QVariant(qint64(9)));
        form.setTexto(QStringLiteral("genero"), QStringLiteral("Cattleya"));
        form.premios()->setPremio(0, QStringLiteral("Cultivo"));
        form.premios()->setPuntaje(0, QStringLiteral("95"));
        form.premios()->setComentarios(0, QStringLiteral(" Excelente "));
        form.premios()->add();
        form.premios()->setPremio(1, QStringLiteral("Merito Botanico"));
        form.premios()->add(); // left without a kind: not sent
        form.openStep(4);
        QSignalSpy closed(Navigator::instance(), &Navigator::closeRequested);
        m_server.enqueue(ScriptedResponse::json(200, R"({"ok":true,"orquidea_id":41})"));
        QCOMPARE(runVoid(form.saveAll()), QString());
        QCOMPARE(m_server.requests().size(), 1);
        const RecordedRequest &request = m_server.requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/orquideas_create_full.php"));
        // The whole body is compared, which fixes the order evento_id, orquidea, premios. The
        // third award row has no kind and does not appear.
        QCOMPARE(request.body, QByteArray(R"({"evento_id":9,"orquidea":)") + emptyButGenero +
                                   R"(,"premios":[{"premio":"Cultivo","puntaje":95,"comentarios":"Excelente"},)"
                                   R"({"premio":"Merito Botanico","puntaje":null,"comentarios":null}]})");
        QCOMPARE(closed.size(), 1);
        // The signal carries the form that wants to close and whether it was saved, so a listener
        // can tell this close from one without a save.
        QCOMPARE(closed[0][0].value<QObject *>(), &form);
        QCOMPARE(closed[0][1], QVariant(true));
        QVERIFY(!form.saving());
    }

    void updateReadsTheIdAsAWholeNumber_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("sentId");
        QTest::newRow("number") << QByteArray(R"({"id":12,"genero":"Cattleya"})") << QString() << QByteArray("12");
        // An id that came as text is accepted and sent as a bare number, the same as one that came
        // as a number.
        QTest::newRow("text") << QByteArray(R"({"id":"12","genero":"Cattleya"})") << QString() << QByteArray("12");
        QTest::newRow("missing") << QByteArray(R"({"genero":"Cattleya"})")
                                 << QStringLiteral("orquideaId inválido: null") << QByteArray();
        QTest::newRow("null") << QByteArray(R"({"id":null,"genero":"Cattleya"})")
                              << QStringLiteral("orquideaId inválido: null") << QByteArray();
        // A fraction is refused, not cut to 12, which could update another entry.
        QTest::newRow("fraction") << QByteArray(R"({"id":12.5,"genero":"Cattleya"})")
                                  << QStringLiteral("orquideaId inválido: 12.5") << QByteArray();
        QTest::newRow("word") << QByteArray(R"({"id":"doce","genero":"Cattleya"})")
                              << QStringLiteral("orquideaId inválido: doce") << QByteArray();
    }

    void updateReadsTheIdAsAWholeNumber()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, message);
        QFETCH(QByteArray, sentId);
        OrquideaFormState form;
        form.setOrquidea(QJsonDocument::fromJson(record).object().toVariantMap());
        // A response is queued only for the rows that should send a request; the others must stop
        // before the server.
        if (!sentId.isEmpty()) {
            m_server.enqueue(ScriptedResponse::json(200, R"({"ok":true})"));
        }
        QCOMPARE(runVoid(form.saveAll()), QString());
        // For a usable id the expected message is empty, which here means that no notice is shown.
        QCOMPARE(notice(), message);
        QVERIFY(!form.saving());
        if (sentId.isEmpty()) {
            QCOMPARE(m_server.requests().size(), 0);
            return;
        }
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().at(0).target, QByteArray("/api/orquideas_update_full.php"));
        // The comma after the id belongs to the check: without it, a sent id of 125 would also
        // match 12.
        QVERIFY(m_server.requests().at(0).body.startsWith(R"({"orquidea_id":)" + sentId + R"(,"orquidea":{)"));
        // The loaded entry had no awards: one empty row, nothing sent.
        QVERIFY(m_server.requests().at(0).body.endsWith(R"(,"premios":[]})"));
    }

    void anExhibitionIsNeededToCreate()
    {
        OrquideaFormState form;
        form.setTexto(QStringLiteral("genero"), QStringLiteral("Cattleya"));
        // The genus is filled in so that the refusal can come only from the exhibition id, which
        // is a word here and not a number.
        form.setEventoId(QVariant(QStringLiteral("ninguno")));
        QCOMPARE(runVoid(form.saveAll()), QString());
        QCOMPARE(notice(), QStringLiteral("eventoId es requerido para crear"));
        QCOMPARE(m_server.requests().size(), 0);
    }

    void aFailedSaveKeepsTheFormForAnotherTry()
    {
        OrquideaFormState form;
        form.setOrquidea(parsed(R"({"id":5,"genero":"Cattleya","premios":[{"premio":"Calidad","puntaje":88}]})")
                             .toVariantMap());
        form.setTexto(QStringLiteral("especie"), QStringLiteral("trianae"));
        form.openStep(4);
        QSignalSpy closed(Navigator::instance(), &Navigator::closeRequested);
        m_server.enqueue(ScriptedResponse{
            500, {{"Content-Type", "application/json"}}, R"({"error":"Base de datos ocupada"})", 150, false});
        // saveAll() starts its work at once and does not wait for runVoid(), so the form is
        // already saving on the next line. The returned value is kept so that its end can be
        // awaited later.
        auto first = form.saveAll();
        QVERIFY(form.saving());
        QCOMPARE(form.continueLabel(), QStringLiteral("Guardando..."));
        // While saving, the step controls and titles do nothing and no second save starts.
        form.back();
        form.openStep(0);
        // On the last step this call normally starts a save. The request count of one below shows
        // that it did not start a second one.
        form.continueStep();
        QCOMPARE(form.currentStep(), 4);
        // The empty result shows that a refusal by the server does not come out of the call as a
        // failure; it reaches the user as a notice with the server's own text.
        QCOMPARE(runVoid(std::move(first)), QString());
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(notice(), QStringLiteral("Base de datos ocupada"));
        QVERIFY(!form.saving());
        QCOMPARE(form.continueLabel(), QStringLiteral("Guardar"));
        QCOMPARE(form.currentStep(), 4);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(form.texto(QStringLiteral("especie")), QStringLiteral("trianae"));

        // The same save again, whole.
        m_server.enqueue(ScriptedResponse::json(200, R"({"ok":true})"));
        // Started through the button's action this time, which hands back nothing to wait on, so
        // the next line waits for the close signal instead.
        form.continueStep();
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(m_server.requests().size(), 2);
        // Equal bodies show that the failed try changed neither the texts nor the award rows.
        QCOMPARE(m_server.requests().at(1).body, m_server.requests().at(0).body);
        QVERIFY(m_server.requests().at(1).body.contains(
            R"("especie":"trianae")"));
        // The loaded award had no comentarios member; it is sent with an explicit null.
        QVERIFY(m_server.requests().at(1).body.endsWith(
            R"("premios":[{"premio":"Calidad","puntaje":88,"comentarios":null}]})"));
    }

    void aFormGoneDuringItsSaveTouchesNothing()
    {
        // Held by pointer so that it can be destroyed while its save is still waiting for the
        // response.
        auto form = std::make_unique<OrquideaFormState>();
        form->setEventoId(9);
        form->setTexto(QStringLiteral("genero"), QStringLiteral("Cattleya"));
        QSignalSpy closed(Navigator::instance(), &Navigator::closeRequested);
        m_server.enqueue(ScriptedResponse{200, {{"Content-Type", "application/json"}}, R"({"orquidea_id":3})", 150, false});
        auto save = form->saveAll();
        // The save goes on without its form. It must notice this after the response and before
        // touching any member, or it would use freed memory.
        form.reset();
        QCOMPARE(runVoid(std::move(save)), QString());
        QCOMPARE(m_server.requests().size(), 1);
        // The response reports success, so a form still alive would have closed here. With the
        // form gone there is neither a close request nor a notice.
        QCOMPARE(closed.size(), 0);
        QCOMPARE(notice(), QString());
    }
};

// Provides main() with the application object whose event loop the network calls and timers need.
// The include after it brings in the meta-object code, needed because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(TestOrquideaForm)
#include "tst_orquidea_form.moc"
