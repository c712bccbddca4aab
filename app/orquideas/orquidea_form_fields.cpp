/*
 * Builds the two fixed tables that lay out the entry form: the step titles, and the fields with
 * their step, keyboard and height. Each table is created on the first call and handed out by
 * reference afterwards. A field's step is an index into the titles, and its key ties it to the
 * form text stored under that key.
 */
#include "orquidea_form_fields.h"

namespace OrquideaFormFields {

namespace {

// Keys are plain ASCII, but labels hold accents and must be decoded as UTF-8; "Género *" would
// come out garbled as Latin-1.
Campo texto(const char *key, const char *label, int step, bool groupStart = false)
{
    return Campo{QString::fromLatin1(key), QString::fromUtf8(label), step, Teclado::Texto, 1, groupStart};
}

// Teclado::Numero only marks the field as numeric for display; which texts pass as numbers is
// decided by key in OrquideaEntryObject::campoError.
Campo numero(const char *key, const char *label, int step, bool groupStart = false)
{
    return Campo{QString::fromLatin1(key), QString::fromUtf8(label), step, Teclado::Numero, 1, groupStart};
}

} // namespace

const QStringList &stepTitles()
{
    // A title's position is its step number, so "Medidas y extra" is step 3, and the list must
    // stay stepCount long.
    static const QStringList titles{
        QStringLiteral("Identificación"),  QStringLiteral("Premios"),
        QStringLiteral("Inflorescencia"),  QStringLiteral("Medidas y extra"),
        QStringLiteral("Propietario y comentarios"),
    };
    return titles;
}

const QList<Campo> &campos()
{
    // No field names step 1, which holds the award rows. "comentarios" is written out in full
    // because the helpers fix the height at one line and it needs four.
    static const QList<Campo> all{
        texto("numero_registro", "Numero de registro", 0),
        texto("genero", "Género *", 0),
        texto("especie", "Especie", 0),
        texto("variedad", "Variedad", 0),
        texto("clon", "Clon", 0),
        numero("cant_inflorescencias", "Cantidad de inflorescencias", 2),
        numero("long_inflorescencia_cm", "Longitud inflorescencia (cm)", 2),
        numero("cant_flores_abiertas", "Cantidad de flores abiertas", 2),
        numero("cant_botones", "Cantidad de botones", 2),
        numero("envergadura_mm", "Envergadura (mm)", 3),
        numero("altura_mm", "Altura (mm)", 3),
        numero("ancho_sepalo_dorsal_mm", "Ancho sépalo dorsal (mm)", 3, true),
        numero("largo_sepalo_dorsal_mm", "Largo sépalo dorsal (mm)", 3),
        numero("ancho_petalos_laterales_mm", "Ancho pétalos laterales (mm)", 3, true),
        numero("largo_petalos_laterales_mm", "Largo pétalos laterales (mm)", 3),
        numero("ancho_labelo_mm", "Ancho labelo (mm)", 3, true),
        numero("largo_labelo_mm", "Largo labelo (mm)", 3),
        texto("sustancia", "Sustancia (ej: firme)", 3, true),
        texto("colores_dominantes", "Colores dominantes (ej: morado y blanco)", 3),
        texto("propietario_nombre", "Nombre propietario", 4),
        texto("propietario_direccion", "Dirección propietario", 4),
        Campo{QStringLiteral("comentarios"), QStringLiteral("Comentarios (flor/planta/premio)"), 4, Teclado::Texto,
              4, false},
    };
    return all;
}

} // namespace OrquideaFormFields
