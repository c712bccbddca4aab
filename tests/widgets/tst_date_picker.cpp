/*
 * Checks the date picker's state without any user interface: which dates can be selected, which
 * month is shown and what the day grid holds. Each test passes in 15 June 2026 as today, so
 * results don't depend on the day the tests run. The default range is derived from that date,
 * while start() sets both the selection and the shown month that navigation then moves.
 */
#include "widgets/date_picker_state.h"

#include <QTest>

class TestDatePicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rangeRunsFrom1900ToTenYearsAhead()
    {
        DatePickerState picker(QDate(2026, 6, 15));
        QCOMPARE(picker.firstDate(), QDate(1900, 1, 1));
        // The range ends on the first day of its last year, not on 31 December: 2026 + 10 gives 1
        // January 2036.
        QCOMPARE(picker.lastDate(), QDate(2036, 1, 1));
        QVERIFY(picker.isSelectable(1900, 1, 1));
        QVERIFY(!picker.isSelectable(1899, 12, 31));
        QVERIFY(picker.isSelectable(2036, 1, 1));
        QVERIFY(!picker.isSelectable(2036, 1, 2));
        // The year is within range, but 30 February does not exist, so being in range is not
        // enough.
        QVERIFY(!picker.isSelectable(2025, 2, 30));
        QCOMPARE(picker.years().first(), 1900);
        QCOMPARE(picker.years().last(), 2036);
    }

    // The news editor's range: a date outside it (a post from 2019) opens on the nearest end.
    void aRangeOfOtherYears()
    {
        DatePickerState picker(QDate(2026, 6, 15));
        picker.setFirstYear(2020);
        picker.setLastYear(2100);
        QVERIFY(!picker.isSelectable(2019, 12, 31));
        QVERIFY(picker.isSelectable(2100, 1, 1));
        QVERIFY(!picker.isSelectable(2100, 1, 2));
        QCOMPARE(picker.years().first(), 2020);
        QCOMPARE(picker.years().last(), 2100);
        picker.start(2019, 5, 10);
        QCOMPARE(picker.selected(), QDate(2020, 1, 1));
        QVERIFY(!picker.canGoBack());
    }

    void opensOnTheGivenDateOrToday()
    {
        DatePickerState picker(QDate(2026, 6, 15));
        picker.start(2024, 2, 29);
        QCOMPARE(picker.selected(), QDate(2024, 2, 29));
        QCOMPARE(picker.shownMonth(), 2);
        // Zeros form no valid date, so the picker falls back to today instead of the nearest end
        // of the range.
        picker.start(0, 0, 0);
        QCOMPARE(picker.selected(), QDate(2026, 6, 15));
        QCOMPARE(picker.monthTitle(), QStringLiteral("June 2026"));
    }

    void navigationStopsAtTheEnds()
    {
        DatePickerState picker(QDate(2026, 6, 15));
        picker.start(1900, 1, 10);
        QVERIFY(!picker.canGoBack());
        // At the first month this changes nothing; the shown year would otherwise become 1899.
        picker.previousMonth();
        QCOMPARE(picker.shownYear(), 1900);
        picker.start(2036, 1, 1);
        QVERIFY(!picker.canGoForward());
        picker.nextMonth();
        QCOMPARE(picker.shownMonth(), 1);
        picker.showYear(1950);
        QCOMPARE(picker.shownYear(), 1950);
        QCOMPARE(picker.shownMonth(), 1);
    }

    void gridStartsOnSundayAndMarksTheMonth()
    {
        DatePickerState picker(QDate(2026, 6, 15));
        picker.start(2024, 5, 8); // 1 May 2024 is a Wednesday
        const QVariantList cells = picker.cells();
        // Six weeks of seven days. With Sunday first, Wednesday 1 May has three cells before it,
        // 28 to 30 April, so it sits at index 3 and 8 May at 3 + 7 = 10.
        QCOMPARE(cells.size(), 42);
        const QVariantMap first = cells.first().toMap();
        QCOMPARE(first.value("day").toInt(), 28);
        QCOMPARE(first.value("inMonth").toBool(), false);
        const QVariantMap may1 = cells.at(3).toMap();
        QCOMPARE(may1.value("day").toInt(), 1);
        QVERIFY(may1.value("inMonth").toBool());
        QVERIFY(cells.at(10).toMap().value("selected").toBool()); // 8 May
        // A date out of range is ignored and the earlier selection stays.
        picker.select(1899, 1, 1);
        QCOMPARE(picker.selected(), QDate(2024, 5, 8));
    }
};

QTEST_GUILESS_MAIN(TestDatePicker)
#include "tst_date_picker.moc"
