/*
 * Keeps a selected day and a shown month inside a range of years, and derives the titles,
 * navigation flags and day grid from them on request. Opening on a date or changing the range
 * clamps the selection first and then shows its month. Paging moves only the shown month, and
 * picking a day moves only the selection. Nothing derived is stored, so bound views depend on the
 * change signals to read it again.
 */
#include "date_picker_state.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>

DatePickerState::DatePickerState(QObject *parent) : DatePickerState(QDate::currentDate(), parent) {}

DatePickerState::DatePickerState(QDate today, QObject *parent)
    : QObject(parent), m_today(today), m_lastYear(today.year() + 10), m_shown(today.year(), today.month(), 1),
      m_selected(today)
{}

void DatePickerState::setFirstYear(int year)
{
    if (year != m_firstYear) {
        m_firstYear = year;
        Q_EMIT rangeChanged();
        // Fits the selection into the new range and returns to its month, even after paging
        // elsewhere. This also signals the navigation flags, which depend on the range but are
        // announced with the shown month.
        start(m_selected.year(), m_selected.month(), m_selected.day());
    }
}

void DatePickerState::setLastYear(int year)
{
    if (year != m_lastYear) {
        m_lastYear = year;
        Q_EMIT rangeChanged();
        start(m_selected.year(), m_selected.month(), m_selected.day());
    }
}

QDate DatePickerState::clampToRange(QDate date) const
{
    // std::clamp requires ordered bounds, so the first year must not be greater than the last.
    return std::clamp(date, firstDate(), lastDate());
}

void DatePickerState::start(int year, int month, int day)
{
    QDate date(year, month, day);
    if (!date.isValid()) {
        date = m_today;
    }
    m_selected = clampToRange(date);
    Q_EMIT selectedChanged();
    show(QDate(m_selected.year(), m_selected.month(), 1));
}

void DatePickerState::show(QDate firstOfMonth)
{
    const QDate first(firstDate().year(), firstDate().month(), 1);
    const QDate last(lastDate().year(), lastDate().month(), 1);
    // The range ends on 1 January, so the last year offers only that month: if it is 2035, asking
    // for June 2035 shows January 2035.
    m_shown = std::clamp(firstOfMonth, first, last);
    Q_EMIT shownMonthChanged();
    Q_EMIT cellsChanged();
}

QString DatePickerState::monthTitle() const
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(m_shown, QStringLiteral("MMMM yyyy"));
}

QString DatePickerState::selectedTitle() const
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(m_selected, QStringLiteral("ddd, MMM d"));
}

bool DatePickerState::canGoBack() const
{
    return m_shown > firstDate();
}

bool DatePickerState::canGoForward() const
{
    return m_shown.addMonths(1) <= lastDate();
}

void DatePickerState::previousMonth()
{
    if (canGoBack()) {
        show(m_shown.addMonths(-1));
    }
}

void DatePickerState::nextMonth()
{
    if (canGoForward()) {
        show(m_shown.addMonths(1));
    }
}

void DatePickerState::showYear(int year)
{
    show(QDate(year, m_shown.month(), 1));
}

bool DatePickerState::isSelectable(int year, int month, int day) const
{
    const QDate date(year, month, day);
    return date.isValid() && date >= firstDate() && date <= lastDate();
}

void DatePickerState::select(int year, int month, int day)
{
    if (!isSelectable(year, month, day)) {
        return;
    }
    m_selected = QDate(year, month, day);
    Q_EMIT selectedChanged();
    // The shown month stays, even for a day of a neighbouring month, so the grid's selected flags
    // need this signal of their own.
    Q_EMIT cellsChanged();
}

QVariantList DatePickerState::cells() const
{
    // Qt numbers Monday 1 … Sunday 7; the grid starts on the Sunday on or before the first.
    const QDate start = m_shown.addDays(-(m_shown.dayOfWeek() % 7));
    QVariantList list;
    // Six weeks cover the longest case: 31 days starting on a Saturday take 6 + 31 = 37 cells,
    // more than five weeks hold.
    for (int i = 0; i < 42; ++i) {
        const QDate date = start.addDays(i);
        QVariantMap cell;
        cell.insert(QStringLiteral("year"), date.year());
        cell.insert(QStringLiteral("month"), date.month());
        cell.insert(QStringLiteral("day"), date.day());
        cell.insert(QStringLiteral("inMonth"), date.month() == m_shown.month());
        cell.insert(QStringLiteral("selectable"), date >= firstDate() && date <= lastDate());
        cell.insert(QStringLiteral("selected"), date == m_selected);
        cell.insert(QStringLiteral("today"), date == m_today);
        list.append(cell);
    }
    return list;
}

QList<int> DatePickerState::years() const
{
    QList<int> list;
    for (int year = firstDate().year(); year <= lastDate().year(); ++year) {
        list.append(year);
    }
    return list;
}
