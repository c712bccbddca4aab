/*
 * Turns request data into checked values and results into JSON answers. The readers pull a JSON
 * body, a session token or an identifier out of a Request; malformed bodies and identifiers end in
 * an ApiError with a status and a Spanish sentence, while a missing token or an absent optional
 * identifier comes back as nullopt. Identifiers from the query and from the path go through the
 * same parse_positive_id, so both follow one set of rules. Nothing is kept between calls.
 */
#include "http/http_support.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zefa {

namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values, so each char is taken as unsigned char before
    // the call.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim_view(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool is_json_content_type(std::string_view value)
{
    // Parameters are cut off before the comparison: "Application/JSON; charset=utf-8" becomes
    // "application/json". Without a ';' find gives npos and substr keeps the whole value.
    const std::string type = lower(trim_view(value.substr(0, value.find(';'))));
    return type == "application/json";
}

} // namespace

void reply_json(Response &res, const Json &body, int status)
{
    res.status = status;
    // dump would throw on a string that is not valid UTF-8; the replace handler writes U+FFFD in
    // its place, so the answer can still be sent.
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), std::string(kJsonContentType));
}

void reply_error(Response &res, int status, std::string_view message)
{
    reply_json(res, Json{{"error", message}}, status);
}

std::string message_for_status(int status)
{
    switch (status) {
    case 400:
        return "La solicitud no se pudo interpretar.";
    case 404:
        return "No se encontró el recurso solicitado.";
    case 405:
        return "Método no permitido para esta dirección.";
    case 413:
        return "La solicitud supera el tamaño máximo permitido.";
    case 414:
        return "La dirección solicitada es demasiado larga.";
    case 408:
        return "La solicitud tardó demasiado en llegar. Intenta nuevamente.";
    case 415:
        return "El servidor no acepta cuerpos comprimidos (Content-Encoding); envíalos sin comprimir.";
    case 416:
        return "El rango solicitado no está disponible.";
    case 431:
        return "Las cabeceras de la solicitud son demasiado grandes.";
    case 501:
        return "El servidor no admite esa codificación de transferencia.";
    case 503:
        return "El servidor está ocupado. Intenta nuevamente en unos segundos.";
    case 507:
        return "No hay espacio suficiente en el servidor para guardar los datos. Avisa al administrador del "
               "sitio.";
    default:
        break;
    }
    // Statuses without a sentence of their own land here: 502 gets the general server message, 409
    // the last one with its number in it.
    if (status >= 500)
        return "Error interno del servidor. Intenta nuevamente en unos minutos.";
    return "La solicitud no pudo completarse (HTTP " + std::to_string(status) + ").";
}

Json parse_json_body(const Request &req)
{
    // Size and type are settled before the parser runs. A body of exactly 1,048,576 bytes passes;
    // one byte more gives 413.
    if (req.body.size() > kMaxJsonBodyBytes) {
        throw ApiError(413, "El cuerpo de la solicitud supera el máximo de 1 MB.");
    }
    if (!is_json_content_type(req.get_header_value("Content-Type"))) {
        throw ApiError(415, "El cuerpo de la solicitud debe enviarse como application/json.");
    }
    // With exceptions turned off, the parser returns a discarded value for bad text, an empty body
    // included, and the next check turns that into a 400.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) {
        throw ApiError(400, "El cuerpo de la solicitud no es JSON bien formado.");
    }
    // Valid JSON such as [1,2] or 7 stops here, so callers can look up keys without testing the
    // type first.
    if (!body.is_object()) {
        throw ApiError(400, "El cuerpo de la solicitud debe ser un objeto JSON.");
    }
    return body;
}

std::optional<std::string> request_token(const Request &req)
{
    const std::string authorization(trim_view(req.get_header_value("Authorization")));
    constexpr std::string_view kBearer = "bearer ";
    // A lone "Bearer" or another scheme such as Basic does not end the search: it falls through to
    // X-Auth-Token.
    if (authorization.size() > kBearer.size() && lower(authorization.substr(0, kBearer.size())) == kBearer) {
        const std::string_view token = trim_view(std::string_view(authorization).substr(kBearer.size()));
        if (!token.empty())
            return std::string(token);
    }
    const std::string header(trim_view(req.get_header_value("X-Auth-Token")));
    if (!header.empty())
        return header;
    return std::nullopt;
}

std::optional<std::int64_t> parse_positive_id(std::string_view text)
{
    // The largest 18-digit number, 999999999999999999, fits in std::int64_t, so a text of accepted
    // length cannot overflow.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading minus and stops at the first non-digit, hence three tests: "+5"
    // fails on ec, "12a" on end, "-5" and "0" on the value.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> query_id(const Request &req, std::string_view name)
{
    const std::string key(name);
    if (!req.has_param(key))
        return std::nullopt;
    const std::string value(trim_view(req.get_param_value(key)));
    // A parameter that is present but empty counts as malformed, not absent, and is refused below.
    if (const auto id = parse_positive_id(value))
        return id;
    throw ApiError(400, "El parámetro \"" + key + "\" debe ser un número entero positivo.");
}

std::int64_t required_query_id(const Request &req, std::string_view name)
{
    if (const auto id = query_id(req, name))
        return *id;
    throw ApiError(400, "Falta el parámetro \"" + std::string(name) + "\".");
}

std::int64_t path_id(const Request &req)
{
    // matches[0] is the whole path, so the identifier is in [1]. A bad one gives 404 rather than
    // 400, since it is part of the address.
    if (req.matches.size() > 1) {
        if (const auto id = parse_positive_id(req.matches[1]))
            return *id;
    }
    throw ApiError(404, "No se encontró el recurso solicitado.");
}

} // namespace zefa
