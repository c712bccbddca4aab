/*
 * Keeps the texts, names, dates and colours of the demo content in compile-time tables and hands
 * them out as read-only spans. The tables have static storage, so spans, references and string
 * views taken from them stay valid for the whole run. Some are linked by position or address: a
 * taxon's palette number selects a row of the palette table, and a news row points at its own
 * paragraph array. The filler picks rows with a fixed-seed generator, so adding or removing a row
 * can change much more of the generated content than that row.
 */
#include "demo/demo_catalog.h"

#include <array>

namespace zefa::demo {

namespace {

// Rows run in date order, and the filler walks them in that order. Dates must start with the
// four-digit year, because the registration numbers of the entries take their first four
// characters from it. The array size is deduced, so a new row needs no count, but it does raise
// the number of entries and photos. The one empty place is stored as no value.
constexpr std::array kEventos{
    EventoSeed{"Exposición de Orquídeas de Primavera 2023", "2023-03-25", "Jardín Botánico Municipal"},
    EventoSeed{"Muestra Nacional de Cattleyas 2023", "2023-06-17", "Centro Cultural La Estación"},
    EventoSeed{"Feria de Orquídeas del Valle 2023", "2023-10-07", "Plaza de los Artesanos, San Rafael"},
    EventoSeed{"Exposición de Orquídeas de Primavera 2024", "2024-03-23", "Jardín Botánico Municipal"},
    EventoSeed{"Encuentro de Orquideófilos de Montaña 2024", "2024-05-11",
               "Casa de la Cultura de Alto Verde"},
    EventoSeed{"Exposición Internacional de Orquídeas 2024", "2024-09-14", "Recinto Ferial de Velmoria"},
    EventoSeed{"Muestra de Miniaturas y Pleurothallidinae 2024", "2024-11-30", ""},
    EventoSeed{"Exposición de Orquídeas de Primavera 2025", "2025-03-22", "Jardín Botánico Municipal"},
    EventoSeed{"Muestra Nacional de Cattleyas 2025", "2025-06-21", "Centro Cultural La Estación"},
    EventoSeed{"Exposición Internacional de Orquídeas 2025", "2025-09-13", "Recinto Ferial de Velmoria"},
    EventoSeed{"Exposición de Orquídeas de Primavera 2026", "2026-03-21", "Jardín Botánico Municipal"},
};

// Palettes: 0 lavender, 1 white, 2 semi-alba, 3 orange, 4 dark red, 5 pink spotted, 6 green-brown,
// 7 yellow spotted, 8 pink, 9 blue, 10 yellow-green, 11 white spotted.
constexpr std::array kTaxa{
    TaxonSeed{"Cattleya", "trianae", "", "lila y magenta", 0},
    TaxonSeed{"Cattleya", "trianae", "alba", "blanco con garganta amarilla", 1},
    TaxonSeed{"Cattleya", "warscewiczii", "semi-alba", "blanco y magenta", 2},
    TaxonSeed{"Cattleya", "quadricolor", "", "rosado pálido y amarillo", 8},
    TaxonSeed{"Cattleya", "maxima", "", "lila claro con venas oscuras", 0},
    TaxonSeed{"Cattleya", "labiata", "coerulea", "azul lavanda", 9},
    TaxonSeed{"Masdevallia", "veitchiana", "", "naranja intenso", 3},
    TaxonSeed{"Masdevallia", "coccinea", "", "magenta", 8},
    TaxonSeed{"Dracula", "vampira", "", "negro violáceo y blanco", 4},
    TaxonSeed{"Phalaenopsis", "amabilis", "", "blanco puro", 1},
    TaxonSeed{"Phalaenopsis", "schilleriana", "", "rosado con puntos", 5},
    TaxonSeed{"Paphiopedilum", "insigne", "", "verde, marrón y blanco", 6},
    TaxonSeed{"Paphiopedilum", "rothschildianum", "", "crema con rayas marrones", 6},
    TaxonSeed{"Oncidium", "sphacelatum", "", "amarillo con manchas marrones", 7},
    TaxonSeed{"Miltoniopsis", "vexillaria", "", "rosado y blanco", 8},
    TaxonSeed{"Odontoglossum", "crispum", "", "blanco con manchas rojizas", 11},
    TaxonSeed{"Dendrobium", "nobile", "", "blanco y púrpura", 2},
    TaxonSeed{"Lycaste", "skinneri", "", "rosado suave", 8},
    TaxonSeed{"Anguloa", "clowesii", "", "amarillo dorado", 10},
    TaxonSeed{"Vanda", "coerulea", "", "azul con teselado", 9},
    TaxonSeed{"Cymbidium", "lowianum", "", "verde amarillento y rojo", 10},
    TaxonSeed{"Stanhopea", "tigrina", "", "amarillo con manchas granate", 7},
    TaxonSeed{"Coelogyne", "cristata", "", "blanco con quilla amarilla", 1},
    TaxonSeed{"Brassavola", "nodosa", "", "blanco verdoso", 10},
    TaxonSeed{"Epidendrum", "radicans", "", "naranja rojizo", 3},
    TaxonSeed{"Laelia", "anceps", "", "lila rosado", 0},
    TaxonSeed{"Sobralia", "macrantha", "", "púrpura", 0},
    TaxonSeed{"Zygopetalum", "mackayi", "", "verde manchado y labelo violeta", 6},
    TaxonSeed{"Rhyncholaelia", "digbyana", "", "verde claro", 10},
    TaxonSeed{"Phalaenopsis", "", "", "rosado intenso", 5},
    TaxonSeed{"Cattleya", "", "", "lila", 0},
};

// The quoting styles are deliberately mixed, and one name has an apostrophe inside its single
// quotes, so code that strips or escapes quotes meets the awkward cases. The size is written out
// because the element type is: more than 16 names fail to compile, while fewer leave empty views
// at the end, which the filler would turn into null clones.
constexpr std::array<std::string_view, 16> kClones{
    "'Hihimanu'",         "\"Pink Lady\"",   "'Alba'",      "'Mary Fennell'", "Chocolate Drop",
    "'Blue Heaven'",      "\"Sol de Mayo\"", "'Aurora'",    "'Doña Inés'",    "\"Tigre Real\"",
    "'Perla del Valle'",  "Canaima",         "'Fire Bird'", "\"Rubí\"",       "'O'Brien'",
    "'Semi-alba Flamea'",
};

// People, societies and nurseries share one table, since an entry records just a name and an
// address. The row with an empty address makes entries whose address is null. Rows are drawn with
// repetition, so one owner can have several entries in the same exhibition.
constexpr std::array kOwners{
    OwnerSeed{"María Fernanda Ríos", "Calle Los Almendros 14, Velmoria"},
    OwnerSeed{"Jorge Salcedo Peña", "Avenida del Río 220, San Rafael"},
    OwnerSeed{"Lucía Ortega", "Finca El Mirador, vereda La Esperanza"},
    OwnerSeed{"Andrés Beltrán", "Carrera 9 # 45-12, Velmoria"},
    OwnerSeed{"Orquideario Los Andes", "Kilómetro 7 vía a Alto Verde"},
    OwnerSeed{"Beatriz Núñez de Castro", "Pasaje Las Acacias 3, Velmoria"},
    OwnerSeed{"Tomás Villalobos", "Calle Real 88, Alto Verde"},
    OwnerSeed{"Carmen Elisa Duarte", "Urbanización Los Pinos, casa 21"},
    OwnerSeed{"Ricardo Montoya", "Avenida Bolívar 1502, San Rafael"},
    OwnerSeed{"Asociación Orquideológica del Valle", "Sede social, Plaza Mayor 5"},
    OwnerSeed{"Isabel Cárdenas", "Calle de la Amargura 7, Velmoria"},
    OwnerSeed{"Héctor Gutiérrez", ""},
    OwnerSeed{"Paula Andrea Quintero", "Conjunto Bosques del Norte, torre 2"},
    OwnerSeed{"Vivero La Cascada", "Vereda El Salto, finca 3"},
};

// Each entry gets one of these; unlike the clone and the comment, the value is not left out at
// random.
constexpr std::array<std::string_view, 5> kSubstances{"firme", "cerosa", "media", "carnosa", "delicada"};

// Used for about six awards in ten, whatever the kind of award, so a remark has to make sense for
// scored and unscored kinds alike.
constexpr std::array<std::string_view, 8> kJudgeComments{
    "Excelente presentación y simetría.",
    "Color saturado y uniforme.",
    "Planta vigorosa con floración abundante.",
    "Labelo muy bien desarrollado.",
    "Primera floración registrada en la sociedad.",
    "Textura cerosa sobresaliente.",
    "Buen porte; pétalos ligeramente recurvados.",
    "Ejemplar botánicamente interesante, poco frecuente en cultivo.",
};

// About half of the entries get one of these. Two of them contain a line break, which gives the
// demo data multi-line comments as well as single-line ones.
constexpr std::array<std::string_view, 7> kEntryComments{
    "Planta cultivada en maceta de barro con corteza de pino.",
    "Flores planas y bien abiertas.\nLigera asimetría en el pétalo izquierdo.",
    "Ejemplar dividido de la planta madre en 2019.",
    "Montada sobre tronco de helecho; riego diario en verano.",
    "Fragancia intensa por la mañana.",
    "Varas tutoradas para la exposición.\nUna flor con daño leve por transporte.",
    "Planta de semilla, primera floración.",
};

// Paragraphs are plain text, not HTML: the second one has a bare & and a line break, and
// build_news_body receives both as they stand. Adjacent literals join into one string, so only the
// commas separate paragraphs; these five literals make three.
constexpr std::array<std::string_view, 3> kNews1{
    "Este año la exposición reunió más de 300 plantas de 40 expositores. El jurado destacó la calidad de las "
    "Cattleya trianae y el número creciente de miniaturas.",
    "Agradecemos a los voluntarios que montaron los stands & a los viveros invitados.\nLa próxima reunión "
    "será el primer sábado del mes.",
    "Las fotografías de los ejemplares premiados ya están disponibles en la galería de la aplicación.",
};
// The second paragraph contains double quotes, another character that matters when text is placed
// in HTML.
constexpr std::array<std::string_view, 2> kNews2{
    "El sábado 14 de junio ofreceremos un taller práctico de riego, sustratos y trasplante para socios "
    "nuevos.",
    "Cupos limitados: inscripciones en la secretaría de la sociedad. Trae una planta \"problema\" para "
    "revisarla en grupo.",
};
// The scoring rule told here matches insert_awards, which gives points to Cultivo and Calidad and
// stores no score for the other two kinds. Change both together.
constexpr std::array<std::string_view, 3> kNews3{
    "La Comisión de Jueces publicó los criterios de puntaje para las categorías de Cultivo y Calidad.",
    "Cada ejemplar se evalúa de 0 a 100 puntos; el Mérito Botánico y la Recomendación del juez no llevan "
    "puntaje.",
    "Recuerda registrar tus plantas con su número de registro antes de la fecha límite.",
};
// Belongs to the post with an empty author, the case in which the body has no author block.
constexpr std::array<std::string_view, 2> kNews4{
    "Gracias a una donación, la biblioteca de la sociedad incorpora tres monografías sobre Masdevallia y "
    "Dracula.",
    "Los libros se pueden consultar en la sede los martes y jueves de 16:00 a 19:00.",
};
// The text speaks of October to December and its row in kNews is dated mid-October; move them
// together.
constexpr std::array<std::string_view, 3> kNews5{
    "Entre octubre y diciembre florecen muchas especies de altura: vigila la ventilación y evita el agua "
    "estancada en las axilas de las hojas.",
    "Para las Phalaenopsis, una diferencia de temperatura de 5 °C entre el día y la noche favorece la "
    "emisión de varas.",
    "Consejo del mes: anota en una libreta las fechas de floración de cada planta; te ayudará a preparar la "
    "próxima exposición.",
};
// Belongs to one of the two posts without a picture.
constexpr std::array<std::string_view, 2> kNews6{
    "La asamblea anual eligió a la nueva junta directiva para el periodo 2025-2027.",
    "Presidencia: Lucía Ortega. Secretaría: Andrés Beltrán. Tesorería: Carmen Elisa Duarte.",
};
// Announces the last exhibition in kEventos, so its row in kNews must keep a date before
// 2026-03-21.
constexpr std::array<std::string_view, 2> kNews7{
    "Ya está abierta la inscripción de ejemplares para la Exposición de Orquídeas de Primavera 2026.",
    "Las plantas deben llegar limpias, identificadas y con su tutor. Horario de recepción: viernes de 8:00 a "
    "14:00.",
};

// Each row refers to its paragraph array through a span and copies nothing, so those arrays have
// to stay at namespace scope; a constexpr span cannot point at automatic storage. Rows are
// inserted in this order, which is not date order: the third is older than the second. Code that
// wants the newest post must sort by publicado_at.
constexpr std::array kNews{
    NewsSeed{"Balance de la Exposición Internacional 2024", "Comisión de Exposiciones", true,
             "2024-09-20 18:30:00", kNews1},
    NewsSeed{"Taller de cultivo para socios nuevos", "María Fernanda Ríos", true, "2025-05-28 09:00:00",
             kNews2},
    NewsSeed{"Criterios de juzgamiento 2025", "Comisión de Jueces", false, "2025-02-10 12:15:00", kNews3},
    NewsSeed{"Nuevos libros en la biblioteca", "", true, "2025-07-03 17:45:00", kNews4},
    NewsSeed{"Cuidados de fin de año", "Tomás Villalobos", true, "2025-10-15 08:00:00", kNews5},
    NewsSeed{"Nueva junta directiva", "Secretaría", false, "2025-11-22 20:00:00", kNews6},
    NewsSeed{"Abierta la inscripción para Primavera 2026", "Comisión de Exposiciones", true,
             "2026-01-12 10:30:00", kNews7},
};

// The row position is the palette number used in kTaxa, so a new palette goes at the end;
// inserting one earlier would recolour the taxa after it. Valid numbers are 0 to 11, and the
// filler indexes without a range check. The flag at the end of a row turns on petal spots; rows 4,
// 5, 6, 7, 9 and 11 set it.
constexpr std::array kPalettes{
    FlowerPalette{{196, 140, 214}, {206, 150, 224}, {150, 30, 120}, {250, 200, 60}, {245, 240, 235}, false},
    FlowerPalette{{246, 244, 238}, {250, 248, 244}, {244, 240, 230}, {250, 214, 70}, {255, 255, 250}, false},
    FlowerPalette{{246, 242, 240}, {250, 246, 246}, {170, 30, 110}, {250, 210, 80}, {255, 255, 250}, false},
    FlowerPalette{{240, 120, 30}, {230, 110, 30}, {210, 80, 20}, {250, 180, 40}, {255, 220, 150}, false},
    FlowerPalette{{70, 20, 30}, {90, 30, 40}, {240, 230, 230}, {200, 80, 90}, {250, 240, 240}, true},
    FlowerPalette{{236, 150, 190}, {240, 160, 200}, {200, 60, 120}, {250, 220, 90}, {250, 250, 250}, true},
    FlowerPalette{{150, 170, 100}, {170, 120, 80}, {140, 90, 60}, {200, 190, 120}, {240, 240, 210}, true},
    FlowerPalette{{240, 210, 40}, {236, 200, 40}, {250, 220, 60}, {170, 90, 30}, {255, 240, 200}, true},
    FlowerPalette{{240, 170, 200}, {246, 180, 210}, {220, 90, 150}, {250, 240, 240}, {255, 250, 250}, false},
    FlowerPalette{{150, 150, 220}, {160, 160, 230}, {100, 80, 180}, {230, 230, 250}, {250, 250, 255}, true},
    FlowerPalette{{200, 210, 90}, {210, 215, 100}, {230, 200, 60}, {190, 60, 40}, {250, 250, 220}, false},
    FlowerPalette{{246, 244, 240}, {250, 248, 246}, {248, 240, 220}, {200, 60, 50}, {255, 250, 230}, true},
};

} // namespace

// The position in this span also decides the number of entries: 5 + index % 4 gives the first
// exhibition 5, the fourth 8 and the eleventh 7.
std::span<const EventoSeed> eventos()
{
    return kEventos;
}
// Entry drafts keep a pointer to the chosen element, which works because the span refers to static
// storage. The last two rows name only a genus, so their species and variety become null.
std::span<const TaxonSeed> taxa()
{
    return kTaxa;
}
// Returned as a span rather than an array because Dice::pick deduces its element type from a span
// argument.
std::span<const std::string_view> clones()
{
    return kClones;
}
std::span<const OwnerSeed> owners()
{
    return kOwners;
}
std::span<const std::string_view> substances()
{
    return kSubstances;
}
std::span<const std::string_view> judge_comments()
{
    return kJudgeComments;
}
std::span<const std::string_view> entry_comments()
{
    return kEntryComments;
}
// Read from first to last instead of drawn, so each post is inserted exactly once.
std::span<const NewsSeed> news()
{
    return kNews;
}
// Reached in two ways: by a taxon's number for entry photos, and by a random draw for news
// pictures, which are not tied to a taxon.
std::span<const FlowerPalette> palettes()
{
    return kPalettes;
}

} // namespace zefa::demo
