#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The month grid of our date picker: which month is shown, which days can be chosen (1 January of
/// `firstYear` to 1 January of `lastYear`; by default 1900 and ten years after `today`), and which day
/// is selected. Weeks start on Sunday,
/// as in the application's locale (English, United States).
class DatePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int shownYear READ shownYear NOTIFY shownMonthChanged)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY shownMonthChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY shownMonthChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectedChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY shownMonthChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY shownMonthChanged)
    /// 42 cells {day, inMonth, selectable, selected, today, year, month}, six weeks from a Sunday.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY cellsChanged)
    /// The years that can be chosen, first to last.
    Q_PROPERTY(QList<int> years READ years NOTIFY rangeChanged)
    Q_PROPERTY(int selectedYear READ selectedYear NOTIFY selectedChanged)
    Q_PROPERTY(int selectedMonth READ selectedMonth NOTIFY selectedChanged)
    Q_PROPERTY(int selectedDay READ selectedDay NOTIFY selectedChanged)
    /// The range of selectable days: 1 January of the first year to 1 January of the last year.
    Q_PROPERTY(int firstYear READ firstYear WRITE setFirstYear NOTIFY rangeChanged)
    Q_PROPERTY(int lastYear READ lastYear WRITE setLastYear NOTIFY rangeChanged)

public:
    explicit DatePickerState(QObject *parent = nullptr);
    /// For tests: a fixed "today".
    explicit DatePickerState(QDate today, QObject *parent = nullptr);

    [[nodiscard]] QDate firstDate() const { return QDate(m_firstYear, 1, 1); }
    [[nodiscard]] QDate lastDate() const { return QDate(m_lastYear, 1, 1); }
    [[nodiscard]] int firstYear() const { return m_firstYear; }
    [[nodiscard]] int lastYear() const { return m_lastYear; }
    void setFirstYear(int year);
    void setLastYear(int year);

    [[nodiscard]] int shownYear() const { return m_shown.year(); }
    [[nodiscard]] int shownMonth() const { return m_shown.month(); }
    [[nodiscard]] QString monthTitle() const;
    [[nodiscard]] QString selectedTitle() const;
    [[nodiscard]] bool canGoBack() const;
    [[nodiscard]] bool canGoForward() const;
    [[nodiscard]] QVariantList cells() const;
    [[nodiscard]] QList<int> years() const;
    [[nodiscard]] int selectedYear() const { return m_selected.year(); }
    [[nodiscard]] int selectedMonth() const { return m_selected.month(); }
    [[nodiscard]] int selectedDay() const { return m_selected.day(); }
    [[nodiscard]] QDate selected() const { return m_selected; }

    /// Opens on the given date, or on today when it is not a valid date; kept within the range.
    Q_INVOKABLE void start(int year, int month, int day);
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    /// Shows the same month of another year (the year list).
    Q_INVOKABLE void showYear(int year);
    /// Selects a day when it is within the range.
    Q_INVOKABLE void select(int year, int month, int day);
    Q_INVOKABLE [[nodiscard]] bool isSelectable(int year, int month, int day) const;

Q_SIGNALS:
    void shownMonthChanged();
    void selectedChanged();
    void cellsChanged();
    void rangeChanged();

private:
    void show(QDate firstOfMonth);
    [[nodiscard]] QDate clampToRange(QDate date) const;

    QDate m_today;
    int m_firstYear = 1900;
    int m_lastYear;
    QDate m_shown;    // first day of the shown month
    QDate m_selected; // always valid
};
