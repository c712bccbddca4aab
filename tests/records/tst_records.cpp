/*
 * Checks the conversions between an entry's JSON fields, the text shown or typed for them, and
 * numbers. Nearly all tests are data tables whose rows mark the border between accepted and
 * refused input, where a refused number is an empty optional and not 0. The number tests cover two
 * sources that follow different rules: text typed in a form, and identifiers from server data or
 * QML. The conversions are called directly, without server or application object.
 */
#include "records/json_text.h"
#include "records/orquidea_record.h"
#include "records/whole_number.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

using OptionalInt = std::optional<qint64>;
using OptionalDouble = std::optional<double>;
// Lets the optionals be columns of a data table, where an empty one means refused and stays apart
// from 0.
Q_DECLARE_METATYPE(OptionalInt)
Q_DECLARE_METATYPE(OptionalDouble)

namespace {
// Text that does not parse gives an empty object and no error, so a typing mistake in a literal
// shows up as missing fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForm_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        // Text passes through untouched: no trimming, and the decimal comma stays.
        QTest::newRow("text unchanged") << QJsonValue(QStringLiteral(" 12,5 cm ")) << " 12,5 cm ";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("whole number") << QJsonValue(12) << "12";
        QTest::newRow("negative whole") << QJsonValue(-3) << "-3";
        QTest::newRow("fraction") << QJsonValue(12.5) << "12.5";
        // The fewest digits that read back as the same number, not the longer expansion of the
        // stored double.
        QTest::newRow("shortest digits") << QJsonValue(0.1) << "0.1";
        // Very small and very large numbers are written out in full, since an exponent is not
        // something a user would type into a field.
        QTest::newRow("small, no exponent") << QJsonValue(1e-7) << "0.0000001";
        QTest::newRow("large, no exponent") << QJsonValue(1e21) << "1000000000000000000000";
        QTest::newRow("negative zero") << QJsonValue(-0.0) << "0";
        QTest::newRow("flag") << QJsonValue(true) << "true";
    }

    void textForm()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(JsonText::toText(value), expected);
    }

    void textFormOfADecodedNumber()
    {
        // What the server sends as 12 and as 12.50 reads back as the user would write it.
        const QJsonObject record = object(R"({"a": 12, "b": 12.50, "c": 1.0e2})");
        QCOMPARE(JsonText::toText(record.value(QStringLiteral("a"))), QStringLiteral("12"));
        QCOMPARE(JsonText::toText(record.value(QStringLiteral("b"))), QStringLiteral("12.5"));
        // A decoded number keeps its value but not its spelling, so 1.0e2 becomes 100, just as
        // 12.50 loses its last zero.
        QCOMPARE(JsonText::toText(record.value(QStringLiteral("c"))), QStringLiteral("100"));
    }

    void displayName_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quotes kept, missing variety")
            << QByteArray(R"({"genero":"Cattleya","especie":"trianae","clon":"'Alba'"})")
            << "Cattleya trianae 'Alba'";
        // A blank part takes its separator with it, so one space remains between its neighbours.
        QTest::newRow("blank species left out")
            << QByteArray(R"({"genero":"Cattleya","especie":"   ","variedad":"alba"})") << "Cattleya alba";
        QTest::newRow("null parts") << QByteArray(R"({"genero":null,"especie":"trianae","variedad":null})")
                                    << "trianae";
        QTest::newRow("all empty") << QByteArray(R"({"genero":"","especie":" ","clon":null})") << "";
        QTest::newRow("number genus") << QByteArray(R"({"genero":5,"especie":"x"})") << "5 x";
        // Parts are joined as they are. The genus ends in a space and the separator adds another,
        // which makes the two spaces before "trianae".
        QTest::newRow("parts not trimmed")
            << QByteArray(R"({"genero":" Cattleya ","especie":"trianae"})") << " Cattleya  trianae";
        // Genus, species, variety, clone: the order comes from the function and not from the
        // record.
        QTest::newRow("order is fixed")
            << QByteArray(R"({"clon":"c","variedad":"v","especie":"e","genero":"g"})") << "g e v c";
    }

    void displayName()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, expected);
        QCOMPARE(OrquideaRecord::orquideaDisplayName(QJsonDocument::fromJson(record).object()), expected);
    }

    void intOrNull_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalInt>("expected");
        QTest::newRow("empty") << "" << OptionalInt();
        QTest::newRow("spaces") << "   " << OptionalInt();
        // A fraction is refused rather than cut down to 3.
        QTest::newRow("fraction") << "3.5" << OptionalInt();
        QTest::newRow("comma fraction") << "3,5" << OptionalInt();
        QTest::newRow("word") << "doce" << OptionalInt();
        QTest::newRow("hex is not decimal") << "0x10" << OptionalInt();
        // Only digits with an optional sign are read here; doubleOrNull() does accept an exponent.
        QTest::newRow("exponent") << "1e3" << OptionalInt();
        // Twenty digits exceed the largest 64-bit value, 9223372036854775807. The result is none,
        // not a wrapped or clamped number.
        QTest::newRow("out of range") << "99999999999999999999" << OptionalInt();
        QTest::newRow("spaces around") << "  12 " << OptionalInt(12);
        QTest::newRow("signs") << "-7" << OptionalInt(-7);
        QTest::newRow("plus sign") << "+7" << OptionalInt(7);
        QTest::newRow("inner space") << "1 2" << OptionalInt();
    }

    void intOrNull()
    {
        QFETCH(QString, text);
        QFETCH(OptionalInt, expected);
        QCOMPARE(OrquideaRecord::intOrNull(text), expected);
    }

    // One guarded conversion for identifiers from server data and from QML: a value that is not
    // exactly a whole number (7.5, 1e300, beyond the doubles that hold every whole number) is none.
    void wholeNumber_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<OptionalInt>("expected");
        QTest::newRow("whole") << QByteArray("7") << OptionalInt(7);
        QTest::newRow("negative") << QByteArray("-3") << OptionalInt(-3);
        QTest::newRow("written with a fraction") << QByteArray("7.0") << OptionalInt(7);
        // The largest number accepted. Above it doubles are two apart, so 2^53 + 1 would be read
        // as a neighbour and could name another entry.
        QTest::newRow("2^53") << QByteArray("9007199254740992") << OptionalInt(9007199254740992LL);
        QTest::newRow("fraction") << QByteArray("7.5") << OptionalInt();
        // Being close to a whole number is not enough: this must not be rounded to 0.
        QTest::newRow("tiny fraction") << QByteArray("0.0001") << OptionalInt();
        QTest::newRow("huge") << QByteArray("1e300") << OptionalInt();
        // A whole number, but below the smallest 64-bit value, so it has to be refused before it
        // is converted.
        QTest::newRow("huge negative") << QByteArray("-1e19") << OptionalInt();
        QTest::newRow("text") << QByteArray("\"12\"") << OptionalInt(12);
        QTest::newRow("text with spaces") << QByteArray("\" 12 \"") << OptionalInt(12);
        QTest::newRow("text with a fraction") << QByteArray("\"7.5\"") << OptionalInt();
        QTest::newRow("text out of range") << QByteArray("\"99999999999999999999\"") << OptionalInt();
        // A flag is not a number: true must not become entry 1.
        QTest::newRow("flag") << QByteArray("true") << OptionalInt();
        QTest::newRow("null") << QByteArray("null") << OptionalInt();
        QTest::newRow("list") << QByteArray("[7]") << OptionalInt();
    }

    void wholeNumber()
    {
        QFETCH(QByteArray, json);
        QFETCH(OptionalInt, expected);
        // A JSON document has a list or an object at its top, so the bare value is wrapped in a
        // list and taken out again. The row "[7]" therefore still arrives as a list.
        const QJsonValue value = QJsonDocument::fromJson("[" + json + "]").array().at(0);
        QCOMPARE(WholeNumber::of(value), expected);
        // The same value handed over from QML.
        QCOMPARE(WholeNumber::ofVariant(value.toVariant()), expected);
        // intOf() must accept exactly those results of of() that also fit an int: 7 passes, while
        // 2^53 is a valid whole number but too large.
        const bool fitsInt = expected && *expected >= std::numeric_limits<int>::min() &&
                             *expected <= std::numeric_limits<int>::max();
        QCOMPARE(WholeNumber::intOf(value).has_value(), fitsInt);
    }

    void wholeNumberOfOtherVariants()
    {
        QCOMPARE(WholeNumber::ofVariant(QVariant()), OptionalInt());
        // This is the form a JSON null takes as a variant, as opposed to the invalid variant in
        // the line before.
        QCOMPARE(WholeNumber::ofVariant(QVariant::fromValue(nullptr)), OptionalInt());
        QCOMPARE(WholeNumber::ofVariant(QVariant(int(5))), OptionalInt(5));
        // 2^63 is one more than a signed 64-bit number can hold; a plain cast would make it
        // negative.
        QCOMPARE(WholeNumber::ofVariant(QVariant(quint64(1) << 63)), OptionalInt());
        QCOMPARE(WholeNumber::ofVariant(QVariant(1e300)), OptionalInt());
        QCOMPARE(WholeNumber::ofVariant(QVariant(std::nan(""))), OptionalInt());
        // 3000000000 is whole but exceeds the int limit of 2147483647.
        QCOMPARE(WholeNumber::intOf(QJsonValue(3e9)), std::optional<int>());
        // Past 2^53 a JSON double no longer tells neighbouring whole numbers apart.
        QCOMPARE(WholeNumber::of(QJsonValue(9007199254740994.0)), OptionalInt());
    }

    void doubleOrNull_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalDouble>("expected");
        // Comma and dot both work as the decimal separator.
        QTest::newRow("comma") << "12,5" << OptionalDouble(12.5);
        QTest::newRow("dot with spaces") << " 12.5  " << OptionalDouble(12.5);
        QTest::newRow("empty") << "" << OptionalDouble();
        // A comma is never a thousands separator, so a second one makes the text unreadable
        // instead of giving 1234.5.
        QTest::newRow("two separators") << "1,234,5" << OptionalDouble();
        QTest::newRow("negative") << "-3" << OptionalDouble(-3.0);
        QTest::newRow("exponent") << "1.5e2" << OptionalDouble(150.0);
        QTest::newRow("leading dot") << ".5" << OptionalDouble(0.5);
        QTest::newRow("trailing dot") << "12." << OptionalDouble(12.0);
        QTest::newRow("word") << "doce" << OptionalDouble();
        QTest::newRow("infinity word") << "Infinity" << OptionalDouble();
        QTest::newRow("nan") << "NaN" << OptionalDouble();
        // Beyond the range of a double, which ends near 1.8e308. The result is none and not
        // infinity, in line with the refused words for infinity and NaN.
        QTest::newRow("overflow") << "1e400" << OptionalDouble();
        QTest::newRow("sign alone") << "-" << OptionalDouble();
    }

    void doubleOrNull()
    {
        QFETCH(QString, text);
        QFETCH(OptionalDouble, expected);
        // Optionals are compared exactly, without the tolerance QCOMPARE has for plain doubles.
        // The expected values are ones a double holds exactly.
        QCOMPARE(OrquideaRecord::doubleOrNull(text), expected);
    }

    // The clone name is stored with quotes around it, while the form shows it without them. Quotes
    // of both kinds and spaces go from the ends only, so the apostrophe in O'Brien stays.
    void clonEditable_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("single quotes") << QJsonValue(QStringLiteral("'Alba'")) << "Alba";
        QTest::newRow("double around single") << QJsonValue(QStringLiteral("\"'Alba'\"")) << "Alba";
        QTest::newRow("spaces inside quotes") << QJsonValue(QStringLiteral(" ' Alba ' ")) << "Alba";
        QTest::newRow("inner apostrophe") << QJsonValue(QStringLiteral("O'Brien")) << "O'Brien";
        // When nothing but quotes is there, the result is empty and no single quote is left over.
        QTest::newRow("only quotes") << QJsonValue(QStringLiteral("'\"'")) << "";
        QTest::newRow("number") << QJsonValue(7) << "7";
    }

    void clonEditable()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(OrquideaRecord::clonEditable(value), expected);
    }

    void premios()
    {
        // Fixes the spelling and the order of the kinds; the list of flags below relies on that
        // order.
        QCOMPARE(OrquideaRecord::premioKinds(),
                 (QStringList{"Cultivo", "Merito Botanico", "Calidad", "Recomendacion del juez"}));
        QList<bool> scored;
        for (const QString &kind : OrquideaRecord::premioKinds()) {
            scored.append(OrquideaRecord::requierePuntaje(kind));
        }
        QCOMPARE(scored, (QList<bool>{true, false, true, false}));
        // The kind must match exactly. A different case or a trailing space counts as another
        // kind, which needs no score.
        QVERIFY(!OrquideaRecord::requierePuntaje(QStringLiteral("cultivo")));
        QVERIFY(!OrquideaRecord::requierePuntaje(QStringLiteral("Calidad ")));
        QVERIFY(!OrquideaRecord::requierePuntaje(QJsonValue(QJsonValue::Null)));
    }
};

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
