#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of EventoFormScreen: creates an exhibition (no id) or edits one (with an id), from its
/// name, place and date. Closes the page with true after a successful save; leaving it any other way
/// asks first whether to discard what was changed.
class EventoFormScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The exhibition being edited; negative for a new one.
    Q_PROPERTY(qint64 eventoId READ eventoId WRITE setEventoId NOTIFY modeChanged)
    /// The stored date as received; parsed into the chosen date.
    Q_PROPERTY(QString initialFecha READ initialFecha WRITE setInitialFecha NOTIFY fechaChanged)
    /// The name and place the fields start with.
    Q_PROPERTY(QString initialNombre MEMBER m_initialNombre NOTIFY initialTextsChanged)
    Q_PROPERTY(QString initialLugar MEMBER m_initialLugar NOTIFY initialTextsChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(bool hasFecha READ hasFecha NOTIFY fechaChanged)
    /// "Fecha: yyyy-MM-dd" or "Fecha: (no seleccionada)".
    Q_PROPERTY(QString fechaLabel READ fechaLabel NOTIFY fechaChanged)
    /// Where the date picker opens: the chosen date, or today.
    Q_PROPERTY(int pickerYear READ pickerYear NOTIFY fechaChanged)
    Q_PROPERTY(int pickerMonth READ pickerMonth NOTIFY fechaChanged)
    Q_PROPERTY(int pickerDay READ pickerDay NOTIFY fechaChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)

public:
    using QObject::QObject;

    [[nodiscard]] qint64 eventoId() const { return m_eventoId; }
    void setEventoId(qint64 id);
    [[nodiscard]] const QString &initialFecha() const { return m_initialFecha; }
    void setInitialFecha(const QString &fecha);
    [[nodiscard]] bool editing() const { return m_eventoId >= 0; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool hasFecha() const { return m_fecha.isValid(); }
    [[nodiscard]] QString fechaText() const;
    [[nodiscard]] QString fechaLabel() const;
    [[nodiscard]] int pickerYear() const { return pickerDate().year(); }
    [[nodiscard]] int pickerMonth() const { return pickerDate().month(); }
    [[nodiscard]] int pickerDay() const { return pickerDate().day(); }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString saveLabel() const;

    /// The date chosen in the picker.
    Q_INVOKABLE void setFecha(int year, int month, int day);
    /// Saves with the fields' texts as typed (they are trimmed here).
    Q_INVOKABLE void save(const QString &nombre, const QString &lugar);
    /// The same, awaitable (tests).
    QCoro::Task<> saveFlow(QString nombre, QString lugar);
    /// Whether the fields (as typed now) or the date differ from how the page opened.
    Q_INVOKABLE [[nodiscard]] bool hasChanges(const QString &nombre, const QString &lugar) const;
    /// A back request, with the fields as typed now: true keeps the page while the user is asked
    /// whether to discard the changes; false lets it close (nothing changed).
    Q_INVOKABLE bool handleBack(const QString &nombre, const QString &lugar);

Q_SIGNALS:
    void modeChanged();
    void fechaChanged();
    void savingChanged();
    void initialTextsChanged();

private:
    [[nodiscard]] QDate pickerDate() const;
    void setSaving(bool saving);

    qint64 m_eventoId = -1;
    QString m_initialFecha;
    QString m_initialNombre;
    QString m_initialLugar;
    QDate m_fecha;
    /// The date the page opened with (invalid when none).
    QDate m_initialDate;
    bool m_saving = false;
};
