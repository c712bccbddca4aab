#pragma once

#include <QString>

#include <optional>

/// One award row of the entry form, as the user left it: the chosen kind (none until one is chosen,
/// or a loaded kind that is none of the four), the score and the comment as typed.
struct PremioEntry
{
    std::optional<QString> premio;
    QString puntaje;
    QString comentarios;

    friend bool operator==(const PremioEntry &, const PremioEntry &) = default;
};
