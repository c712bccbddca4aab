// Cost of a reload through JsonListModel::setRecords (diff by "id") for list sizes the screens meet,
// side by side with a reference run that replaces every row (what a reload of new ids costs).
// Not a test: run it by hand, ideally from a Release build.

#include "models/json_list_model.h"

#include <QTest>

#include <algorithm>

namespace {

QList<QJsonObject> rows(int count, int firstId = 0)
{
    QList<QJsonObject> list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"id", firstId + i}, {"url", QStringLiteral("https://h/f%1.jpg").arg(firstId + i)}});
    }
    return list;
}

} // namespace

class BenchJsonListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reload_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("change");
        for (const int count : {12, 50, 1000}) {
            for (const char *change : {"same", "one removed", "all new (reference)", "reversed"}) {
                QTest::addRow("%d, %s", count, change) << count << QString::fromLatin1(change);
            }
        }
    }

    void reload()
    {
        QFETCH(int, count);
        QFETCH(QString, change);
        const QList<QJsonObject> before = rows(count);
        QList<QJsonObject> after = before;
        if (change == QLatin1String("one removed")) {
            after.removeAt(count / 2);
        } else if (change == QLatin1String("all new (reference)")) {
            after = rows(count, count);
        } else if (change == QLatin1String("reversed")) {
            std::reverse(after.begin(), after.end());
        }
        JsonListModel model({QByteArrayLiteral("id"), QByteArrayLiteral("url")});
        QBENCHMARK {
            model.setRecords(before);
            model.setRecords(after);
        }
    }
};

QTEST_GUILESS_MAIN(BenchJsonListModel)
#include "bench_json_list_model.moc"
