/*
 * Orders, groups and counts entries for the documents and builds their file names. Text keys go
 * through foldKey, which makes accents and case irrelevant, and the genus groups and prize lists
 * start from the order of porNumero. ordenPremios fixes the order of the prizes for both
 * resultados and totales, so the two agree.
 */
#include "documento_rules.h"

#include "records/json_text.h"
#include "records/orquidea_record.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace DocumentoRules {

QString foldKey(const QString &text)
{
    // Compatibility decomposition splits a letter from its accent, so dropping the marks leaves
    // the base letter: "Género" becomes "genero", and "ñ" becomes "n". It also unifies variant
    // forms, such as "²" and "2".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing) {
            continue;
        }
        folded.append(c);
    }
    return folded.toCaseFolded();
}

namespace {

/// The next run of digits or of other characters from `pos`.
QStringView run(QStringView text, qsizetype &pos)
{
    // pos must lie inside the text, since the character there decides the kind of run. At least
    // that one is taken, so the loop in compareNumero moves on.
    const qsizetype start = pos;
    const bool digits = text[pos].isDigit();
    while (pos < text.size() && text[pos].isDigit() == digits) {
        ++pos;
    }
    return text.mid(start, pos - start);
}

int compareDigits(QStringView a, QStringView b)
{
    // With leading zeros gone, the longer run is the larger number, so nothing is converted and
    // long runs cannot overflow: "010" against "9" compares sizes 2 and 1. The last digit stays,
    // so "000" becomes "0".
    while (a.size() > 1 && a.front() == QLatin1Char('0')) {
        a = a.mid(1);
    }
    while (b.size() > 1 && b.front() == QLatin1Char('0')) {
        b = b.mid(1);
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int compareNumero(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty()) {
        // Empty numbers go last: an empty a gives 1 - 0 = 1, and two empty ones give 0.
        return int(a.isEmpty()) - int(b.isEmpty());
    }
    const QString fa = foldKey(a);
    const QString fb = foldKey(b);
    qsizetype pa = 0;
    qsizetype pb = 0;
    while (pa < fa.size() && pb < fb.size()) {
        const bool da = fa[pa].isDigit();
        const bool db = fb[pb].isDigit();
        // Where the kinds differ, digits come first: "12" goes before "A1".
        if (da != db) {
            return da ? -1 : 1;
        }
        const QStringView ra = run(fa, pa);
        const QStringView rb = run(fb, pb);
        const int order = da ? compareDigits(ra, rb) : sign(ra.compare(rb));
        if (order != 0) {
            return order;
        }
    }
    if (pa < fa.size() || pb < fb.size()) {
        return pa < fa.size() ? 1 : -1;
    }
    // Texts equal run by run, such as "A7" and "a07", are still told apart by their raw
    // characters, so 0 means identical texts.
    return sign(a.compare(b));
}

namespace {

bool antesPorNumero(const Inscripcion &a, const Inscripcion &b)
{
    const int order = compareNumero(a.numero, b.numero);
    return order != 0 ? order < 0 : a.id < b.id;
}

} // namespace

QList<Inscripcion> porNumero(QList<Inscripcion> inscripciones)
{
    std::stable_sort(inscripciones.begin(), inscripciones.end(), antesPorNumero);
    return inscripciones;
}

QString sinGenero()
{
    return QStringLiteral("Sin género");
}

QList<GrupoGenero> porGenero(const QList<Inscripcion> &inscripciones)
{
    QList<GrupoGenero> grupos;
    QHash<QString, qsizetype> indexByKey;
    // Walking in number order keeps each group sorted, and a group takes its heading from its
    // first entry: a later "cattleya" joins "Cattleya" without changing it.
    for (const Inscripcion &inscripcion : porNumero(inscripciones)) {
        const QString key = foldKey(inscripcion.genero);
        auto it = indexByKey.constFind(key);
        if (it == indexByKey.cend()) {
            it = indexByKey.insert(key, grupos.size());
            grupos.append({inscripcion.genero.isEmpty() ? sinGenero() : inscripcion.genero, {}});
        }
        grupos[*it].inscripciones.append(inscripcion);
    }
    std::stable_sort(grupos.begin(), grupos.end(), [](const GrupoGenero &a, const GrupoGenero &b) {
        // front() needs no check, since a group is created together with its first entry. The
        // entry's genus is tested, not the heading, so a genus spelled like the substitute heading
        // is not taken for a missing one.
        const bool aSin = a.inscripciones.front().genero.isEmpty();
        const bool bSin = b.inscripciones.front().genero.isEmpty();
        if (aSin != bSin) {
            return bSin;
        }
        return foldKey(a.genero) < foldKey(b.genero);
    });
    return grupos;
}

QStringList ordenPremios(const QList<Inscripcion> &inscripciones)
{
    QStringList otros;
    for (const Inscripcion &inscripcion : inscripciones) {
        for (const PremioInscripcion &premio : inscripcion.premios) {
            // Names are compared exactly here, so two spellings of a prize stay two prizes;
            // folding only affects the sorting.
            if (!premio.premio.isEmpty() && !OrquideaRecord::premioKinds().contains(premio.premio)
                && !otros.contains(premio.premio)) {
                otros.append(premio.premio);
            }
        }
    }
    std::stable_sort(otros.begin(), otros.end(),
                     [](const QString &a, const QString &b) { return foldKey(a) < foldKey(b); });
    return OrquideaRecord::premioKinds() + otros;
}

QList<GrupoPremio> resultados(const QList<Inscripcion> &inscripciones)
{
    QList<GrupoPremio> grupos;
    const QList<Inscripcion> ordenadas = porNumero(inscripciones);
    for (const QString &kind : ordenPremios(inscripciones)) {
        GrupoPremio grupo{kind, {}};
        for (const Inscripcion &inscripcion : ordenadas) {
            for (const PremioInscripcion &premio : inscripcion.premios) {
                if (premio.premio == kind) {
                    grupo.ganadores.append({inscripcion, premio});
                }
            }
        }
        // Stable: equal scores keep the registration order.
        std::stable_sort(grupo.ganadores.begin(), grupo.ganadores.end(), [](const Ganador &a, const Ganador &b) {
            // A winner without a score goes after those with one, even after a score of 0, with
            // which value_or alone would tie it.
            if (a.premio.puntaje.has_value() != b.premio.puntaje.has_value()) {
                return a.premio.puntaje.has_value();
            }
            return a.premio.puntaje.value_or(0) > b.premio.puntaje.value_or(0);
        });
        if (!grupo.ganadores.isEmpty()) {
            grupos.append(grupo);
        }
    }
    return grupos;
}

Totales totales(const QList<Inscripcion> &inscripciones)
{
    Totales result;
    result.inscripciones = int(inscripciones.size());
    const QStringList orden = ordenPremios(inscripciones);
    QList<int> counts(orden.size(), 0);
    for (const Inscripcion &inscripcion : inscripciones) {
        bool premiada = false;
        for (const PremioInscripcion &premio : inscripcion.premios) {
            const qsizetype index = orden.indexOf(premio.premio);
            if (index >= 0) {
                ++counts[index];
                premiada = true;
            }
        }
        // An entry counts once here however many prizes it has: two listed prizes raise the counts
        // by 2 and premiadas by 1.
        result.premiadas += premiada ? 1 : 0;
    }
    for (qsizetype i = 0; i < orden.size(); ++i) {
        result.premiosPorTipo.append({orden[i], counts[i]});
    }
    return result;
}

QString puntajeText(const std::optional<double> &puntaje)
{
    return puntaje ? JsonText::numberText(*puntaje) : QString();
}

QString fechaIso(const QString &fecha)
{
    const QString trimmed = fecha.trimmed();
    // The first ten characters of "2026-03-14T20:00:00Z" are its date, taken as written without a
    // time zone shift. Text that neither attempt can read comes back trimmed.
    QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (!date.isValid()) {
        date = QDateTime::fromString(trimmed, Qt::ISODate).date();
    }
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : trimmed;
}

namespace {

QString slug(const QString &text)
{
    QString result;
    bool dash = false;
    for (const QChar c : foldKey(text)) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            // The dash is only remembered and written before the next kept character, so none
            // stands at either end and runs collapse: "Expo -- Primavera!" gives "expo-primavera".
            if (dash && !result.isEmpty()) {
                result.append(QLatin1Char('-'));
            }
            dash = false;
            result.append(c);
        } else {
            dash = true;
        }
    }
    return result;
}

} // namespace

QString nombreArchivo(const QString &documento, const EventoDocumento &evento, const QString &extension)
{
    QString nombre = slug(evento.nombre);
    const QString iso = fechaIso(evento.fecha);
    // A date that could not be read can yield no year: "14/03/2026" starts with "14/0", which
    // converts to 0.
    const QString year = iso.size() >= 4 && iso.left(4).toInt() > 0 ? iso.left(4) : QString();
    if (!year.isEmpty() && !nombre.contains(year)) {
        nombre += (nombre.isEmpty() ? QString() : QStringLiteral("-")) + year;
    }
    if (nombre.isEmpty()) {
        nombre = QStringLiteral("evento-%1").arg(evento.id);
    }
    return documento + QLatin1Char('-') + nombre + QLatin1Char('.') + extension;
}

} // namespace DocumentoRules
