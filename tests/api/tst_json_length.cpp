/*
 * Checks that JsonLength::compact gives the length of a JSON value as OrderedJson would write it,
 * and that it stops early once a limit is passed. The written text itself serves as the measure,
 * so the two must agree on every escape and number format.
 */
#include "api/json_length.h"
#include "api/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace {

// Counts UTF-16 units, not bytes: the flower in the rows below takes four bytes in UTF-8 but
// counts as two here.
qsizetype writtenLength(const QJsonValue &value)
{
    return QString::fromUtf8(OrderedJson::value(value)).size();
}

QJsonArray rows(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonObject row;
        row.insert(QStringLiteral("id"), i);
        row.insert(QStringLiteral("file_path"), QStringLiteral("uploads/orquideas/foto-%1.jpg").arg(i));
        row.insert(QStringLiteral("nombre"), QStringLiteral("Cattleya \"trianae\" – ñ"));
        list.append(row);
    }
    return list;
}

} // namespace

class TestJsonLength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesTheWrittenText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        // Halves of a surrogate pair with a letter between them, so they can't join into one
        // character.
        const QString lone = QString(QChar(0xD800)) + QStringLiteral("a") + QString(QChar(0xDC00));
        QTest::newRow("empty list") << QJsonValue(QJsonArray());
        QTest::newRow("empty object") << QJsonValue(QJsonObject());
        QTest::newRow("scalars") << QJsonValue(QJsonArray{true, false, QJsonValue::Null, 0, -17, 12.5});
        // Values whose text is easily miscounted: a negative zero, exponents, long fractions and a
        // whole number beyond 2^53.
        QTest::newRow("numbers") << QJsonValue(QJsonArray{0.1, -0.0, 1e300, 1e20, 9007199254740993.0, 1709836200000.0,
                                                          1.0 / 3.0, -2.5e-8, std::numeric_limits<double>::max()});
        QTest::newRow("escapes") << QJsonValue(QJsonArray{QStringLiteral("\"quoted\" back\\slash /slash"),
                                                         QStringLiteral("\b\f\n\r\t"), QString(QChar(0x01)) + QChar(0x1F)});
        QTest::newRow("letters beyond ASCII")
            << QJsonValue(QJsonArray{QStringLiteral("Orquídea ñandú – “comillas” €"), QStringLiteral("🌸 flor 𝄞")});
        QTest::newRow("lone surrogates") << QJsonValue(QJsonArray{lone, QString(QChar(0xDBFF))});
        QJsonObject nested;
        nested.insert(QStringLiteral("clave \"rara\"\n"), QJsonArray{QJsonObject(), QJsonArray{1, QJsonArray()}});
        nested.insert(QStringLiteral("ñ"), QJsonValue::Null);
        QTest::newRow("nested") << QJsonValue(nested);
        QTest::newRow("photo rows") << QJsonValue(rows(50));
    }

    void matchesTheWrittenText()
    {
        QFETCH(QJsonValue, value);
        // The largest possible limit never stops the count, so the full length is compared.
        QCOMPARE(JsonLength::compact(value, std::numeric_limits<qsizetype>::max()), writtenLength(value));
    }

    void stopsSoonAfterTheLimit()
    {
        const QJsonArray large = rows(20000);
        const qsizetype full = writtenLength(large);
        // A limit equal to the length is not yet exceeded, so the count runs to the end.
        QCOMPARE(JsonLength::compact(large, full), full);
        const qsizetype limit = 350000;
        const qsizetype stopped = JsonLength::compact(large, limit);
        QVERIFY(stopped > limit);
        // It stops within the row that crossed the limit.
        QVERIFY(stopped < limit + writtenLength(large.first()) + 1);
    }
};

QTEST_GUILESS_MAIN(TestJsonLength)
#include "tst_json_length.moc"
