/*
 * Checks how a JSON record becomes the rows of the info dialog and the cards of the awards dialog,
 * and how both dialogs adapt to the window's width. The rules are called as plain functions: a
 * record goes in, and lists of label and value pairs or cards come out, which are compared with
 * literal results. Nothing is shared between the tests, so their order does not matter. The
 * emphasis is on incomplete or badly typed data, which has to shorten the lists and not break
 * them.
 */
#include "orquideas/orquidea_dialog_rules.h"

#include <QJsonDocument>
#include <QTest>

using namespace OrquideaDialogRules;

namespace {

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Flattens rows to "label=value", so that one comparison covers labels, values, order and the
// absence of extra rows.
QStringList texts(const QList<InfoRow> &rows)
{
    QStringList list;
    for (const auto &row : rows) {
        list.append(row.label + QLatin1Char('=') + row.value);
    }
    return list;
}

} // namespace

class TestOrquideaDialogRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsVanishWhenEmpty()
    {
        // Blank and null fields give no row, but a count of 0 is a real value and keeps its own.
        // The text "12.50" is shown as written, final zero included, while the number 12.5 prints
        // without one. The line break inside the comment is kept.
        const QJsonObject record = object(R"({"genero": "Cattleya", "especie": "   ", "variedad": null,
            "comentarios": "Flor\ngrande", "cant_botones": 0, "altura_mm": "12.50", "envergadura_mm": 40,
            "ancho_labelo_mm": "  ", "long_inflorescencia_cm": 12.5, "premios": []})");
        QCOMPARE(texts(identityRows(record)), QStringList({"Genero=Cattleya", "Comentarios=Flor\ngrande"}));
        QCOMPARE(texts(measureRows(record)), QStringList({"Long. inflorescencia=12.5 cm", "Botones=0",
                                                          "Envergadura=40 mm", "Altura=12.50 mm"}));
        const QJsonObject onlyGenero = object(R"({"genero": "Oncidium"})");
        QCOMPARE(texts(identityRows(onlyGenero)), QStringList({"Genero=Oncidium"}));
        QVERIFY(measureRows(onlyGenero).isEmpty());
    }

    void allRowsInOrder()
    {
        // Fills the 22 fields with 1, so a missing row can only come from the rules: ten rows of
        // identity and twelve of measures. The insertion order plays no part, because QJsonObject
        // sorts its keys; the row order comes from the functions.
        QJsonObject record;
        const QStringList keys = {"numero_registro",
                                  "genero",
                                  "especie",
                                  "variedad",
                                  "clon",
                                  "sustancia",
                                  "colores_dominantes",
                                  "propietario_nombre",
                                  "propietario_direccion",
                                  "comentarios",
                                  "cant_inflorescencias",
                                  "long_inflorescencia_cm",
                                  "cant_flores_abiertas",
                                  "cant_botones",
                                  "envergadura_mm",
                                  "altura_mm",
                                  "ancho_sepalo_dorsal_mm",
                                  "largo_sepalo_dorsal_mm",
                                  "ancho_petalos_laterales_mm",
                                  "largo_petalos_laterales_mm",
                                  "ancho_labelo_mm",
                                  "largo_labelo_mm"};
        for (const QString &key : keys) {
            record.insert(key, 1);
        }
        QCOMPARE(identityRows(record).size(), 10);
        QCOMPARE(identityRows(record).first().label, QStringLiteral("Numero de registro"));
        QCOMPARE(identityRows(record).last().label, QStringLiteral("Comentarios"));
        const auto measures = measureRows(record);
        QCOMPARE(measures.size(), 12);
        QCOMPARE(measures.first().label, QStringLiteral("Inflorescencias"));
        // A count has no unit, whereas the labelo's measure below gets its "mm".
        QCOMPARE(measures.first().value, QStringLiteral("1"));
        QCOMPARE(measures.last().label, QStringLiteral("Largo labelo"));
        QCOMPARE(measures.last().value, QStringLiteral("1 mm"));
    }

    // Whether a score is shown depends on the kind of award and not on the presence of a score.
    // `puntajeLine` is compared just in the rows where `showPuntaje` is true; in the others its
    // text has no effect.
    void premioCards_data()
    {
        QTest::addColumn<QByteArray>("premio");
        QTest::addColumn<bool>("showPuntaje");
        QTest::addColumn<QString>("puntajeLine");
        QTest::addColumn<QString>("comentarios");
        QTest::newRow("Cultivo with score")
            << QByteArray(R"({"premio": "Cultivo", "puntaje": 91})") << true << "Puntaje: 91"
            << "";
        // Calidad carries a score, so a missing one still gets its line, with a dash. A null score
        // is treated the same way.
        QTest::newRow("Calidad without score")
            << QByteArray(R"({"premio": "Calidad"})") << true << "Puntaje: -"
            << "";
        QTest::newRow("Calidad with null score")
            << QByteArray(R"({"premio": "Calidad", "puntaje": null})") << true << "Puntaje: -"
            << "";
        QTest::newRow("Merito Botanico ignores its score")
            << QByteArray(R"({"premio": "Merito Botanico", "puntaje": 80})") << false << "Puntaje: 80"
            << "";
        // The kind is matched with its exact case, so "cultivo" is not taken for "Cultivo" and
        // shows no score.
        QTest::newRow("lower-case kind carries none")
            << QByteArray(R"({"premio": "cultivo", "puntaje": 80})") << false << "Puntaje: 80"
            << "";
        QTest::newRow("blank comment")
            << QByteArray(R"({"premio": "Calidad", "comentarios": "   "})") << true << "Puntaje: -"
            << "";
        // Blank text counts as no comment, but a comment with content keeps its outer spaces.
        QTest::newRow("comment kept untrimmed")
            << QByteArray(R"({"premio": "Recomendacion del juez", "comentarios": " Muy bien "})") << false
            << "Puntaje: -"
            << " Muy bien ";
    }

    void premioCards()
    {
        QFETCH(QByteArray, premio);
        QFETCH(bool, showPuntaje);
        QFETCH(QString, puntajeLine);
        QFETCH(QString, comentarios);
        // The row's object is spliced into a list of one, so exactly one card must come back, even
        // for an award with hardly any fields.
        const auto cards = OrquideaDialogRules::premioCards(object("{\"premios\": [" + premio + "]}"));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].showPuntaje, showPuntaje);
        if (showPuntaje) {
            QCOMPARE(cards[0].puntajeLine, puntajeLine);
        }
        QCOMPARE(cards[0].comentarios, comentarios);
    }

    void premiosThatAreNotAListGiveNoCards()
    {
        QVERIFY(OrquideaDialogRules::premioCards(object(R"({})")).isEmpty());
        QVERIFY(OrquideaDialogRules::premioCards(object(R"({"premios": {"premio": "Cultivo"}})")).isEmpty());
        QVERIFY(OrquideaDialogRules::premioCards(object(R"({"premios": "Cultivo"})")).isEmpty());
        // The 3 and the "x" are skipped because they are not objects. The object with a null name
        // still gives a card, with an empty name.
        const auto mixed =
            OrquideaDialogRules::premioCards(object(R"({"premios": [3, {"premio": null}, "x"]})"));
        QCOMPARE(mixed.size(), 1);
        QCOMPARE(mixed[0].nombre, QString());
    }

    // The widths sit around the points where the layout changes. Below 480 the content gets the
    // width less 40, so 479 gives 439; from 480 on it gets the dialog's own maximum and the inset
    // goes from 12 to 24.
    void breakpoints_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("inset");
        QTest::addColumn<double>("infoMax");
        QTest::addColumn<double>("premiosMax");
        QTest::newRow("400") << 400.0 << false << true << 12 << 360.0 << 360.0;
        QTest::newRow("419") << 419.0 << false << true << 12 << 379.0 << 379.0;
        // The one width here that is neither compact nor side by side: the awards stop being
        // compact before the info dialog has room for two columns.
        QTest::newRow("425") << 425.0 << false << false << 12 << 385.0 << 385.0;
        QTest::newRow("430") << 430.0 << true << false << 12 << 390.0 << 390.0;
        QTest::newRow("479") << 479.0 << true << false << 12 << 439.0 << 439.0;
        QTest::newRow("480") << 480.0 << true << false << 24 << 560.0 << 520.0;
        QTest::newRow("1280") << 1280.0 << true << false << 24 << 560.0 << 520.0;
    }

    void breakpoints()
    {
        QFETCH(double, width);
        QFETCH(bool, sideBySide);
        QFETCH(bool, compact);
        QFETCH(int, inset);
        QFETCH(double, infoMax);
        QFETCH(double, premiosMax);
        QCOMPARE(infoSideBySide(width), sideBySide);
        QCOMPARE(premiosCompact(width), compact);
        QCOMPARE(dialogInset(width), inset);
        // The second argument is the maximum of the dialog in question, 560 for the info and 520
        // for the awards. Below 480 it plays no part in these rows, so both give the same width.
        QCOMPARE(contentMaxWidth(width, 560), infoMax);
        QCOMPARE(contentMaxWidth(width, 520), premiosMax);
    }
};

QTEST_GUILESS_MAIN(TestOrquideaDialogRules)
#include "tst_orquidea_dialog_rules.moc"
