/*
 * Writes a news body as HTML blocks and reads the author, image and text back with regular
 * expressions rather than an HTML parser. The writer escapes its inputs; the readers decode
 * references last, after any tag removal, so an escaped "&lt;b&gt;" is not mistaken for a tag.
 * Both content readers start from contentOnly and differ in what they do with paragraph ends and
 * white space. Each pattern is compiled on first use and then reused.
 */
#include "noticia_body.h"

#include <QRegularExpression>
#include <QStringList>

namespace NoticiaBody {

namespace {

// "\s" follows Unicode white space, as QString::trimmed() does, so a paragraph or author made only of
// no-break spaces counts as blank everywhere.
QRegularExpression pattern(const char *source, QRegularExpression::PatternOptions options = {})
{
    return QRegularExpression(QString::fromLatin1(source),
                              options | QRegularExpression::UseUnicodePropertiesOption);
}

// The white space run may itself hold line feeds, so "a\n\n\nb" is cut once into "a" and "b", with
// no empty piece between them.
const QRegularExpression &paragraphBreak()
{
    static const QRegularExpression re = pattern("\\n\\s*\\n");
    return re;
}

// The dot does not cross a line feed here, unlike in autorBlocks, so a captured name is a single
// line. The lazy capture leaves trailing spaces to the "\s*" after it.
const QRegularExpression &autorBlock()
{
    static const QRegularExpression re =
        pattern("<p>\\s*<em>\\s*Por\\s+(.+?)\\s*</em>\\s*</p>", QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &autorBlocks()
{
    static const QRegularExpression re =
        pattern("<p>\\s*<em>\\s*Por.+?</em>\\s*</p>",
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Runs from the image tag to the first "</p>", so a caption in the same paragraph is removed with
// the image.
const QRegularExpression &imageParagraphs()
{
    static const QRegularExpression re =
        pattern("<p>\\s*<img.+?</p>",
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// "[^>]*" keeps the search for src inside one tag.
const QRegularExpression &imageSource()
{
    static const QRegularExpression re =
        pattern("<img[^>]*src=[\"']([^\"']+)[\"']", QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &lineBreak()
{
    static const QRegularExpression re = pattern("<br\\s*/?>", QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &paragraphJoint()
{
    static const QRegularExpression re = pattern("</p>\\s*<p>", QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &anyTag()
{
    static const QRegularExpression re = pattern("<[^>]*>");
    return re;
}

const QRegularExpression &whiteSpaceRun()
{
    static const QRegularExpression re = pattern("\\s+");
    return re;
}

// The body without its author blocks and image paragraphs, with "<br>" turned into line feeds.
QString contentOnly(const QString &body)
{
    QString text = body;
    // Both patterns rely on the tags, so these removals must come before the callers strip them.
    // The same holds for "<br>", which would otherwise vanish without leaving a line feed.
    text.remove(autorBlocks());
    text.remove(imageParagraphs());
    text.replace(lineBreak(), QStringLiteral("\n"));
    return text;
}

} // namespace

QString escapeHtml(const QString &text)
{
    QString out = text;
    // Done later, this would escape the ampersands of the references just written and turn "<"
    // into "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

QString decodeReferences(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // Done last so that nothing is decoded twice: "&amp;lt;" becomes "&lt;", not "<".
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

QString buildBodyHtml(const QString &autor, const QString &imagenUrl, const QString &contenido)
{
    QStringList blocks;
    const QString autorText = autor.trimmed();
    if (!autorText.isEmpty()) {
        blocks.append(QStringLiteral("<p><em>Por ") + escapeHtml(autorText) + QStringLiteral("</em></p>"));
    }
    const QString imagen = imagenUrl.trimmed();
    if (!imagen.isEmpty()) {
        blocks.append(QStringLiteral("<p><img src=\"") + escapeHtml(imagen) +
                      QStringLiteral("\" alt=\"Imagen de noticia\" /></p>"));
    }
    const QStringList pieces = contenido.split(paragraphBreak());
    for (const QString &piece : pieces) {
        const QString paragraph = piece.trimmed();
        if (paragraph.isEmpty()) {
            continue;
        }
        QString html = escapeHtml(paragraph);
        // The breaks go in after escaping, or they would be escaped themselves. "a\nb" becomes
        // "<p>a<br>b</p>".
        html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        blocks.append(QStringLiteral("<p>") + html + QStringLiteral("</p>"));
    }
    return blocks.join(QLatin1Char('\n'));
}

std::optional<QString> extractAutor(const QString &body, AutorUse use)
{
    const QRegularExpressionMatch match = autorBlock().match(body);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The pattern needs at least one captured character, which can be a space when no name follows
    // "Por"; trimming makes that an empty name.
    const QString captured = match.captured(1).trimmed();
    if (use == AutorUse::Editing) {
        return decodeReferences(captured);
    }
    if (captured.isEmpty()) {
        return std::nullopt;
    }
    return stripHtml(captured);
}

std::optional<QString> extractFirstImageUrl(const QString &body)
{
    const QRegularExpressionMatch match = imageSource().match(body);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return decodeReferences(match.captured(1));
}

QString stripHtml(const QString &text)
{
    QString out = text;
    // A space instead of nothing keeps neighbouring words apart: "<p>a</p><p>b</p>" becomes " a  b
    // " and ends as "a b".
    out.replace(anyTag(), QStringLiteral(" "));
    out.replace(whiteSpaceRun(), QStringLiteral(" "));
    return decodeReferences(out.trimmed());
}

QString extractPreviewContent(const QString &body)
{
    return stripHtml(contentOnly(body));
}

QString extractPlainContent(const QString &body)
{
    QString text = contentOnly(body);
    // Must run before the tags are dropped, since these are removed without a space.
    // "<p>a</p><p>b</p>" gives "a\n\nb", which buildBodyHtml splits into the same two paragraphs.
    text.replace(paragraphJoint(), QStringLiteral("\n\n"));
    text.remove(anyTag());
    return decodeReferences(text.trimmed());
}

} // namespace NoticiaBody
