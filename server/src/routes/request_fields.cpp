/*
 * Reads single members out of parsed JSON and either returns a checked C++ or JSON value or throws
 * ApiError 400. The public functions look a member up, test its type, then its range, length or
 * characters, and the first failed test ends the call through refuse_field. Absent and null
 * members are treated alike: the require functions refuse both, while optional_text and
 * entry_value read them as no value. The functions keep no state between calls, so a caller may
 * check members in whichever order it likes.
 */
#include "routes/request_fields.h"

#include <cmath>
#include <regex>

namespace zefa {

namespace {

constexpr std::string_view kWhitespace = " \t\r\n\f\v";

std::string quoted(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

// Takes the problem without its final period, which is added here: "clon" with "debe ser un texto"
// gives: El campo "clon" debe ser un texto. Since it never returns, callers can use the value
// right after their check without an else branch.
[[noreturn]] void refuse_field(std::string_view key, std::string_view problem)
{
    throw ApiError(400, "El campo " + quoted(key) + " " + std::string(problem) + ".");
}

const Json *member(const Json &body, std::string_view key)
{
    const auto it = body.find(key);
    return it == body.end() ? nullptr : &*it;
}

// The result refers to the string inside the body, so it is valid only while the body lives
// unchanged.
const std::string &text_member(const Json &body, std::string_view key)
{
    const Json *value = member(body, key);
    if (!value || value->is_null())
        refuse_field(key, "es obligatorio");
    if (!value->is_string())
        refuse_field(key, "debe ser un texto");
    return value->get_ref<const std::string &>();
}

void check_length(std::string_view key, std::string_view text, std::size_t max_length)
{
    if (text.size() > max_length) {
        refuse_field(key, "supera el máximo de " + std::to_string(max_length) + " caracteres");
    }
}

void check_characters(std::string_view key, std::string_view text, Lines lines)
{
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up, which make up accented letters in UTF-8, would be
        // negative where char is signed and be refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F)
            continue;
        if (lines == Lines::Multiple && (c == '\n' || c == '\r' || c == '\t'))
            continue;
        refuse_field(key, lines == Lines::Single
                              ? "no puede contener saltos de línea ni caracteres de control"
                              : "no puede contener caracteres de control");
    }
}

// Accepts a float with no fraction, so 3.0 counts as whole and 3.5 does not. The 9e15 bound lies
// just under 2^53, where doubles still hold each whole number exactly, and it also keeps the cast
// in as_integer within range.
bool is_integral(const Json &value)
{
    if (value.is_number_integer())
        return true;
    if (!value.is_number_float())
        return false;
    const double number = value.get<double>();
    return std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9e15;
}

// Call only after is_integral has returned true, as the last cast relies on its bound. The
// unsigned case is tested first because is_number_integer is true for unsigned values as well; one
// above INT64_MAX is held at INT64_MAX instead of wrapping to a negative, so an upper limit such
// as 100 still refuses it.
std::int64_t as_integer(const Json &value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return static_cast<std::int64_t>(value.get<double>());
}

// The month must already be within 1 to 12, since it indexes the table. By the leap rule 2000 and
// 2024 have 29 days in February, 1900 has 28.
int days_in_month(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

Json count_value(const Json &value, std::string_view key)
{
    if (!is_integral(value))
        refuse_field(key, "debe ser un número entero o null");
    const std::int64_t number = as_integer(value);
    if (number < 0 || number > 1000000)
        refuse_field(key, "debe estar entre 0 y 1000000");
    return number;
}

Json measure_value(const Json &value, std::string_view key)
{
    if (!value.is_number())
        refuse_field(key, "debe ser un número o null");
    // Whole JSON numbers are widened here, so 12 is returned as the decimal 12.0. Both 0 and
    // 1000000 are accepted.
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < 0 || number > 1e6) {
        refuse_field(key, "debe estar entre 0 y 1000000");
    }
    return number;
}

} // namespace

std::string trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kWhitespace);
    return std::string(text.substr(first, last - first + 1));
}

std::int64_t require_id(const Json &body, std::string_view key)
{
    const Json *value = member(body, key);
    if (!value || value->is_null())
        refuse_field(key, "es obligatorio");
    if (!is_integral(*value) || as_integer(*value) <= 0) {
        refuse_field(key, "debe ser un número entero positivo");
    }
    return as_integer(*value);
}

std::string require_text(const Json &body, std::string_view key, std::size_t max_length, Lines lines)
{
    // Trimming first means that surrounding blanks neither count towards the length nor get a line
    // feed at the end refused in a single-line text.
    std::string text = trim(text_member(body, key));
    if (text.empty())
        refuse_field(key, "no puede estar vacío");
    check_length(key, text, max_length);
    check_characters(key, text, lines);
    return text;
}

std::optional<std::string> optional_text(const Json &body, std::string_view key, std::size_t max_length,
                                         Lines lines)
{
    const Json *value = member(body, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        refuse_field(key, "debe ser un texto o null");
    std::string text = trim(value->get_ref<const std::string &>());
    if (text.empty())
        return std::nullopt;
    check_length(key, text, max_length);
    check_characters(key, text, lines);
    return text;
}

std::string require_raw_text(const Json &body, std::string_view key, std::size_t max_length)
{
    const std::string &text = text_member(body, key);
    check_length(key, text, max_length);
    return text;
}

std::string require_line(const Json &body, std::string_view key, std::size_t max_length, Lines lines)
{
    // Nothing is trimmed here, so a line feed at the very end is refused under Lines::Single,
    // unlike in require_text.
    std::string text = require_raw_text(body, key, max_length);
    check_characters(key, text, lines);
    return text;
}

// The pattern fixes the layout and the numbers are checked afterwards: "2024-02-29T23:59" passes,
// while "2023-02-29" matches the pattern but fails on the day. Each group holds two or four
// digits, so stoi can't throw.
bool is_valid_date_text(std::string_view text)
{
    static const std::regex kPattern(R"((\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?)");
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(text.begin(), text.end(), m, kPattern))
        return false;
    const int year = std::stoi(m[1].str());
    const int month = std::stoi(m[2].str());
    const int day = std::stoi(m[3].str());
    // The month tests must stay ahead of days_in_month, which the short-circuit then calls only
    // with a valid month.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return false;
    if (!m[4].matched)
        return true;
    const bool time_ok = std::stoi(m[4].str()) < 24 && std::stoi(m[5].str()) < 60;
    return time_ok && (!m[6].matched || std::stoi(m[6].str()) < 60);
}

std::string require_date(const Json &body, std::string_view key)
{
    std::string text = trim(text_member(body, key));
    if (!is_valid_date_text(text)) {
        refuse_field(key, "debe ser una fecha real con el formato AAAA-MM-DD (y opcionalmente HH:MM:SS)");
    }
    return text;
}

bool require_flag(const Json &body, std::string_view key)
{
    const Json *value = member(body, key);
    if (!value || value->is_null())
        refuse_field(key, "es obligatorio");
    if (value->is_boolean())
        return value->get<bool>();
    if (is_integral(*value) && (as_integer(*value) == 0 || as_integer(*value) == 1)) {
        return as_integer(*value) == 1;
    }
    refuse_field(key, "debe ser true o false");
}

const Json &require_array(const Json &body, std::string_view key, std::size_t max_items)
{
    const Json *value = member(body, key);
    if (!value || value->is_null())
        refuse_field(key, "es obligatorio");
    if (!value->is_array())
        refuse_field(key, "debe ser una lista");
    if (value->size() > max_items) {
        refuse_field(key, "admite como máximo " + std::to_string(max_items) + " elementos");
    }
    return *value;
}

const Json &require_object(const Json &body, std::string_view key)
{
    const Json *value = member(body, key);
    if (!value || value->is_null())
        refuse_field(key, "es obligatorio");
    if (!value->is_object())
        refuse_field(key, "debe ser un objeto");
    return *value;
}

std::string require_email(const Json &body, std::string_view key)
{
    std::string email = require_text(body, key, 254);
    // Asks for exactly one @ with something on both sides and no whitespace, so "a@b" passes
    // without a dot in the domain.
    static const std::regex kShape(R"([^\s@]+@[^\s@]+)");
    if (!std::regex_match(email, kShape)) {
        refuse_field(key, "debe ser una dirección de correo como nombre@dominio");
    }
    return email;
}

Json entry_value(const Json &entry, const EntryField &field)
{
    const Json *value = member(entry, field.key);
    if (!value || value->is_null())
        return nullptr;
    switch (field.kind) {
    case FieldKind::Count:
        return count_value(*value, field.key);
    case FieldKind::Measure:
        return measure_value(*value, field.key);
    case FieldKind::Text:
        break;
    }
    // Only texts get here, the numeric kinds having returned above. A text that is blank after
    // trimming becomes null, the same as an absent one.
    const auto text =
        optional_text(entry, field.key, field.max_length, field.multiline ? Lines::Multiple : Lines::Single);
    return text ? Json(*text) : Json(nullptr);
}

Premio require_premio(const Json &item, std::size_t position)
{
    const std::string where = "premios[" + std::to_string(position) + "]";
    if (!item.is_object()) {
        throw ApiError(400, "El elemento " + where +
                                " debe ser un objeto con \"premio\", \"puntaje\" y \"comentarios\".");
    }
    // The checks inside name only the member, which would not tell one award from another in the
    // list. The catch keeps the status and adds the place, so a bad score at position 2 ends in
    // "(en premios[2])".
    try {
        Premio premio{require_text(item, "premio", 100), std::nullopt,
                      optional_text(item, "comentarios", 2000, Lines::Multiple)};
        // The score stays empty when absent or null, and 0 is a real score distinct from that. A
        // value of 95.0 is stored as 95.
        const Json *score = member(item, "puntaje");
        if (score && !score->is_null()) {
            if (!is_integral(*score) || as_integer(*score) < 0 || as_integer(*score) > 100) {
                refuse_field("puntaje", "debe ser un número entero de 0 a 100 o null");
            }
            premio.puntaje = as_integer(*score);
        }
        return premio;
    } catch (const ApiError &error) {
        throw ApiError(error.status(), std::string(error.what()) + " (en " + where + ")");
    }
}

} // namespace zefa
