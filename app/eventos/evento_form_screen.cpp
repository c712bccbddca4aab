#include "evento_form_screen.h"

#include "api/api.h"
#include "evento_fecha.h"
#include "navigation/discard_changes.h"
#include "navigation/navigator.h"
#include "navigation/page_result.h"
#include "navigation/notifier.h"

#include <QPointer>

#include <optional>

void EventoFormScreenState::setEventoId(qint64 id)
{
    if (id != m_eventoId) {
        m_eventoId = id;
        Q_EMIT modeChanged();
    }
}

void EventoFormScreenState::setInitialFecha(const QString &fecha)
{
    m_initialFecha = fecha;
    m_fecha = fecha.isEmpty() ? QDate() : EventoFecha::parse(fecha).value_or(QDate());
    m_initialDate = m_fecha;
    Q_EMIT fechaChanged();
}

QString EventoFormScreenState::title() const
{
    return editing() ? QStringLiteral("Editar evento") : QStringLiteral("Crear evento");
}

QString EventoFormScreenState::fechaText() const
{
    return m_fecha.isValid() ? EventoFecha::format(m_fecha) : QString();
}

QString EventoFormScreenState::fechaLabel() const
{
    return m_fecha.isValid() ? QStringLiteral("Fecha: ") + fechaText()
                             : QStringLiteral("Fecha: (no seleccionada)");
}

QDate EventoFormScreenState::pickerDate() const
{
    return m_fecha.isValid() ? m_fecha : QDate::currentDate();
}

QString EventoFormScreenState::saveLabel() const
{
    return m_saving ? QStringLiteral("Guardando...") : QStringLiteral("Guardar");
}

void EventoFormScreenState::setFecha(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (date.isValid()) {
        m_fecha = date;
        Q_EMIT fechaChanged();
    }
}

void EventoFormScreenState::setSaving(bool saving)
{
    m_saving = saving;
    Q_EMIT savingChanged();
}

void EventoFormScreenState::save(const QString &nombre, const QString &lugar)
{
    saveFlow(nombre, lugar);
}

QCoro::Task<> EventoFormScreenState::saveFlow(QString nombre, QString lugar)
{
    if (m_saving) {
        co_return;
    }
    const QString name = nombre.trimmed();
    if (name.isEmpty() || !m_fecha.isValid()) {
        Notifier::show(this, QString::fromUtf8("Nombre y fecha requeridos"));
        co_return;
    }
    setSaving(true);
    const QString fecha = fechaText();
    const QString place = lugar.trimmed();
    const std::optional<QString> lugarValue = place.isEmpty() ? std::nullopt : std::optional<QString>(place);
    QPointer<EventoFormScreenState> self(this);
    QString failure;
    bool failed = false;
    try {
        if (editing()) {
            co_await Api::updateEvento(m_eventoId, name, fecha, lugarValue);
        } else {
            co_await Api::createEvento(name, fecha, lugarValue);
        }
    } catch (const FriendlyException &e) {
        failed = true;
        failure = e.message();
    }
    if (!self) {
        co_return;
    }
    setSaving(false);
    if (failed) {
        Notifier::show(this, failure);
        co_return;
    }
    Navigator::instance()->close(this, PageResult::savedVariant());
}

bool EventoFormScreenState::hasChanges(const QString &nombre, const QString &lugar) const
{
    return nombre != m_initialNombre || lugar != m_initialLugar || m_fecha != m_initialDate;
}

bool EventoFormScreenState::handleBack(const QString &nombre, const QString &lugar)
{
    return DiscardChanges::handleBack(this, hasChanges(nombre, lugar));
}
