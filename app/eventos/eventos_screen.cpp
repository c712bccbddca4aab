/*
 * Holds the tab's position as three optional selections (year, exhibition, entry) and derives the
 * level from the deepest one that is set. Loads run through m_eventos and m_orquideas, whose
 * change signals rebuild the year groups and the entry rows. Opening an exhibition starts the load
 * of its entries, and opening an entry hands its id and name to the photo grid. The selections are
 * copies of the records, so reloading a list leaves them as they are until a flow replaces them.
 */
#include "eventos_screen.h"

#include "api/api.h"
#include "navigation/dialogs.h"
#include "records/json_text.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "records/orquidea_record.h"

#include <QPointer>

namespace {

QString textOf(const QJsonObject &record, const char *key)
{
    return JsonText::toText(record.value(QLatin1String(key)));
}

QVariantMap orquideaIdProperties(qint64 id)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("orquideaId"), id);
    return properties;
}

} // namespace

EventosScreenState::EventosScreenState(QObject *parent)
    : QObject(parent),
      m_orquideaRows({QByteArrayLiteral("id"), QByteArrayLiteral("title"), QByteArrayLiteral("subtitle")}, this),
      m_fotos(this)
{
    // Both connections are made before reload() starts the first load, so that its result reaches
    // the handlers.
    connect(&m_eventos, &PendingResult::changed, this, &EventosScreenState::onEventosSettled);
    connect(&m_orquideas, &PendingResult::changed, this, &EventosScreenState::onOrquideasSettled);
    m_fotos.setEditable(true);
    reload();
}

// ---- levels --------------------------------------------------------------------------------------------

EventosScreenState::Level EventosScreenState::level() const
{
    // The deepest selection is tested first, because the outer ones stay set underneath: with a
    // year, an exhibition and an entry all chosen, the level is Orquidea.
    if (m_selectedOrquidea) {
        return Level::Orquidea;
    }
    if (m_selectedEvento) {
        return Level::Evento;
    }
    return m_selectedYear ? Level::YearEventos : Level::Years;
}

void EventosScreenState::onEventosSettled()
{
    m_groups = EventosRules::groupByYear(m_eventos.value().toArray());
    Q_EMIT yearsChanged();
    // A year that lost its last exhibition falls back to the year list.
    if (level() == Level::YearEventos && m_eventos.hasValue() && !selectedGroup()) {
        m_selectedYear.reset();
    }
    // Sent even when the selection stands, because yearEventos has this as its notify signal and
    // its records may have changed with the load.
    Q_EMIT selectionChanged();
}

// Looks the year up by its number on each call, since m_groups is rebuilt by every load. Yields
// nothing when no year is chosen or when the chosen one no longer has a group.
std::optional<EventosRules::YearGroup> EventosScreenState::selectedGroup() const
{
    if (m_selectedYear) {
        for (const auto &group : m_groups) {
            if (group.year == *m_selectedYear) {
                return group;
            }
        }
    }
    return std::nullopt;
}

QVariantList EventosScreenState::years() const
{
    QVariantList list;
    for (const auto &group : m_groups) {
        QVariantMap item;
        item.insert(QStringLiteral("year"), group.year);
        item.insert(QStringLiteral("countLabel"), EventosRules::countLabel(group.eventos.size()));
        list.append(item);
    }
    return list;
}

QVariantList EventosScreenState::yearEventos() const
{
    QVariantList list;
    if (const auto group = selectedGroup()) {
        for (const QJsonValue &value : group->eventos) {
            const QJsonObject evento = value.toObject();
            QVariantMap item;
            item.insert(QStringLiteral("nombre"), textOf(evento, "nombre"));
            item.insert(QStringLiteral("fecha"), textOf(evento, "fecha"));
            list.append(item);
        }
    }
    return list;
}

QVariantMap EventosScreenState::selectedEvento() const
{
    QVariantMap item;
    if (m_selectedEvento) {
        item.insert(QStringLiteral("id"), EventosRules::idOf(*m_selectedEvento).value_or(0));
        item.insert(QStringLiteral("nombre"), textOf(*m_selectedEvento, "nombre"));
        item.insert(QStringLiteral("headerLine"), EventosRules::eventoHeaderLine(*m_selectedEvento));
    }
    return item;
}

void EventosScreenState::onOrquideasSettled()
{
    // A reload keeps the rows on screen until its result arrives; rows that stay keep their delegates.
    if (m_orquideas.busy()) {
        return;
    }
    QList<QJsonObject> rows;
    for (const QJsonValue &value : m_orquideas.value().toArray()) {
        const QJsonObject orquidea = value.toObject();
        // One row is made per loaded record, in the same order, because openOrquidea() uses the
        // row's index on the loaded array. The keys must match the roles given to m_orquideaRows
        // in the constructor.
        rows.append(QJsonObject{{QStringLiteral("id"), orquidea.value(QLatin1String("id"))},
                                {QStringLiteral("title"), OrquideaRecord::orquideaDisplayName(orquidea)},
                                {QStringLiteral("subtitle"), EventosRules::orquideaListSubtitle(orquidea)}});
    }
    m_orquideaRows.setRecords(rows);
}

QVariantMap EventosScreenState::selectedOrquidea() const
{
    QVariantMap item;
    if (m_selectedOrquidea) {
        const QString owner = EventosRules::ownerOf(*m_selectedOrquidea);
        const QString registration = EventosRules::registrationOf(*m_selectedOrquidea);
        item.insert(QStringLiteral("displayName"), OrquideaRecord::orquideaDisplayName(*m_selectedOrquidea));
        item.insert(QStringLiteral("ownerLine"),
                    owner.isEmpty() ? QString() : QStringLiteral("Propietario: ") + owner);
        item.insert(QStringLiteral("registrationPill"),
                    registration.isEmpty() ? QString() : QStringLiteral("Registro: ") + registration);
        item.insert(QStringLiteral("pills"), EventosRules::orquideaPills(*m_selectedOrquidea));
    }
    return item;
}

// ---- navigation between levels ---------------------------------------------------------------------------

void EventosScreenState::resetToRoot()
{
    // clearOrquidea() emits nothing itself; the single selectionChanged at the end is sent once
    // each level has been cleared.
    clearOrquidea();
    m_selectedEvento.reset();
    m_orquideas.clear();
    m_selectedYear.reset();
    Q_EMIT selectionChanged();
}

bool EventosScreenState::handleBack()
{
    // One request closes one level through the same methods the views call. From an exhibition it
    // can land on the year list directly, when closeEvento() finds that the year has no group
    // left.
    switch (level()) {
    case Level::Orquidea:
        closeOrquidea();
        return true;
    case Level::Evento:
        closeEvento();
        return true;
    case Level::YearEventos:
        clearYear();
        return true;
    case Level::Years:
        break;
    }
    return false;
}

void EventosScreenState::reload()
{
    m_eventos.follow(Api::getEventos());
}

void EventosScreenState::selectYear(int year)
{
    m_selectedYear = year;
    Q_EMIT selectionChanged();
}

void EventosScreenState::clearYear()
{
    m_selectedYear.reset();
    Q_EMIT selectionChanged();
}

void EventosScreenState::openEvento(int index)
{
    const auto group = selectedGroup();
    // The index counts within the selected year's group, not the whole list: a group of 3 accepts
    // 0 to 2. An index left over from a longer list is ignored.
    if (!group || index < 0 || index >= group->eventos.size()) {
        return;
    }
    m_selectedEvento = group->eventos.at(index).toObject();
    if (const auto id = EventosRules::idOf(*m_selectedEvento)) {
        m_orquideas.follow(Api::listOrquideasByEvento(*id));
    } else {
        // Without a usable id there is nothing to request, and the entries of a previously opened
        // exhibition must not appear under this one.
        m_orquideas.clear();
    }
    Q_EMIT selectionChanged();
}

void EventosScreenState::closeEvento()
{
    m_selectedEvento.reset();
    m_orquideas.clear();
    // onEventosSettled() drops an emptied year only at the YearEventos level. If the year lost its
    // group while an exhibition was open, for instance after its date was edited, the year is
    // dropped here instead.
    if (m_eventos.hasValue() && !selectedGroup()) {
        m_selectedYear.reset();
    }
    Q_EMIT selectionChanged();
}

void EventosScreenState::reloadOrqs()
{
    if (!m_selectedEvento) {
        return;
    }
    if (const auto id = EventosRules::idOf(*m_selectedEvento)) {
        m_orquideas.follow(Api::listOrquideasByEvento(*id));
    }
}

void EventosScreenState::openOrquidea(int index)
{
    // The full record comes from the loaded array, because a row carries just the id, title and
    // subtitle.
    const QJsonArray rows = m_orquideas.value().toArray();
    if (index < 0 || index >= rows.size()) {
        return;
    }
    openOrquideaRecord(rows.at(index).toObject());
}

void EventosScreenState::openOrquideaRecord(const QJsonObject &record)
{
    m_selectedOrquidea = record;
    // Marks a new selection, so that a refresh begun for an earlier one can tell it is out of
    // date. Opening at 5, closing at 6 and reopening the same entry at 7 still stops a flow that
    // noted 5.
    ++m_orquideaSerial;
    m_fotos.showEntry(EventosRules::idOf(record), OrquideaRecord::orquideaDisplayName(record));
    Q_EMIT selectionChanged();
}

// Leaves the signal to the caller, which may have more levels to clear first.
void EventosScreenState::clearOrquidea()
{
    ++m_orquideaSerial;
    m_selectedOrquidea.reset();
    m_fotos.clear();
}

void EventosScreenState::closeOrquidea()
{
    clearOrquidea();
    Q_EMIT selectionChanged();
    // Loads the entries again, so that the list returned to reflects edits made in the entry, or
    // its deletion.
    reloadOrqs();
}

void EventosScreenState::notify(const QString &message)
{
    Notifier::show(this, message);
}

// ---- actions ------------------------------------------------------------------------------------------

void EventosScreenState::createEvento()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running after
    // its Task object is destroyed. The other action slots below work the same way.
    createEventoFlow();
}

void EventosScreenState::editEvento()
{
    editEventoFlow();
}

void EventosScreenState::deleteSelectedEvento()
{
    deleteSelectedEventoFlow();
}

void EventosScreenState::addOrquidea()
{
    addOrquideaFlow();
}

void EventosScreenState::editOrquidea()
{
    editOrquideaFlow();
}

void EventosScreenState::deleteSelectedOrquidea()
{
    deleteSelectedOrquideaFlow();
}

void EventosScreenState::showInfo()
{
    if (m_selectedOrquidea) {
        if (const auto id = EventosRules::idOf(*m_selectedOrquidea)) {
            // Passing this as the context keeps the callback from running once the state is
            // destroyed. The dialog's result is not used, hence the empty callback.
            QCoro::connect(Dialogs::open(QStringLiteral("OrquideaInfoDialog"), orquideaIdProperties(*id)),
                           this, [](const QVariant &) {});
        }
    }
}

void EventosScreenState::showPremios()
{
    if (m_selectedOrquidea) {
        if (const auto id = EventosRules::idOf(*m_selectedOrquidea)) {
            QCoro::connect(Dialogs::open(QStringLiteral("PremioDialog"), orquideaIdProperties(*id)), this,
                           [](const QVariant &) {});
        }
    }
}

QCoro::Task<> EventosScreenState::reloadData()
{
    // Both loads are started before either is awaited, so they run side by side. reloadOrqs()
    // starts nothing when no exhibition is selected.
    reload();
    reloadOrqs();
    const QPointer<EventosScreenState> self(this);
    co_await m_eventos.settled();
    // The guard is a local of the coroutine, so it can still be read after the state is gone; the
    // members cannot.
    if (self) {
        co_await m_orquideas.settled();
    }
    // The selected entry's photos too; like their first load, a failure shows no photos.
    if (self) {
        co_await m_fotos.reloadFlow();
    }
}
