#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

/// The state of NoticiaFormScreen: writes a new news post, or edits the post it is given (`noticia`,
/// the record as fetched). The author, image address and content become the post's HTML body; the
/// title, the body and the publication time are sent. Closes the page with true after a successful
/// save; leaving it any other way keeps nothing, after asking whether to discard what was changed.
class NoticiaFormScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The post to edit, as fetched; null or undefined for a new post. A post given edits, even an empty
    /// one (its missing id then refuses the save).
    Q_PROPERTY(QVariant noticia READ noticia WRITE setNoticia NOTIFY noticiaChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY noticiaChanged)
    /// "Editar noticia" or "Nueva noticia".
    Q_PROPERTY(QString title READ title NOTIFY noticiaChanged)
    // What the inputs start with: the post's title, author, first image and plain content, or nothing.
    Q_PROPERTY(QString initialTitulo READ initialTitulo NOTIFY noticiaChanged)
    Q_PROPERTY(QString initialAutor READ initialAutor NOTIFY noticiaChanged)
    Q_PROPERTY(QString initialImagen READ initialImagen NOTIFY noticiaChanged)
    Q_PROPERTY(QString initialContenido READ initialContenido NOTIFY noticiaChanged)
    /// The publication time as "yyyy-MM-dd HH:mm".
    Q_PROPERTY(QString publicacionLabel READ publicacionLabel NOTIFY publicacionChanged)
    // Where the date and time pickers open: the publication time.
    Q_PROPERTY(int pickerYear READ pickerYear NOTIFY publicacionChanged)
    Q_PROPERTY(int pickerMonth READ pickerMonth NOTIFY publicacionChanged)
    Q_PROPERTY(int pickerDay READ pickerDay NOTIFY publicacionChanged)
    Q_PROPERTY(int pickerHour READ pickerHour NOTIFY publicacionChanged)
    Q_PROPERTY(int pickerMinute READ pickerMinute NOTIFY publicacionChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    /// "Guardando...", "Guardar cambios" or "Publicar noticia".
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY savingChanged)
    /// The days the date picker offers: 1 January of the first year to 1 January of the last.
    Q_PROPERTY(int firstPickerYear READ firstPickerYear CONSTANT)
    Q_PROPERTY(int lastPickerYear READ lastPickerYear CONSTANT)

public:
    /// The publication time starts as the moment the page is made.
    explicit NoticiaFormScreenState(QObject *parent = nullptr);
    /// For tests: a fixed moment of creation.
    explicit NoticiaFormScreenState(const QDateTime &now, QObject *parent = nullptr);

    [[nodiscard]] QVariant noticia() const { return m_noticiaValue; }
    void setNoticia(const QVariant &noticia);
    [[nodiscard]] bool editing() const { return m_noticia.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString initialTitulo() const { return m_initialTitulo; }
    [[nodiscard]] QString initialAutor() const { return m_initialAutor; }
    [[nodiscard]] QString initialImagen() const { return m_initialImagen; }
    [[nodiscard]] QString initialContenido() const { return m_initialContenido; }
    [[nodiscard]] QDateTime publicadoAt() const { return m_publicadoAt; }
    [[nodiscard]] QString publicacionLabel() const;
    [[nodiscard]] int pickerYear() const { return m_publicadoAt.date().year(); }
    [[nodiscard]] int pickerMonth() const { return m_publicadoAt.date().month(); }
    [[nodiscard]] int pickerDay() const { return m_publicadoAt.date().day(); }
    [[nodiscard]] int pickerHour() const { return m_publicadoAt.time().hour(); }
    [[nodiscard]] int pickerMinute() const { return m_publicadoAt.time().minute(); }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] static int firstPickerYear() { return 2020; }
    [[nodiscard]] static int lastPickerYear() { return 2100; }

    /// The day and time chosen in the pickers, with 0 seconds. An invalid day or time changes nothing.
    Q_INVOKABLE void setPublicacion(int year, int month, int day, int hour, int minute);
    /// Saves with the inputs' texts as typed (title and content are trimmed here).
    Q_INVOKABLE void save(const QString &titulo, const QString &autor, const QString &imagenUrl,
                          const QString &contenido);
    /// The same, awaitable (tests).
    QCoro::Task<> saveFlow(QString titulo, QString autor, QString imagenUrl, QString contenido);
    /// Whether the inputs (as typed now) or the publication time differ from how the page opened.
    Q_INVOKABLE [[nodiscard]] bool hasChanges(const QString &titulo, const QString &autor,
                                              const QString &imagenUrl, const QString &contenido) const;
    /// A back request, with the inputs as typed now: true keeps the page while the user is asked
    /// whether to discard the changes; false lets it close (nothing changed).
    Q_INVOKABLE bool handleBack(const QString &titulo, const QString &autor, const QString &imagenUrl,
                                const QString &contenido);

Q_SIGNALS:
    void noticiaChanged();
    void publicacionChanged();
    void savingChanged();

private:
    void setSaving(bool saving);

    QVariant m_noticiaValue;
    /// The post given, or none for a new post.
    std::optional<QJsonObject> m_noticia;
    QDateTime m_created;
    QDateTime m_publicadoAt;
    /// The publication time the page opened with.
    QDateTime m_initialPublicadoAt;
    QString m_initialTitulo;
    QString m_initialAutor;
    QString m_initialImagen;
    QString m_initialContenido;
    bool m_saving = false;
};
