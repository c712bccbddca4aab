/*
 * Runs the stepped entry form: it fills the texts and award rows from a record, tracks edits and
 * marks, and turns them into one create or update request. Filling also takes a snapshot, against
 * which later edits are compared. A save passes through the checks, then the building of the
 * request, then the server call, and ends by closing the page or showing the failure. While a save
 * is running, the step controls do nothing.
 */
#include "orquidea_form_state.h"

#include "api/api.h"
#include "field_reveal.h"
#include "navigation/discard_changes.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "navigation/page_result.h"
#include "navigation/qml_value.h"
#include "orquidea_form_fields.h"
#include "premio_rules.h"
#include "records/orquidea_record.h"

#include <QJsonValue>
#include <QPointer>

#include <algorithm>

namespace {

/// A whole number given to the page (a number, or its text), else none.
std::optional<qint64> wholeNumberOf(const QVariant &value)
{
    // Going through the text form lets 12 and "12" from QML give the same id.
    const QVariant plain = QmlValue::plain(value);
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
    // Filling from an empty record creates a text for every key and the first award row, so the
    // form works for a new entry before any property is set.
    fillFrom(QJsonObject());
}

void OrquideaFormState::fillFrom(const QJsonObject &record)
{
    m_textos = OrquideaEntryObject::textosOf(record);
    // The snapshots are taken from the filled form, including the blank award row added below, so
    // an untouched form reports no changes.
    m_initialTextos = m_textos;
    QList<PremioEntry> rows = PremioRules::fromRecord(record.value(QLatin1String("premios")));
    if (rows.isEmpty()) {
        rows.append(PremioEntry{});
    }
    m_initialPremios = rows;
    // The rows are moved into the model, so the snapshot above has to be copied first.
    m_premios.setRows(std::move(rows));
    m_tocados.clear();
}

void OrquideaFormState::setEventoId(const QVariant &id)
{
    // The value is kept as given for the property's getter, while the parsed id, possibly none, is
    // what a save uses.
    m_eventoIdValue = id;
    m_eventoId = wholeNumberOf(id);
    Q_EMIT modeChanged();
}

void OrquideaFormState::setOrquidea(const QVariant &record)
{
    m_orquideaValue = record;
    // A record handed over from QML arrives as a script value.
    const QVariant plain = QmlValue::plain(record);
    // Anything that cannot become a map counts as no record, which puts the form in create mode
    // with blank fields.
    const bool given = plain.isValid() && !plain.isNull() && plain.canConvert<QVariantMap>();
    m_orquidea = given ? std::optional<QJsonObject>(QJsonObject::fromVariantMap(plain.toMap())) : std::nullopt;
    fillFrom(m_orquidea.value_or(QJsonObject()));
    Q_EMIT modeChanged();
    // Filling replaces the texts and clears the marks, so both are announced along with the mode.
    Q_EMIT textosFilled();
    Q_EMIT erroresChanged();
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
    // Only keys created by the fill are accepted. An unchanged text stops here too, which avoids
    // needless signals.
    if (!m_textos.contains(key) || m_textos.value(key) == text) {
        return;
    }
    m_textos.insert(key, text);
    // A field not yet left shows no mark, so the marks are announced anew only for one already
    // touched.
    if (m_tocados.contains(key)) {
        Q_EMIT erroresChanged();
    }
}

// Marks are worked out from the current texts on each read, so correcting a touched field from
// "abc" to "12" removes its mark without any clean-up.
QVariantMap OrquideaFormState::errores() const
{
    QVariantMap map;
    for (const QString &key : m_tocados) {
        if (const std::optional<QString> error = OrquideaEntryObject::campoError(key, texto(key))) {
            map.insert(key, *error);
        }
    }
    return map;
}

void OrquideaFormState::leaveCampo(const QString &key)
{
    if (m_textos.contains(key) && !m_tocados.contains(key)) {
        m_tocados.insert(key);
        Q_EMIT erroresChanged();
    }
}

bool OrquideaFormState::hasChanges() const
{
    // Contents are compared rather than edits recorded, so typing something and then restoring it
    // counts as no change.
    return m_textos != m_initialTextos || m_premios.rows() != m_initialPremios;
}

bool OrquideaFormState::handleBack()
{
    return DiscardChanges::handleBack(this, hasChanges());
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
        // The returned task is not awaited: a QCoro task starts at once and carries on by itself
        // after its first wait.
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

// Runs when leaving the first step and again before a save, because openStep can reach the last
// step without passing this check.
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

// Shares its signal with the current step, since the button's label depends on both.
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

bool OrquideaFormState::checkMarks()
{
    std::optional<int> firstStep;
    // Keeps the lowest step seen. With a bad length on step 2 and a bad score on step 1, it goes
    // from 2 to 1, although the awards are checked last.
    const auto reach = [&firstStep](int step) { firstStep = std::min(step, firstStep.value_or(step)); };
    for (const OrquideaFormFields::Campo &campo : OrquideaFormFields::campos()) {
        // The loop does not stop at the first error, so every field is marked in one pass and the
        // user sees all the problems together.
        m_tocados.insert(campo.key);
        if (OrquideaEntryObject::campoError(campo.key, texto(campo.key))) {
            reach(campo.step);
        }
    }
    Q_EMIT erroresChanged();
    if (m_premios.markAll()) {
        reach(OrquideaFormFields::premiosStep);
    }
    if (!firstStep) {
        return true;
    }
    setCurrentStep(*firstStep);
    notify(QStringLiteral("Revisa los campos marcados"));
    return false;
}

std::optional<OrquideaFormState::Request> OrquideaFormState::prepareSave()
{
    // The genus is checked first, and a missing one ends the save with its own message before any
    // field is marked.
    if (!validateStep0() || !checkMarks()) {
        return std::nullopt;
    }
    // The exhibition id is needed only for a new entry; an edit is addressed by the record's own
    // id.
    if (!m_orquidea && !m_eventoId) {
        notify(QStringLiteral("eventoId es requerido para crear"));
        return std::nullopt;
    }
    Request request;
    request.orquidea = OrquideaEntryObject::build(m_textos);
    request.premios = PremioRules::buildPremios(m_premios.rows());
    if (m_orquidea) {
        // A record without an id gives the text "null", which is no whole number, so the message
        // reads "orquideaId inválido: null".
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
    // There is no wait between this test and setSaving(true), so a second tap cannot start another
    // request.
    if (m_saving) {
        co_return;
    }
    std::optional<Request> request = prepareSave();
    if (!request) {
        co_return;
    }
    setSaving(true);
    // The page may be destroyed while the request is under way, so the object is watched and no
    // member is used after the wait until this pointer has been checked.
    QPointer<OrquideaFormState> self(this);
    bool failed = false;
    QString failure;
    try {
        // The request lives in the coroutine and was built from the texts beforehand, so typing
        // during the save does not alter what is sent.
        if (request->orquideaId) {
            co_await Api::updateOrquideaFull(*request->orquideaId, std::move(request->orquidea),
                                             std::move(request->premios));
        } else {
            co_await Api::createOrquideaFull(request->eventoId, std::move(request->orquidea),
                                             std::move(request->premios));
        }
    } catch (const FriendlyException &e) {
        // The failure is only noted here; showing it needs the object, whose existence is checked
        // after the block.
        failed = true;
        failure = e.message();
    }
    if (!self) {
        co_return;
    }
    // Released before the outcome is handled, so that after a failure the buttons work again and
    // the texts are still there for another try.
    setSaving(false);
    if (failed) {
        notify(failure);
        co_return;
    }
    Navigator::instance()->close(this, PageResult::savedVariant());
}
