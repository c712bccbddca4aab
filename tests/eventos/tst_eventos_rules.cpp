#include "eventos/evento_fecha.h"
#include "eventos/eventos_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Text that is not valid JSON, or not an object, gives an empty object. A typing error in a
// literal therefore acts like a record without fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// As with object, text that does not parse gives an empty array and no error.
QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}

} // namespace

class TestEventosRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesIsoDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("date") << "2024-05-01" << QDate(2024, 5, 1);
        QTest::newRow("date and time") << "2024-05-01 10:30:00" << QDate(2024, 5, 1);
        QTest::newRow("T separator") << "2024-05-01T10:30" << QDate(2024, 5, 1);
        QTest::newRow("compact") << "20240501" << QDate(2024, 5, 1);
        QTest::newRow("fraction") << "2024-05-01T10:30:00.123456" << QDate(2024, 5, 1);
        // A time with an offset is converted to UTC before the date is taken: 23:00 at -05:00 is
        // 04:00 UTC on the next day, which here is also the next year.
        QTest::newRow("zone moves to the UTC date") << "2023-12-31T23:00:00-05:00" << QDate(2024, 1, 1);
        // Already in UTC, so even the last second of the day keeps its date.
        QTest::newRow("Z") << "2024-05-01T23:59:59Z" << QDate(2024, 5, 1);
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("words") << "mayo 2024" << QDate();
        // An impossible day is refused and not carried over into March.
        QTest::newRow("impossible day") << "2024-02-30" << QDate();
        QTest::newRow("month 13") << "2024-13-01" << QDate();
        // The date part is valid, but a bad time makes the whole text unreadable.
        QTest::newRow("impossible hour") << "2024-05-01 25:00" << QDate();
        QTest::newRow("day first") << "01/05/2024" << QDate();
    }

    void parsesIsoDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        // An empty optional becomes an invalid QDate, which is what the rows for refused texts
        // expect.
        QCOMPARE(EventoFecha::parse(text).value_or(QDate()), expected);
    }

    void formatsWithFourDigitYear()
    {
        // Padding the year to four digits keeps the text in ISO form, so that sorting by text
        // agrees with sorting by date.
        QCOMPARE(EventoFecha::format(QDate(987, 3, 4)), QStringLiteral("0987-03-04"));
        QCOMPARE(EventoFecha::format(QDate(2024, 12, 31)), QStringLiteral("2024-12-31"));
    }

    void groupsByYearMostRecentFirstKeepingServerOrder()
    {
        // The years come mixed, so 2023 has to be collected from separate places in the list. Of
        // the seven records, the three with a missing, empty or unreadable date are in no group,
        // which leaves one for 2024 and three for 2023.
        const auto groups = EventosRules::groupByYear(array(R"([
            {"id": 1, "nombre": "A", "fecha": "2023-03-01"},
            {"id": 2, "nombre": "B", "fecha": "2024-01-10"},
            {"id": 3, "nombre": "C", "fecha": "2023-11-20 09:00:00"},
            {"id": 4, "nombre": "Sin fecha"},
            {"id": 5, "nombre": "Vacia", "fecha": ""},
            {"id": 6, "nombre": "Mala", "fecha": "pronto"},
            {"id": 7, "nombre": "D", "fecha": "2023-01-01"}])"));
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].year, 2024);
        QCOMPARE(groups[0].eventos.size(), 1);
        QCOMPARE(groups[1].year, 2023);
        QStringList names;
        for (const auto &value : groups[1].eventos) {
            names.append(value.toObject().value("nombre").toString());
        }
        // D is dated before A but stays last: only the years are sorted, never the exhibitions
        // within a year.
        QCOMPARE(names, QStringList({"A", "C", "D"}));
        QVERIFY(EventosRules::groupByYear(QJsonArray()).isEmpty());
    }

    void countHasNoSingular()
    {
        QCOMPARE(EventosRules::countLabel(1), QStringLiteral("1 eventos"));
        QCOMPARE(EventosRules::countLabel(12), QStringLiteral("12 eventos"));
    }

    void headerLine_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("place and date") << R"({"lugar": "Quito", "fecha": "2024-05-01"})"
                                        << "Quito • 2024-05-01";
        QTest::newRow("no place") << R"({"fecha": "2024-05-01"})"
                                  << "2024-05-01";
        // A place made only of spaces counts as missing, so the line does not start with a
        // separator.
        QTest::newRow("blank place") << R"({"lugar": "  ", "fecha": "2024-05-01"})"
                                     << "2024-05-01";
        // The separator is added along with the place, whether or not a date follows it.
        QTest::newRow("place, no date") << R"({"lugar": "Quito"})"
                                        << "Quito • ";
    }

    void headerLine()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(EventosRules::eventoHeaderLine(object(json.toUtf8())), expected);
    }

    void ids_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << R"({"id": 7})" << qint64(7);
        // The fraction is cut off, not rounded: 7.9 gives 7 and not 8.
        QTest::newRow("fraction truncated") << R"({"id": 7.9})" << qint64(7);
        // An id sent as text is accepted, and the spaces around it are ignored.
        QTest::newRow("numeric text") << R"({"id": " 12 "})" << qint64(12);
        QTest::newRow("word") << R"({"id": "doce"})" << qint64(-1);
        QTest::newRow("absent") << R"({})" << qint64(-1);
        QTest::newRow("null") << R"({"id": null})" << qint64(-1);
    }

    void ids()
    {
        QFETCH(QString, json);
        QFETCH(qint64, expected);
        // The -1 comes from this line, not from idOf, which returns an empty optional when there
        // is no usable id.
        QCOMPARE(EventosRules::idOf(object(json.toUtf8())).value_or(-1), expected);
    }

    void entryTexts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("pills");
        // The registration may be a number or a text, and 42 is shown without decimals. The owner
        // stands alone in the subtitle but gets a label in the pills, while the registration is
        // labelled in both.
        QTest::newRow("both") << R"({"propietario_nombre": " Ana ", "numero_registro": 42})"
                              << "Ana · Registro: 42" << QStringList({"Propietario: Ana", "Registro: 42"});
        QTest::newRow("owner only") << R"({"propietario_nombre": "Ana"})"
                                    << "Ana" << QStringList({"Propietario: Ana"});
        QTest::newRow("registration only") << R"({"numero_registro": "R-1"})"
                                           << "Registro: R-1" << QStringList({"Registro: R-1"});
        // A blank owner and a null registration both count as missing, so neither leaves a label
        // or a separator behind.
        QTest::newRow("neither") << R"({"propietario_nombre": " ", "numero_registro": null})"
                                 << "" << QStringList();
    }

    void entryTexts()
    {
        QFETCH(QString, json);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, pills);
        const QJsonObject record = object(json.toUtf8());
        QCOMPARE(EventosRules::orquideaListSubtitle(record), subtitle);
        QCOMPARE(EventosRules::orquideaPills(record), pills);
    }

    void deleteNamesFallBackToTheId()
    {
        // The id comes from the second argument, since the record has none. It is used only when
        // trimming leaves no name.
        QCOMPARE(EventosRules::eventoDeleteName(object(R"({"nombre": "  "})"), 9),
                 QStringLiteral("Evento #9"));
        QCOMPARE(EventosRules::eventoDeleteName(object(R"({"nombre": " Expo "})"), 9),
                 QStringLiteral("Expo"));
        QCOMPARE(EventosRules::orquideaDeleteName(object(R"({"especie": " "})"), 3),
                 QStringLiteral("Orquídea #3"));
        // The parts present are joined with one space, so the missing species between genus and
        // clone leaves no gap. The id 3 goes unused.
        QCOMPARE(EventosRules::orquideaDeleteName(object(R"({"genero": "Cattleya", "clon": "'Alba'"})"), 3),
                 QStringLiteral("Cattleya 'Alba'"));
    }

    void windowClasses()
    {
        // Each limit belongs to the wider class: a width of exactly 900 gets the larger margin,
        // and exactly 600 is no longer narrow.
        QCOMPARE(EventosRules::horizontalMargin(900), 24);
        QCOMPARE(EventosRules::horizontalMargin(899), 16);
        QVERIFY(EventosRules::isNarrow(599));
        QVERIFY(!EventosRules::isNarrow(600));
    }
};

QTEST_GUILESS_MAIN(TestEventosRules)
#include "tst_eventos_rules.moc"
