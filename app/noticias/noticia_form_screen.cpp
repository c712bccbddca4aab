/*
 * Holds the form's state from setNoticia(), which derives the starting texts from a post, to
 * saveFlow(), which checks the input, builds the HTML body and sends it. The typed texts stay in
 * the view and arrive as arguments; only the publication time is edited in this object. The
 * starting values are kept separately so that hasChanges() can compare against them before a back
 * request. A successful save closes the page through Navigator, while a FriendlyException shows
 * its message and leaves the page open for another try.
 */
#include "noticia_form_screen.h"

#include "api/api.h"
#include "navigation/discard_changes.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "navigation/page_result.h"
#include "navigation/qml_value.h"
#include "noticias/noticia_card_rules.h"
#include "records/fechas.h"
#include "records/json_text.h"
#include "records/noticia_body.h"

#include <QPointer>

#include <optional>

NoticiaFormScreenState::NoticiaFormScreenState(QObject *parent)
    : NoticiaFormScreenState(QDateTime::currentDateTime(), parent)
{}

// Both publication times start from the same moment, so an untouched new post counts as unchanged.
NoticiaFormScreenState::NoticiaFormScreenState(const QDateTime &now, QObject *parent)
    : QObject(parent), m_created(now), m_publicadoAt(now), m_initialPublicadoAt(now)
{}

void NoticiaFormScreenState::setNoticia(const QVariant &noticia)
{
    m_noticiaValue = noticia;
    // A post handed over from QML arrives as a script value.
    const QVariant plain = QmlValue::plain(noticia);
    // An absent value, not an empty object, marks a new post, because editing() tests only for
    // presence.
    m_noticia = plain.isValid() && !plain.isNull()
                    ? std::optional<QJsonObject>(QJsonObject::fromVariantMap(plain.toMap()))
                    : std::nullopt;
    const QJsonObject post = m_noticia.value_or(QJsonObject());
    const QString body = JsonText::toText(post.value(QLatin1String("body_html")));
    m_initialTitulo = JsonText::toText(post.value(QLatin1String("titulo")));
    m_initialAutor = NoticiaBody::extractAutor(body, NoticiaBody::AutorUse::Editing).value_or(QString());
    m_initialImagen = NoticiaBody::extractFirstImageUrl(body).value_or(QString());
    m_initialContenido = NoticiaBody::extractPlainContent(body);
    // editing() reads m_noticia, so this has to come after its assignment. Clearing the post
    // returns the time to the moment of creation, dropping one picked earlier.
    m_publicadoAt = editing()
                        ? Fechas::parseDateTime(JsonText::toText(post.value(QLatin1String("publicado_at"))),
                                                m_created)
                        : m_created;
    // Moves together with the current time; otherwise merely loading a post would make
    // hasChanges() true.
    m_initialPublicadoAt = m_publicadoAt;
    Q_EMIT noticiaChanged();
    Q_EMIT publicacionChanged();
    Q_EMIT savingChanged(); // the save button's label follows the mode
}

QString NoticiaFormScreenState::title() const
{
    return editing() ? QStringLiteral("Editar noticia") : QStringLiteral("Nueva noticia");
}

QString NoticiaFormScreenState::publicacionLabel() const
{
    return Fechas::formatPublicadoAtCorto(m_publicadoAt);
}

QString NoticiaFormScreenState::saveLabel() const
{
    if (m_saving) {
        return QStringLiteral("Guardando...");
    }
    return editing() ? QStringLiteral("Guardar cambios") : QStringLiteral("Publicar noticia");
}

void NoticiaFormScreenState::setPublicacion(int year, int month, int day, int hour, int minute)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, 0);
    // Day 30 of month 2, or hour 24, is rejected here and the earlier time stays.
    if (!date.isValid() || !time.isValid()) {
        return;
    }
    m_publicadoAt = QDateTime(date, time);
    Q_EMIT publicacionChanged();
}

void NoticiaFormScreenState::setSaving(bool saving)
{
    if (saving != m_saving) {
        m_saving = saving;
        Q_EMIT savingChanged();
    }
}

void NoticiaFormScreenState::save(const QString &titulo, const QString &autor, const QString &imagenUrl,
                                  const QString &contenido)
{
    // A QCoro task starts at once and runs on after its Task object is dropped, so the result need
    // not be kept.
    saveFlow(titulo, autor, imagenUrl, contenido);
}

// The texts are taken by value so that the coroutine frame owns them and does not depend on the
// caller's strings after a suspension.
QCoro::Task<> NoticiaFormScreenState::saveFlow(QString titulo, QString autor, QString imagenUrl,
                                               QString contenido)
{
    // Comes before the first suspension, so a second press during a running request sends nothing.
    if (m_saving) {
        co_return;
    }
    const QString title = titulo.trimmed();
    // Trimming the content serves only this test; buildBodyHtml() receives it as typed, whereas
    // the title is sent trimmed.
    if (title.isEmpty() || contenido.trimmed().isEmpty()) {
        Notifier::show(this, QString::fromUtf8("Titulo y contenido son obligatorios"));
        co_return;
    }
    const std::optional<qint64> id =
        editing() ? NoticiaCardRules::idOf(*m_noticia) : std::optional<qint64>(std::nullopt);
    // Without this test, an edited post lacking a usable id would take the create branch below and
    // be published as a new one.
    if (editing() && !id) {
        // The message a failed id check has always shown.
        Notifier::show(this, QString::fromUtf8("Exception: ID de noticia inválido"));
        co_return;
    }
    setSaving(true);
    const QString body = NoticiaBody::buildBodyHtml(autor, imagenUrl, contenido);
    const QString publicado = Fechas::formatPublicadoAt(m_publicadoAt);
    // The page can be deleted while the request is awaited. The pointer then turns null, and it
    // has to be tested before any member is used.
    QPointer<NoticiaFormScreenState> self(this);
    // Carries the message out of the catch block, so that the test of self comes before anything
    // is shown.
    std::optional<QString> failure;
    try {
        if (id) {
            co_await Api::updateNoticia(*id, title, body, publicado);
        } else {
            co_await Api::createNoticia(title, body, publicado);
        }
    } catch (const FriendlyException &e) {
        failure = e.message();
    }
    if (!self) {
        co_return;
    }
    setSaving(false);
    if (failure) {
        Notifier::show(this, *failure);
        co_return;
    }
    // A plain true carries no record, so the opener learns that something was saved but not what.
    Navigator::instance()->close(this, PageResult::savedVariant());
}

bool NoticiaFormScreenState::hasChanges(const QString &titulo, const QString &autor, const QString &imagenUrl,
                                        const QString &contenido) const
{
    // Texts are compared exactly: an added trailing space counts as a change, and typing the
    // original text back does not.
    return titulo != m_initialTitulo || autor != m_initialAutor || imagenUrl != m_initialImagen ||
           contenido != m_initialContenido || m_publicadoAt != m_initialPublicadoAt;
}

bool NoticiaFormScreenState::handleBack(const QString &titulo, const QString &autor, const QString &imagenUrl,
                                        const QString &contenido)
{
    return DiscardChanges::handleBack(this, hasChanges(titulo, autor, imagenUrl, contenido));
}
