// The list model base: a reload changes only what differs, so that views keep the delegates (and the
// persistent indexes) of the rows that stay.

#include "models/json_list_model.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

namespace {

/// Rows from "id:text" items; an item without ':' has no "id".
QList<QJsonObject> rows(const QStringList &items)
{
    QList<QJsonObject> list;
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        QJsonObject row{{QStringLiteral("text"), parts.last()}};
        if (parts.size() == 2) {
            row.insert(QStringLiteral("id"), parts.first().toInt());
        }
        list.append(row);
    }
    return list;
}

QStringList shown(const JsonListModel &model)
{
    QStringList list;
    for (const QJsonObject &row : model.records()) {
        const QString text = row.value(QLatin1String("text")).toString();
        list.append(row.contains(QLatin1String("id")) ? QString::number(row.value(QLatin1String("id")).toInt()) +
                                                            QLatin1Char(':') + text
                                                      : text);
    }
    return list;
}

} // namespace

class TestJsonListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setRecordsChangesOnlyWhatDiffers_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("changedRows"); // dataChanged emissions
        QTest::newRow("same") << QStringList{"1:a", "2:b"} << QStringList{"1:a", "2:b"} << 0;
        QTest::newRow("from empty") << QStringList{} << QStringList{"1:a", "2:b"} << 0;
        QTest::newRow("to empty") << QStringList{"1:a", "2:b"} << QStringList{} << 0;
        QTest::newRow("one removed") << QStringList{"1:a", "2:b", "3:c"} << QStringList{"1:a", "3:c"} << 0;
        QTest::newRow("runs removed") << QStringList{"1:a", "2:b", "3:c", "4:d", "5:e"}
                                      << QStringList{"3:c"} << 0;
        QTest::newRow("inserted between") << QStringList{"1:a", "3:c"} << QStringList{"1:a", "2:b", "3:c"}
                                           << 0;
        QTest::newRow("text changed") << QStringList{"1:a", "2:b"} << QStringList{"1:a", "2:B"} << 1;
        QTest::newRow("reordered") << QStringList{"1:a", "2:b", "3:c"} << QStringList{"3:c", "1:a", "2:b"}
                                   << 0;
        QTest::newRow("everything at once") << QStringList{"1:a", "2:b", "3:c", "4:d"}
                                            << QStringList{"4:D", "5:e", "2:b", "1:a"} << 1;
        QTest::newRow("rows without id are replaced") << QStringList{"x", "1:a"} << QStringList{"1:a", "x"}
                                                      << 0;
        QTest::newRow("duplicate ids") << QStringList{"1:a", "1:b"} << QStringList{"1:a"} << 0;
        QTest::newRow("duplicate ids grow") << QStringList{"1:a"} << QStringList{"1:a", "1:a", "2:b"} << 0;
    }

    void setRecordsChangesOnlyWhatDiffers()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, changedRows);
        JsonListModel model({QByteArrayLiteral("id"), QByteArrayLiteral("text")});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords(rows(before));
        QCOMPARE(shown(model), before);

        // Where each row with an id sits before, followed by its persistent index (as a view's delegate).
        QList<QPair<int, QPersistentModelIndex>> kept;
        for (int row = 0; row < model.count(); ++row) {
            kept.append({model.get(row).value("id").toInt(), QPersistentModelIndex(model.index(row))});
        }
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRecords(rows(after));
        QCOMPARE(shown(model), after);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), changedRows);
        for (const auto &[id, index] : kept) {
            if (index.isValid()) { // a kept row still holds the record it held
                QCOMPARE(model.get(index.row()).value("id").toInt(), id);
            }
        }
    }

    void rowsThatStayKeepTheirIndexes()
    {
        JsonListModel model({QByteArrayLiteral("text")});
        model.setRecords(rows({"1:a", "2:b", "3:c"}));
        const QPersistentModelIndex b(model.index(1));
        const QPersistentModelIndex a(model.index(0));
        model.setRecords(rows({"0:z", "2:b", "4:d"}));
        QVERIFY(!a.isValid());
        QVERIFY(b.isValid());
        QCOMPARE(b.row(), 1);
    }

    void rolesAndChangedRoles()
    {
        JsonListModel model({QByteArrayLiteral("id"), QByteArrayLiteral("text"), QByteArrayLiteral("n")});
        QCOMPARE(model.roleNames().value(JsonListModel::RecordRole), QByteArray("record"));
        QCOMPARE(model.roleNames().value(JsonListModel::RecordRole + 2), QByteArray("text"));
        model.setRecords({QJsonObject{{"id", 7}, {"text", "a"}, {"n", 1}}});
        QCOMPARE(model.data(model.index(0), JsonListModel::RecordRole + 2).toString(), QStringLiteral("a"));
        QCOMPARE(model.data(model.index(0), JsonListModel::RecordRole).toMap().value("n").toInt(), 1);
        QVERIFY(!model.data(model.index(0), JsonListModel::RecordRole + 9).isValid());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // "7" as text matches 7 as a number: the server writes ids either way.
        model.setRecords({QJsonObject{{"id", "7"}, {"text", "a"}, {"n", 2}}});
        QCOMPARE(changed.size(), 1);
        const auto roles = changed[0].at(2).value<QList<int>>();
        QVERIFY(roles.contains(JsonListModel::RecordRole));
        QVERIFY(roles.contains(JsonListModel::RecordRole + 1)); // "id": 7 became "7"
        QVERIFY(roles.contains(JsonListModel::RecordRole + 3));
        QVERIFY(!roles.contains(JsonListModel::RecordRole + 2));
    }

    void appendAddsBelowAndCounts()
    {
        JsonListModel model({QByteArrayLiteral("text")});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&model, &JsonListModel::countChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.appendRecords(rows({"1:a", "2:b"}));
        model.appendRecords({});
        model.appendRecords(rows({"3:c"}));
        QCOMPARE(shown(model), QStringList({"1:a", "2:b", "3:c"}));
        QCOMPARE(count.size(), 2);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted[1].at(1).toInt(), 2);
        model.clear();
        QCOMPARE(model.count(), 0);
        QCOMPARE(count.size(), 3);
        QCOMPARE(model.get(0), QVariantMap());
    }
};

QTEST_GUILESS_MAIN(TestJsonListModel)
#include "tst_json_list_model.moc"
