// The species history's rules: which entries are of the same species, their order, the median and the
// sentence comparing this entry with it, and the chart's placement.

#include "orquideas/historial_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using HistorialRules::Entrada;
using HistorialRules::Exposicion;

namespace {

// Text that does not parse, or whose top level is not an object, comes back as an empty object, so
// a typo in a row shows up as missing fields and not as a parse error.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The empty string leaves the optional date unset, which is how the undated entries are made. The
// braces in the return fill Entrada by position, so a change in the order of its members has to be
// followed here.
Entrada entrada(qint64 id, qint64 eventoId, const QString &fecha)
{
    Exposicion exposicion;
    exposicion.id = eventoId;
    if (!fecha.isEmpty()) {
        exposicion.fecha = QDate::fromString(fecha, Qt::ISODate);
    }
    return {id, {}, exposicion, false};
}

} // namespace

// Qt Test pairs a slot with the `_data` slot of the same name and runs it once per row. The class
// has no fields, so the tests can run alone or in any order.
class TestHistorialRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `propio` is the record of the entry whose history is built and `otra` the candidate. The ids
    // are part of the data: the test passes 1 as the entry's own id and expects a match to carry
    // id 2.
    void mismaEspecie_data()
    {
        QTest::addColumn<QByteArray>("propio");
        QTest::addColumn<QByteArray>("otra");
        QTest::addColumn<bool>("coincide");
        const QByteArray cattleya = R"({"id": 1, "genero": "Cattleya", "especie": "trianae"})";
        QTest::newRow("same spelling") << cattleya << QByteArray(R"({"id": 2, "genero": "Cattleya", "especie": "trianae"})") << true;
        QTest::newRow("case") << cattleya << QByteArray(R"({"id": 2, "genero": "CATTLEYA", "especie": "Trianae"})") << true;
        QTest::newRow("accents") << cattleya << QByteArray(R"({"id": 2, "genero": "Cáttleya", "especie": "triánae"})") << true;
        // Both sides are normalised before they are compared: the double space in one and the
        // outer blanks and tab in the other both come down to "x hybrida". The `\t` is a JSON
        // escape, since the raw string leaves it for the parser.
        QTest::newRow("spaces around and inside")
            << QByteArray(R"({"id": 1, "genero": "Cattleya", "especie": "x  hybrida"})")
            << QByteArray(R"({"id": 2, "genero": "  Cattleya ", "especie": " x hybrida\t"})") << true;
        QTest::newRow("other species") << cattleya << QByteArray(R"({"id": 2, "genero": "Cattleya", "especie": "maxima"})") << false;
        QTest::newRow("other genus") << cattleya << QByteArray(R"({"id": 2, "genero": "Laelia", "especie": "trianae"})") << false;
        QTest::newRow("species missing on the other") << cattleya << QByteArray(R"({"id": 2, "genero": "Cattleya"})") << false;
        QTest::newRow("species blank on the other") << cattleya << QByteArray(R"({"id": 2, "genero": "Cattleya", "especie": "  "})") << false;
        // Two null species are equal as values but must not match, or every Cattleya without a
        // species would count as one species.
        QTest::newRow("species missing on this entry: no history")
            << QByteArray(R"({"id": 1, "genero": "Cattleya", "especie": null})")
            << QByteArray(R"({"id": 2, "genero": "Cattleya", "especie": null})") << false;
        QTest::newRow("the same entry") << cattleya << QByteArray(R"({"id": 1, "genero": "Cattleya", "especie": "trianae"})") << false;
        // The id has to be read as a number even when it comes as text; otherwise the entry would
        // turn up in its own history.
        QTest::newRow("the same entry, id as text") << cattleya << QByteArray(R"({"id": "1", "genero": "Cattleya", "especie": "trianae"})") << false;
        QTest::newRow("no id") << cattleya << QByteArray(R"({"genero": "Cattleya", "especie": "trianae"})") << false;
    }

    void mismaEspecie()
    {
        QFETCH(QByteArray, propio);
        QFETCH(QByteArray, otra);
        QFETCH(bool, coincide);
        const QJsonObject record = json(propio);
        // The bare 7 is an element that is not an object and has to be skipped: if it were
        // counted, a matching row would find 2 entries instead of 1. Exhibition 5 is passed once
        // and must come back attached to the entry found.
        const QList<Entrada> found = HistorialRules::otrasDeLaEspecie(
            QJsonArray{json(otra), QJsonValue(7)}, HistorialRules::claveEspecie(record), 1, Exposicion{5, "Expo", {}});
        QCOMPARE(found.size(), coincide ? 1 : 0);
        if (coincide) {
            QCOMPARE(found.front().id, qint64(2));
            QCOMPARE(found.front().exposicion.id, qint64(5));
        }
    }

    void orden()
    {
        // Entries 1 and 4 share exhibition 10, while 5 has the same date in exhibition 13, so 5
        // goes before both. The undated 2 and 6 are in exhibitions 11 and 14, so 6 goes before 2.
        QList<Entrada> entradas{entrada(1, 10, "2024-03-01"), entrada(2, 11, ""),         entrada(3, 12, "2026-01-05"),
                                entrada(4, 10, "2024-03-01"), entrada(5, 13, "2024-03-01"), entrada(6, 14, "")};
        // std::sort is not stable, so `vaAntes` has to settle the ties itself, down to the entry
        // id, for this result to be repeatable.
        std::sort(entradas.begin(), entradas.end(), HistorialRules::vaAntes);
        QList<qint64> ids;
        for (const Entrada &e : entradas) {
            ids.append(e.id);
        }
        // Newest first; on one date the later exhibition first; one exhibition by entry id; no date last.
        QCOMPARE(ids, QList<qint64>({3, 5, 1, 4, 6, 2}));
    }

    void mediana_data()
    {
        QTest::addColumn<QList<double>>("valores");
        QTest::addColumn<double>("esperada");
        QTest::newRow("odd") << QList<double>{9, 1, 5} << 5.0;
        // The values are out of order on purpose: sorted they are 1, 4, 7, 10, and (4 + 7) / 2 is
        // 5.5. Taking the middle without sorting would give 2.5.
        QTest::newRow("even: mean of the two middle") << QList<double>{10, 1, 4, 7} << 5.5;
        QTest::newRow("one") << QList<double>{3} << 3.0;
    }

    void mediana()
    {
        QFETCH(QList<double>, valores);
        QFETCH(double, esperada);
        QCOMPARE(HistorialRules::mediana(valores), std::optional<double>(esperada));
        // With no values there is no median; an empty optional keeps that apart from a median of
        // 0.
        QVERIFY(!HistorialRules::mediana({}));
    }

    void comparacion_data()
    {
        QTest::addColumn<std::optional<double>>("propio");
        QTest::addColumn<QList<double>>("otros");
        QTest::addColumn<QString>("texto");
        // Sorted, the fifth of the nine values is 100, so a difference from the median reads
        // directly as a percentage: 112 is 12 % larger.
        const QList<double> nueve{90, 95, 100, 100, 100, 105, 110, 80, 120};
        QTest::newRow("larger, odd count") << std::optional<double>(112) << nueve
                                           << "12 % mayor que la mediana de 9 inscripciones";
        // The middle two of 90, 95, 105, 110 average 100, and 75 is 25 % below that.
        QTest::newRow("smaller, even count") << std::optional<double>(75) << QList<double>{90, 110, 95, 105}
                                             << "25 % menor que la mediana de 4 inscripciones";
        QTest::newRow("equal") << std::optional<double>(100) << nueve << "Igual a la mediana de 9 inscripciones";
        // The difference is 0.3 %, which as a whole number would read as "0 % mayor"; the wording
        // keeps the direction instead.
        QTest::newRow("below one percent") << std::optional<double>(100.3) << nueve
                                           << "Menos de 1 % mayor que la mediana de 9 inscripciones";
        // (50 - 40) / 40 is 25 %. With a single other entry the sentence speaks of that entry and
        // not of a median.
        QTest::newRow("one other") << std::optional<double>(50) << QList<double>{40} << "25 % mayor que la otra inscripción";
        // The median of 0, 0, 1 is 0, and no percentage can be taken of zero, so just the
        // direction is given.
        QTest::newRow("zero median") << std::optional<double>(2) << QList<double>{0, 0, 1} << "Mayor que la mediana de 3 inscripciones";
        QTest::newRow("this entry lacks it") << std::optional<double>() << nueve
                                             << "Esta inscripción no tiene este dato registrado.";
        QTest::newRow("the others lack it") << std::optional<double>(10) << QList<double>{}
                                            << "Ninguna otra inscripción de la especie tiene este dato registrado.";
    }

    void comparacion()
    {
        QFETCH(std::optional<double>, propio);
        QFETCH(QList<double>, otros);
        QFETCH(QString, texto);
        QCOMPARE(HistorialRules::comparacion(propio, otros), texto);
    }

    void textosDeLaFila()
    {
        // The award with a blank name is dropped along with its 80, the null score leaves the name
        // alone, and the text "85,5" with its decimal comma is read as 85.5.
        const QJsonArray premios = QJsonDocument::fromJson(
            R"([{"premio": "Cultivo", "puntaje": 92}, {"premio": " ", "puntaje": 80},
                {"premio": "Merito Botanico", "puntaje": null}, {"premio": "Calidad", "puntaje": "85,5"}])").array();
        QCOMPARE(HistorialRules::premiosTexto(premios), QStringLiteral("Cultivo 92 · Merito Botanico · Calidad 85.5"));
        QCOMPARE(HistorialRules::premiosTexto({}), QStringLiteral("Sin premios"));
        const QJsonObject record = json(R"({"envergadura_mm": 85.5, "altura_mm": null, "ancho_labelo_mm": "30"})");
        // The second argument names the measure to show beside the envergadura. The text "30"
        // prints like a number.
        QCOMPARE(HistorialRules::medidasTexto(record, "ancho_labelo_mm"),
                 QStringLiteral("Envergadura (mm): 85.5 · Ancho labelo (mm): 30"));
        // Asking for the envergadura itself lists it once, and the ancho labelo, though recorded,
        // stays out.
        QCOMPARE(HistorialRules::medidasTexto(record, "envergadura_mm"), QStringLiteral("Envergadura (mm): 85.5"));
        QCOMPARE(HistorialRules::fechaTexto(QDate(2026, 3, 21)), QStringLiteral("21/03/2026"));
        QCOMPARE(HistorialRules::fechaTexto(std::nullopt), QStringLiteral("Fecha desconocida"));
    }

    void grafico()
    {
        // The axis covers whole years, here 366 + 365 = 731 days from 1 January 2024. Heights run
        // from the smallest value to the largest, so 100 between 50 and 150 stands at 0.5. The
        // undated value gets no point but is counted in `sinFecha`.
        const HistorialRules::Grafico g = HistorialRules::grafico({
            {QDate(2024, 1, 1), 50, false},
            {QDate(2025, 7, 2), 150, false},
            {std::nullopt, 70, false},
            {QDate(2025, 12, 31), 100, true},
        });
        QCOMPARE(g.anioDesde, 2024);
        QCOMPARE(g.anioHasta, 2025);
        QCOMPARE(g.sinFecha, 1);
        QCOMPARE(g.valorMinimo, QStringLiteral("50"));
        QCOMPARE(g.valorMaximo, QStringLiteral("150"));
        QCOMPARE(g.puntos.size(), 3);
        QCOMPARE(g.anios.size(), 2);
        QCOMPARE(g.anios[1].anio, 2025);
        // 2025 begins after the 366 days of the leap year 2024.
        QCOMPARE(g.anios[1].x, 366.0 / 731.0);
        QCOMPARE(g.puntos[0].x, 0.0);
        // QCOMPARE allows doubles a relative error, which against 0.0 leaves no room: the height
        // must be exactly zero.
        QCOMPARE(g.puntos[0].y, 0.0);
        QCOMPARE(g.puntos[1].y, 1.0);
        // 2 July 2025 is 366 + 182 = 548 days in, and 548 / 731 is about 0.75.
        QVERIFY(g.puntos[1].x > 0.7 && g.puntos[1].x < 0.8);
        // The last day of the year begins at 730 / 731, just short of the right edge.
        QVERIFY(g.puntos[2].propio && g.puntos[2].x > 0.99 && g.puntos[2].x < 1.0);
        QCOMPARE(g.puntos[2].y, 0.5);
        // The median of the others (50, 150, 70: 70) is a height in the same scale; this entry is not in it.
        QCOMPARE(*g.medianaY, 0.2);
        // One value alone stands in the middle; no dated value, no points.
        QCOMPARE(HistorialRules::grafico({{QDate(2024, 6, 1), 8, true}}).puntos.front().y, 0.5);
        QVERIFY(HistorialRules::grafico({{std::nullopt, 8, false}}).puntos.isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included after it for
// the meta-object to be built.
QTEST_GUILESS_MAIN(TestHistorialRules)
#include "tst_historial_rules.moc"
