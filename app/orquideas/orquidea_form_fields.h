#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The entry form's steps and its 22 text fields, in the order they are shown.
namespace OrquideaFormFields {

/// What kind of text a field holds, for the on-screen keyboard it asks for.
enum class Teclado { Texto, Numero };

struct Campo
{
    /// The record's key, and the key of the field's text in the form.
    QString key;
    /// The field's label, exactly as shown.
    QString label;
    /// The step (0 to 4) that holds the field.
    int step = 0;
    Teclado teclado = Teclado::Texto;
    /// 1 for a single-line field; more for a multi-line one (Enter inserts a line break there).
    int lines = 1;
    /// A thin divider stands above the field, starting a new group of its step.
    bool groupStart = false;
};

/// How many steps the form has; the last one's button saves.
inline constexpr int stepCount = 5;
/// The step that holds the award rows instead of fields.
inline constexpr int premiosStep = 1;

/// The steps' titles, in order.
[[nodiscard]] const QStringList &stepTitles();

/// Every field, in the order of the steps and, inside a step, top to bottom.
[[nodiscard]] const QList<Campo> &campos();

} // namespace OrquideaFormFields
