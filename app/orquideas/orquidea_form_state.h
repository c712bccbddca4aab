#pragma once

#include "orquidea_entry_object.h"
#include "premio_rows_model.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

/// The state of OrquideaFormStepperScreen: the administrator's five-step form that registers a new
/// orchid entry in an exhibition (`eventoId`) or edits one (`orquidea`, the full record with its
/// "premios"). It holds the 22 field texts and the award rows, moves between the steps, and saves:
/// the entry object and the award list go to the server in one request, and the page closes itself
/// as saved. A failed save keeps everything the user typed, for another try.
///
/// Nothing typed is dropped without a word: a count or measurement that is not a number, and a score
/// that is not a whole number from 0 to 100, is marked as the user leaves its field, and a save with a
/// marked field sends nothing, opens the first step holding one and says "Revisa los campos marcados".
/// Blank fields are fine (they are sent as null). Leaving the form with changes any way but by saving
/// asks first whether to discard them.
class OrquideaFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The exhibition a new entry is registered in (a whole number); anything else is none.
    Q_PROPERTY(QVariant eventoId READ eventoId WRITE setEventoId NOTIFY modeChanged)
    /// The entry to edit (an object); null or undefined for a new one. Setting it fills the form.
    Q_PROPERTY(QVariant orquidea READ orquidea WRITE setOrquidea NOTIFY modeChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QStringList stepTitles READ stepTitles CONSTANT)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY controlsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY controlsChanged)
    /// "Siguiente", "Guardar" on the last step, "Guardando..." while saving.
    Q_PROPERTY(QString continueLabel READ continueLabel NOTIFY controlsChanged)
    /// The field texts by key, as the form was filled (not as typed since: the fields hold that).
    Q_PROPERTY(QVariantMap textos READ textos NOTIFY textosFilled)
    /// The marks of the fields by key ("Número"), for the fields marked so far.
    Q_PROPERTY(QVariantMap errores READ errores NOTIFY erroresChanged)
    Q_PROPERTY(PremioRowsModel *premios READ premios CONSTANT)

public:
    explicit OrquideaFormState(QObject *parent = nullptr);

    [[nodiscard]] QVariant eventoId() const { return m_eventoIdValue; }
    void setEventoId(const QVariant &id);
    [[nodiscard]] QVariant orquidea() const { return m_orquideaValue; }
    void setOrquidea(const QVariant &record);
    [[nodiscard]] bool editing() const { return m_orquidea.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QStringList stepTitles() const;
    [[nodiscard]] int currentStep() const { return m_currentStep; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString continueLabel() const;
    [[nodiscard]] QVariantMap textos() const;
    [[nodiscard]] PremioRowsModel *premios() { return &m_premios; }

    /// The fields of step `step`, as {key, label, numeric, lines, groupStart}.
    Q_INVOKABLE [[nodiscard]] QVariantList campos(int step) const;
    /// The text of the field `key` (one of the record's 22 data keys), as typed.
    Q_INVOKABLE void setTexto(const QString &key, const QString &text);
    [[nodiscard]] QString texto(const QString &key) const { return m_textos.value(key); }
    [[nodiscard]] QVariantMap errores() const;
    /// The user left the field `key`: it is marked from now on while its text cannot be sent.
    Q_INVOKABLE void leaveCampo(const QString &key);

    /// Whether any text or award row differs from how the form was filled.
    [[nodiscard]] bool hasChanges() const;
    /// A back request: true keeps the page while the user is asked whether to discard the changes;
    /// false lets it close (nothing changed).
    Q_INVOKABLE bool handleBack();

    /// Where the form's scroll view moves so that a focused field at `itemY` (content coordinates),
    /// `itemHeight` high, shows with room around it.
    Q_INVOKABLE [[nodiscard]] static double revealContentY(double contentY, double viewHeight,
                                                           double contentHeight, double itemY,
                                                           double itemHeight);

    /// The filled button: on the first step the genus is checked first; the last step saves, the
    /// others open the next one. Nothing happens while saving.
    Q_INVOKABLE void continueStep();
    /// "Atrás": the previous step; nothing on the first one or while saving.
    Q_INVOKABLE void back();
    /// A step's title was tapped: opens it without any check; ignored while saving.
    Q_INVOKABLE void openStep(int step);

    /// Whether the genus is filled in; shows "Género es requerido" when it is not.
    bool validateStep0();
    /// Checks, builds and sends the entry and its awards; closes the page as saved on success, shows
    /// the failure and keeps the form otherwise.
    QCoro::Task<> saveAll();

Q_SIGNALS:
    void modeChanged();
    void controlsChanged();
    void textosFilled();
    void erroresChanged();

private:
    void setCurrentStep(int step);
    void setSaving(bool saving);
    void notify(const QString &message);
    /// What one save sends: the entry object, the award list, and the entry to update (edit mode)
    /// or the exhibition to register it in.
    struct Request
    {
        OrderedJson::Members orquidea;
        QList<OrderedJson::Members> premios;
        std::optional<qint64> orquideaId;
        qint64 eventoId = 0;
    };
    /// Checks the form and builds what it sends; shows why and gives nothing when it cannot be sent.
    [[nodiscard]] std::optional<Request> prepareSave();
    /// Marks every field and award score that cannot be sent; when there is one, opens the first step
    /// holding one, says so and gives false.
    bool checkMarks();
    /// Forgets the marks and takes the texts and rows as the form's starting point.
    void fillFrom(const QJsonObject &record);

    QVariant m_eventoIdValue;
    std::optional<qint64> m_eventoId;
    QVariant m_orquideaValue;
    std::optional<QJsonObject> m_orquidea;
    int m_currentStep = 0;
    bool m_saving = false;
    OrquideaEntryObject::Textos m_textos;
    OrquideaEntryObject::Textos m_initialTextos;
    QList<PremioEntry> m_initialPremios;
    /// The keys of the fields the user has left (or a save has checked).
    QSet<QString> m_tocados;
    PremioRowsModel m_premios;
};
