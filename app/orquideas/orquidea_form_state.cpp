#include "orquidea_form_state.h"

#include "api/api.h"
#include "field_reveal.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "navigation/page_result.h"
#include "orquidea_form_fields.h"
#include "premio_rules.h"
#include "records/orquidea_record.h"

#include <QJSValue>
#include <QJsonValue>
#include <QPointer>

namespace {

/// A whole number given to the page (a number, or its text), else none.
std::optional<qint64> wholeNumberOf(const QVariant &value)
{
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    if (!plain.isValid() || plain.isNull()) {
        return std::nullopt;
    }
    return OrquideaRecord::intOrNull(plain.toString());
}

QVariantMap campoMap(const OrquideaFormFields::Campo &campo)
{
    return {
        {QStringLiteral("key"), campo.key},
        {QStringLiteral("label"), campo.label},
        {QStringLiteral("numeric"), campo.teclado == OrquideaFormFields::Teclado::Numero},
        {QStringLiteral("lines"), campo.lines},
        {QStringLiteral("groupStart"), campo.groupStart},
    };
}

} // namespace

OrquideaFormState::OrquideaFormState(QObject *parent) : QObject(parent)
{
    for (const QString &key : OrquideaRecord::dataKeys()) {
        m_textos.insert(key, QString());
    }
    m_premios.setRows(QList<PremioEntry>{PremioEntry{}});
}

void OrquideaFormState::setEventoId(const QVariant &id)
{
    m_eventoIdValue = id;
    m_eventoId = wholeNumberOf(id);
    Q_EMIT modeChanged();
}

void OrquideaFormState::setOrquidea(const QVariant &record)
{
    m_orquideaValue = record;
    // A record handed over from QML arrives as a script value.
    const QVariant plain =
        record.metaType() == QMetaType::fromType<QJSValue>() ? record.value<QJSValue>().toVariant() : record;
    const bool given = plain.isValid() && !plain.isNull() && plain.canConvert<QVariantMap>();
    m_orquidea = given ? std::optional<QJsonObject>(QJsonObject::fromVariantMap(plain.toMap())) : std::nullopt;
    const QJsonObject filled = m_orquidea.value_or(QJsonObject());
    m_textos = OrquideaEntryObject::textosOf(filled);
    QList<PremioEntry> rows = PremioRules::fromRecord(filled.value(QLatin1String("premios")));
    if (rows.isEmpty()) {
        rows.append(PremioEntry{});
    }
    m_premios.setRows(std::move(rows));
    Q_EMIT modeChanged();
    Q_EMIT textosFilled();
}

QString OrquideaFormState::title() const
{
    return editing() ? QStringLiteral("Editar orquídea") : QStringLiteral("Agregar orquídea");
}

QStringList OrquideaFormState::stepTitles() const
{
    return OrquideaFormFields::stepTitles();
}

QString OrquideaFormState::continueLabel() const
{
    if (m_saving) {
        return QStringLiteral("Guardando...");
    }
    return m_currentStep == OrquideaFormFields::stepCount - 1 ? QStringLiteral("Guardar")
                                                               : QStringLiteral("Siguiente");
}

QVariantMap OrquideaFormState::textos() const
{
    QVariantMap map;
    for (auto it = m_textos.cbegin(); it != m_textos.cend(); ++it) {
        map.insert(it.key(), it.value());
    }
    return map;
}

QVariantList OrquideaFormState::campos(int step) const
{
    QVariantList list;
    for (const OrquideaFormFields::Campo &campo : OrquideaFormFields::campos()) {
        if (campo.step == step) {
            list.append(campoMap(campo));
        }
    }
    return list;
}

void OrquideaFormState::setTexto(const QString &key, const QString &text)
{
    if (m_textos.contains(key)) {
        m_textos.insert(key, text);
    }
}

double OrquideaFormState::revealContentY(double contentY, double viewHeight, double contentHeight, double itemY,
                                         double itemHeight)
{
    return FieldReveal::contentY(contentY, viewHeight, contentHeight, itemY, itemHeight);
}

void OrquideaFormState::continueStep()
{
    if (m_saving) {
        return;
    }
    if (m_currentStep == 0 && !validateStep0()) {
        return;
    }
    if (m_currentStep == OrquideaFormFields::stepCount - 1) {
        saveAll();
    } else {
        setCurrentStep(m_currentStep + 1);
    }
}

void OrquideaFormState::back()
{
    if (!m_saving && m_currentStep > 0) {
        setCurrentStep(m_currentStep - 1);
    }
}

void OrquideaFormState::openStep(int step)
{
    if (!m_saving && step >= 0 && step < OrquideaFormFields::stepCount) {
        setCurrentStep(step);
    }
}

bool OrquideaFormState::validateStep0()
{
    if (texto(QStringLiteral("genero")).trimmed().isEmpty()) {
        notify(QStringLiteral("Género es requerido"));
        return false;
    }
    return true;
}

void OrquideaFormState::setCurrentStep(int step)
{
    if (step != m_currentStep) {
        m_currentStep = step;
        Q_EMIT controlsChanged();
    }
}

void OrquideaFormState::setSaving(bool saving)
{
    if (saving != m_saving) {
        m_saving = saving;
        Q_EMIT controlsChanged();
    }
}

void OrquideaFormState::notify(const QString &message)
{
    Notifier::show(this, message);
}

std::optional<OrquideaFormState::Request> OrquideaFormState::prepareSave()
{
    if (!validateStep0()) {
        return std::nullopt;
    }
    if (!m_orquidea && !m_eventoId) {
        notify(QStringLiteral("eventoId es requerido para crear"));
        return std::nullopt;
    }
    Request request;
    request.orquidea = OrquideaEntryObject::build(m_textos);
    request.premios = PremioRules::buildPremios(m_premios.rows());
    if (m_orquidea) {
        const QString idText = OrquideaEntryObject::idText(*m_orquidea);
        request.orquideaId = OrquideaRecord::intOrNull(idText);
        if (!request.orquideaId) {
            notify(QStringLiteral("orquideaId inválido: ") + idText);
            return std::nullopt;
        }
    } else {
        request.eventoId = *m_eventoId;
    }
    return request;
}

QCoro::Task<> OrquideaFormState::saveAll()
{
    if (m_saving) {
        co_return;
    }
    std::optional<Request> request = prepareSave();
    if (!request) {
        co_return;
    }
    setSaving(true);
    QPointer<OrquideaFormState> self(this);
    bool failed = false;
    QString failure;
    try {
        if (request->orquideaId) {
            co_await Api::updateOrquideaFull(*request->orquideaId, std::move(request->orquidea),
                                             std::move(request->premios));
        } else {
            co_await Api::createOrquideaFull(request->eventoId, std::move(request->orquidea),
                                             std::move(request->premios));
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
        notify(failure);
        co_return;
    }
    Navigator::instance()->close(this, PageResult::savedVariant());
}
