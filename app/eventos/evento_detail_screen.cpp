#include "evento_detail_screen.h"

#include "api/api.h"
#include "eventos/eventos_rules.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "records/json_text.h"
#include "records/orquidea_record.h"

#include <QPointer>

namespace {

QVariantMap singleProperty(const QString &name, const QVariant &value)
{
    QVariantMap properties;
    properties.insert(name, value);
    return properties;
}

QString textOf(const QJsonObject &record, const char *key)
{
    return JsonText::toText(record.value(QLatin1String(key)));
}

/// The entry's name for the deletion question: its display name, or "Orquidea #" + id.
QString deleteName(const QJsonObject &orquidea, qint64 id)
{
    const QString name = OrquideaRecord::orquideaDisplayName(orquidea);
    return name.isEmpty() ? QStringLiteral("Orquidea #") + QString::number(id) : name;
}

/// Runs a write and yields the message of its failure, or nothing when it succeeded.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> write)
{
    try {
        co_await std::move(write);
    } catch (const FriendlyException &e) {
        co_return e.message();
    }
    co_return std::nullopt;
}

} // namespace

EventoDetailScreenState::EventoDetailScreenState(QObject *parent)
    : QObject(parent),
      m_rows({QByteArrayLiteral("id"), QByteArrayLiteral("title"), QByteArrayLiteral("subtitle")}, this)
{
    connect(&m_orquideas, &PendingResult::changed, this, &EventoDetailScreenState::onOrquideasSettled);
}

void EventoDetailScreenState::setEventoId(qint64 id)
{
    if (id == m_eventoId) {
        return;
    }
    m_eventoId = id;
    Q_EMIT eventoChanged();
    reloadOrqs();
}

void EventoDetailScreenState::setTitulo(const QString &titulo)
{
    if (titulo != m_titulo) {
        m_titulo = titulo;
        Q_EMIT eventoChanged();
    }
}

void EventoDetailScreenState::setSubtitulo(const QString &subtitulo)
{
    if (subtitulo != m_subtitulo) {
        m_subtitulo = subtitulo;
        Q_EMIT eventoChanged();
    }
}

void EventoDetailScreenState::reloadOrqs()
{
    if (m_eventoId >= 0) {
        m_orquideas.follow(Api::listOrquideasByEvento(m_eventoId));
    }
}

void EventoDetailScreenState::onOrquideasSettled()
{
    // A reload keeps the rows on screen until its result arrives; rows that stay keep their delegates.
    if (m_orquideas.busy()) {
        return;
    }
    m_list = m_orquideas.value().toArray();
    showRows();
}

void EventoDetailScreenState::showRows()
{
    QList<QJsonObject> rows;
    for (const QJsonValue &value : std::as_const(m_list)) {
        const QJsonObject orquidea = value.toObject();
        rows.append(QJsonObject{{QStringLiteral("id"), orquidea.value(QLatin1String("id"))},
                                {QStringLiteral("title"), OrquideaRecord::orquideaDisplayName(orquidea)},
                                {QStringLiteral("subtitle"), textOf(orquidea, "propietario_nombre")}});
    }
    m_rows.setRecords(rows);
}

QJsonObject EventoDetailScreenState::recordAt(int row) const
{
    return row >= 0 && row < m_list.size() ? m_list.at(row).toObject() : QJsonObject();
}

void EventoDetailScreenState::replaceRecord(const QJsonObject &record)
{
    const auto id = EventosRules::idOf(record);
    for (qsizetype i = 0; id && i < m_list.size(); ++i) {
        if (EventosRules::idOf(m_list.at(i).toObject()) == id) {
            m_list.replace(i, record);
            showRows();
            return;
        }
    }
}

void EventoDetailScreenState::notify(const QString &message)
{
    Notifier::show(this, message);
}

// ---- actions ------------------------------------------------------------------------------------------

void EventoDetailScreenState::openOrquidea(int row)
{
    const QJsonObject record = recordAt(row);
    if (!record.isEmpty()) {
        openOrquideaFlow(record);
    }
}

void EventoDetailScreenState::addOrquidea()
{
    addOrquideaFlow();
}

void EventoDetailScreenState::editEvento()
{
    editEventoFlow();
}

void EventoDetailScreenState::deleteEvento()
{
    deleteEventoFlow();
}

void EventoDetailScreenState::deleteOrquidea(int row)
{
    const QJsonObject record = recordAt(row);
    if (!record.isEmpty()) {
        deleteOrquideaFlow(record);
    }
}

QCoro::Task<> EventoDetailScreenState::openOrquideaFlow(QJsonObject record)
{
    QPointer<EventoDetailScreenState> self(this);
    const PageResult result = co_await Navigator::pushForResult(
        QString::fromLatin1("OrquideaDetailScreen"),
        singleProperty(QString::fromLatin1("orquidea"), record.toVariantMap()));
    if (!self || !result.saved) {
        co_return;
    }
    // The entry page hands back the record it edited, or nothing after it deleted the entry.
    if (result.record.isEmpty()) {
        reloadOrqs();
    } else {
        replaceRecord(QJsonObject::fromVariantMap(result.record));
    }
}

QCoro::Task<> EventoDetailScreenState::addOrquideaFlow()
{
    if (m_eventoId < 0) {
        co_return;
    }
    QPointer<EventoDetailScreenState> self(this);
    const bool saved = co_await Navigator::push(QString::fromLatin1("OrquideaFormStepperScreen"),
                                                singleProperty(QString::fromLatin1("eventoId"), m_eventoId));
    if (self && saved) {
        reloadOrqs();
    }
}

QVariantMap EventoDetailScreenState::eventoFormProperties(const QJsonArray &eventos) const
{
    QVariantMap properties;
    properties.insert(QStringLiteral("eventoId"), m_eventoId);
    for (const QJsonValue &value : eventos) {
        const QJsonObject evento = value.toObject();
        if (EventosRules::idOf(evento) == m_eventoId) {
            properties.insert(QStringLiteral("nombre"), textOf(evento, "nombre"));
            properties.insert(QStringLiteral("fecha"), textOf(evento, "fecha"));
            properties.insert(QStringLiteral("lugar"), textOf(evento, "lugar"));
            return properties;
        }
    }
    properties.insert(QStringLiteral("nombre"), m_titulo);
    properties.insert(QStringLiteral("fecha"), m_subtitulo);
    return properties;
}

QCoro::Task<> EventoDetailScreenState::editEventoFlow()
{
    // One form at a time: a second press while the exhibition is read or the form is open does nothing.
    if (m_eventoId < 0 || m_editing) {
        co_return;
    }
    m_editing = true;
    QPointer<EventoDetailScreenState> self(this);
    // The form saves every field: it starts from the stored exhibition, so that a save does not wipe
    // the place the search result does not carry.
    QJsonArray eventos;
    QString failure;
    try {
        eventos = co_await Api::getEventos();
    } catch (const FriendlyException &e) {
        failure = e.message();
    }
    if (!self) {
        co_return;
    }
    if (!failure.isEmpty()) {
        m_editing = false;
        notify(failure);
        co_return;
    }
    const bool saved =
        co_await Navigator::push(QString::fromLatin1("EventoFormScreen"), eventoFormProperties(eventos));
    if (!self) {
        co_return;
    }
    m_editing = false;
    if (saved) {
        Navigator::instance()->close(this, PageResult::savedVariant());
    }
}

QCoro::Task<> EventoDetailScreenState::deleteEventoFlow()
{
    if (m_eventoId < 0) {
        co_return;
    }
    QPointer<EventoDetailScreenState> self(this);
    const bool confirmed = co_await Dialogs::confirm(
        QString::fromLatin1("Eliminar evento"),
        QString::fromLatin1("Se eliminaran tambien sus orquideas, premios y fotos. Esta accion no se puede "
                            "deshacer."));
    if (!self || !confirmed) {
        co_return;
    }
    const std::optional<QString> failure = co_await failureOf(Api::deleteEvento(m_eventoId));
    if (!self) {
        co_return;
    }
    if (failure) {
        notify(QString::fromLatin1("Error al eliminar evento: ") + *failure);
        co_return;
    }
    // The page leaves at once: the message belongs to the application, not to the page.
    Notifier::showForApp(QString::fromLatin1("Evento eliminado"));
    Navigator::instance()->close(this, PageResult::savedVariant());
}

QCoro::Task<> EventoDetailScreenState::deleteOrquideaFlow(QJsonObject record)
{
    const auto id = EventosRules::idOf(record);
    if (!id) {
        co_return;
    }
    QPointer<EventoDetailScreenState> self(this);
    const bool confirmed =
        co_await Dialogs::confirm(QString::fromLatin1("Eliminar orquidea"),
                                  QString::fromLatin1("Se eliminaran tambien sus premios y fotos.\n\n") +
                                      deleteName(record, *id));
    if (!self || !confirmed) {
        co_return;
    }
    const std::optional<QString> failure = co_await failureOf(Api::deleteOrquidea(*id));
    if (!self) {
        co_return;
    }
    if (failure) {
        notify(QString::fromLatin1("Error al eliminar orquidea: ") + *failure);
        co_return;
    }
    notify(QString::fromLatin1("Orquidea eliminada"));
    reloadOrqs();
}
