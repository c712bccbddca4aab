#pragma once

#include <QString>

#include <optional>

/// The small HTML convention of a news post's body: the writer used by the news editor, and the readers
/// the news list and the editor use to take the author, the first image and the text back out of any
/// body the server holds.
namespace NoticiaBody {

/// Replaces & < > " ' by their character references (the ampersand first); nothing else is touched.
[[nodiscard]] QString escapeHtml(const QString &text);

/// Undoes the five references escapeHtml writes ("&amp;" last); other references stay as they are.
[[nodiscard]] QString decodeReferences(const QString &text);

/// The body for the editor's three inputs: an author block and an image block when their inputs are not
/// blank, then one paragraph per content paragraph (paragraphs are separated by blank lines; single
/// line feeds become "<br>"), all joined by "\n".
[[nodiscard]] QString buildBodyHtml(const QString &autor, const QString &imagenUrl, const QString &contenido);

/// Which of the two readings of the author block is wanted.
enum class AutorUse {
    /// For display: tags removed, white space folded; a blank author is none.
    Display,
    /// For the editor's author input: trimmed and decoded, possibly empty.
    Editing,
};

/// The author of the first "<p><em>Por …</em></p>" block, or none when there is no such block.
[[nodiscard]] std::optional<QString> extractAutor(const QString &body, AutorUse use);

/// The quoted src of the first image tag anywhere in the body, decoded and untrimmed, or none.
[[nodiscard]] std::optional<QString> extractFirstImageUrl(const QString &body);

/// The text without tags, its white space folded to single spaces, trimmed and decoded.
[[nodiscard]] QString stripHtml(const QString &text);

/// The content without the author and image blocks, as one line of words.
[[nodiscard]] QString extractPreviewContent(const QString &body);

/// The content without the author and image blocks, with its paragraphs separated by one blank line and
/// its line breaks kept: what the editor's content input shows.
[[nodiscard]] QString extractPlainContent(const QString &body);

} // namespace NoticiaBody
