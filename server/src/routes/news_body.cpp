/*
 * Builds one HTML string out of plain author, image and paragraph texts, passing each through
 * escape_html before it is set between tags, so that characters in the input can't open a tag or
 * end the src attribute.
 */
#include "routes/news_body.h"

namespace zefa {

std::string escape_html(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::string build_news_body(std::string_view author, std::string_view image_url,
                            const std::vector<std::string> &paragraphs)
{
    std::vector<std::string> blocks;
    if (!author.empty())
        blocks.push_back("<p><em>Por " + escape_html(author) + "</em></p>");
    if (!image_url.empty()) {
        blocks.push_back("<p><img src=\"" + escape_html(image_url) + "\" alt=\"Imagen de noticia\" /></p>");
    }
    for (const auto &paragraph : paragraphs) {
        // Escaping has to come before the line feeds are replaced: the other way round, the angle
        // brackets of the inserted br tags would be escaped too and the reader would see them as
        // text.
        std::string html = escape_html(paragraph);
        for (auto pos = html.find('\n'); pos != std::string::npos; pos = html.find('\n', pos)) {
            html.replace(pos, 1, "<br>");
        }
        blocks.push_back("<p>" + html + "</p>");
    }
    std::string body;
    for (const auto &block : blocks) {
        if (!body.empty())
            body += '\n';
        body += block;
    }
    return body;
}

} // namespace zefa
