/*
 * Generates the demo exhibitions, entries, awards, photos and news from the catalogue and writes
 * them in one transaction. Each exhibition is inserted first, then its entries, and each entry's
 * awards and photos use the id that its insert returned. News posts come last. A single Dice with
 * a fixed seed supplies the random choices, so the order of its calls is part of the result: one
 * more draw shifts everything after it. The summary counts rows as they are added, and its entry
 * count also sets the number of photos.
 */
#include "demo/demo_data.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "demo/demo_catalog.h"
#include "store/entry_columns.h"
#include "store/store.h"
#include "store/image_files.h"
#include "routes/news_body.h"
#include "demo/orchid_painter.h"

namespace zefa {

namespace {

// Entries per exhibition cycle through 5..8 and photos per entry through 1..4, which gives
// 70 entries and 175 photos for the eleven exhibitions of the catalogue.
constexpr int kMinEntriesPerEvento = 5;
// A modulus, not a maximum: index 3 gets 5 + 3 = 8 entries and index 4 starts again at 5.
constexpr int kEntryCountSpread = 4;
// Applied to the running number of entries, which does not restart with each exhibition.
constexpr int kPhotoCountSpread = 4;
constexpr int kJpegQuality = 82;
// Width and height in pixels: landscape 4:3, portrait 3:4 and one square, so viewers meet each
// orientation.
constexpr std::array<std::pair<int, int>, 11> kPhotoSizes{{{640, 480},
                                                           {480, 640},
                                                           {800, 600},
                                                           {600, 800},
                                                           {1024, 768},
                                                           {768, 1024},
                                                           {720, 720},
                                                           {1200, 900},
                                                           {900, 1200},
                                                           {560, 420},
                                                           {1280, 960}}};

// One generator behind several kinds of draw, each of which advances the shared state. The
// standard fixes the raw mt19937 sequence but not the distribution algorithms, so another standard
// library may produce different content from the same seed.
class Dice
{
public:
    explicit Dice(std::uint32_t seed) : m_rng(seed) {}
    // Both ends are included, and low must not exceed high.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    // Rounds to one decimal: 12.34 becomes 123.4, then 123, then 12.3. The draw itself stays below
    // high, but rounding can reach it, as 64.97 becomes 65.0.
    double decimal(double low, double high)
    {
        const double value = std::uniform_real_distribution<double>(low, high)(m_rng);
        return std::round(value * 10.0) / 10.0;
    }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(m_rng); }
    // Needs a non-empty span, since an empty one would ask for a number between 0 and -1. The
    // result refers to the span's own storage and is not a copy.
    template<typename T>
    const T &pick(std::span<const T> items)
    {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }
    // A raw draw that seeds a separate generator for one picture, so the number of draws made
    // while painting does not affect the sequence here.
    std::uint32_t seed() { return m_rng(); }

private:
    std::mt19937 m_rng;
};

// Turns the catalogue's empty strings into absent values for typed binding; text_value does the
// same for JSON.
std::optional<std::string> text_or_none(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    return std::string(text);
}

// Paints, encodes and stores one picture. The returned name goes into fotos.file_path, or behind
// the public base address for news.
std::string save_picture(const std::filesystem::path &uploads_dir, const FlowerPalette &palette, int width,
                         int height, std::uint32_t seed)
{
    const std::string jpeg = encode_jpeg(paint_orchid(palette, width, height, seed), kJpegQuality);
    // The dereference relies on sniff_image recognising the JPEG that was just encoded.
    return store_image(uploads_dir, jpeg, *sniff_image(jpeg));
}

std::int64_t insert_evento(db::Database &db, const demo::EventoSeed &seed)
{
    return Store(db).create_evento({std::string(seed.nombre), std::string(seed.fecha), text_or_none(seed.lugar)});
}

/// Measurements and counts; now and then one is left unrecorded, as on real entry forms.
nlohmann::json measured_value(Dice &dice, const EntryField &field)
{
    // Drawn before the key is looked at, so a skipped value uses up this draw but none for a
    // measurement.
    if (dice.chance(0.08))
        return nullptr;
    const std::string_view key = field.key;
    if (key == "cant_inflorescencias")
        return dice.between(1, 4);
    if (key == "cant_flores_abiertas")
        return dice.between(1, 14);
    if (key == "cant_botones")
        return dice.between(0, 6);
    if (key == "long_inflorescencia_cm")
        return dice.decimal(6, 65);
    if (key == "envergadura_mm" || key == "altura_mm")
        return dice.decimal(25, 190);
    // A prefix test that covers every key starting with "ancho"; the exact names above are tested
    // first.
    if (key.starts_with("ancho"))
        return dice.decimal(6, 70);
    // Fallback range: a measured field added without a branch of its own gets 15 to 95 with one
    // decimal.
    return dice.decimal(15, 95);
}

// Year, hyphen and position padded to three digits: "2023-03-25" with 7 gives "2023-007". The min
// keeps the unsigned subtraction from wrapping, so 1234 is simply not padded. Positions restart
// with each exhibition, so numbers repeat between exhibitions of the same year.
std::string registration_number(std::string_view fecha, int position)
{
    const std::string number = std::to_string(position);
    return std::string(fecha.substr(0, 4)) + "-" +
           std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number;
}

// The taxon is a non-owning pointer into the catalogue. Names, colours and photo palette are all
// read through it, which keeps the pictures in line with the text.
struct EntryDraft
{
    const demo::TaxonSeed *taxon;
    std::string numero_registro;
};

nlohmann::json text_value(std::string_view text)
{
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(std::string(text));
}

/// The text keys of one entry, as an exhibitor fills them in.
std::map<std::string_view, nlohmann::json> entry_texts(Dice &dice, const EntryDraft &draft)
{
    // These draws happen before the list below, whose own draws then run from left to right as
    // braced initialisers do.
    const auto &owner = dice.pick(demo::owners());
    const bool has_clone = dice.chance(0.55);
    const bool has_comment = dice.chance(0.5);
    return {
        {"numero_registro", draft.numero_registro},
        {"genero", text_value(draft.taxon->genero)},
        {"especie", text_value(draft.taxon->especie)},
        {"variedad", text_value(draft.taxon->variedad)},
        {"clon", has_clone ? text_value(dice.pick(demo::clones())) : nullptr},
        {"sustancia", text_value(dice.pick(demo::substances()))},
        {"colores_dominantes", text_value(draft.taxon->colores)},
        {"propietario_nombre", text_value(owner.nombre)},
        {"propietario_direccion", text_value(owner.direccion)},
        {"comentarios", has_comment ? text_value(dice.pick(demo::entry_comments())) : nullptr},
    };
}

std::vector<nlohmann::json> entry_values(Dice &dice, const EntryDraft &draft)
{
    const auto texts = entry_texts(dice, draft);
    std::vector<nlohmann::json> values;
    // Values follow the order of kEntryFields, which insert_entry relies on when it binds by
    // position. Every text field needs a key in entry_texts, because at() throws for a missing
    // one.
    for (const auto &field : kEntryFields) {
        values.push_back(field.kind == FieldKind::Text ? texts.at(field.key) : measured_value(dice, field));
    }
    return values;
}

std::int64_t insert_entry(db::Database &db, std::int64_t evento_id, const std::vector<nlohmann::json> &values)
{
    auto stmt = db.prepare("INSERT INTO orquideas(evento_id, " + entry_column_list() + ") VALUES(?1, " +
                           entry_placeholders(2) + ") RETURNING id");
    stmt.bind(1, evento_id);
    // Parameter 1 is the exhibition, so value i goes to parameter i + 2.
    for (std::size_t i = 0; i < values.size(); ++i)
        stmt.bind_json(static_cast<int>(i) + 2, values[i]);
    // RETURNING delivers the new id as a row, so it is read after this step and before run().
    stmt.step();
    const std::int64_t id = stmt.int_at(0);
    stmt.run();
    return id;
}

/// Up to three awards of different kinds; the scored kinds get realistic judges' scores.
int insert_awards(db::Database &db, Dice &dice, std::int64_t orquidea_id)
{
    static constexpr std::array<std::string_view, 4> kKinds{"Cultivo", "Merito Botanico", "Calidad",
                                                            "Recomendacion del juez"};
    const int count = dice.between(1, 3);
    const int first = dice.between(0, 3);
    auto stmt = db.prepare("INSERT INTO premios(orquidea_id, posicion, premio, puntaje, comentarios) "
                           "VALUES(?1, ?2, ?3, ?4, ?5)");
    for (int i = 0; i < count; ++i) {
        // Takes consecutive kinds and wraps around. With first = 3 and count = 3 the indexes are
        // 3, 0 and 1; as count stays below 4, no kind occurs twice for one entry.
        const std::string_view kind = kKinds[static_cast<std::size_t>((first + i) % 4)];
        stmt.bind_all(orquidea_id, i, kind);
        if (kind == "Cultivo" || kind == "Calidad") {
            stmt.bind(4, dice.between(74, 98));
        } else {
            // Bound explicitly, so all five parameters are set anew in each round and no score
            // carries over from the previous award.
            stmt.bind(4, nullptr);
        }
        stmt.bind(5, dice.chance(0.6) ? text_or_none(dice.pick(demo::judge_comments())) : std::nullopt);
        stmt.run();
        stmt.reset();
    }
    return count;
}

int insert_photos(db::Database &db, Dice &dice, const std::filesystem::path &uploads_dir,
                  std::int64_t orquidea_id, const FlowerPalette &palette, int count)
{
    auto stmt =
        db.prepare("INSERT INTO fotos(orquidea_id, file_path, content_type) VALUES(?1, ?2, 'image/jpeg')");
    for (int i = 0; i < count; ++i) {
        const auto &[width, height] =
            kPhotoSizes[static_cast<std::size_t>(dice.between(0, kPhotoSizes.size() - 1))];
        stmt.bind_all(orquidea_id, save_picture(uploads_dir, palette, width, height, dice.seed()));
        stmt.run();
        stmt.reset();
    }
    return count;
}

void insert_news(db::Database &db, Dice &dice, const std::filesystem::path &uploads_dir,
                 const std::string &public_base, DemoSummary &summary)
{
    for (const auto &seed : demo::news()) {
        std::string image_url;
        if (seed.with_image) {
            const auto &palette = dice.pick(demo::palettes());
            // The full address is written into the stored body, so changing the server address
            // later does not change existing posts. The base should come without a trailing slash,
            // as one is added here.
            image_url = public_base + "/" + save_picture(uploads_dir, palette, 1200, 675, dice.seed());
        }
        const std::vector<std::string> paragraphs(seed.paragraphs.begin(), seed.paragraphs.end());
        db.prepare("INSERT INTO posts(titulo, body_html, publicado_at) VALUES(?1, ?2, ?3)")
            .bind_all(seed.titulo, build_news_body(seed.autor, image_url, paragraphs), seed.publicado_at)
            .run();
        ++summary.posts;
    }
}

} // namespace

DemoSummary fill_demo_content(db::Database &db, const std::filesystem::path &uploads_dir,
                              const std::string &public_base)
{
    Dice dice(20240914);
    DemoSummary summary;
    db::Transaction tx(db);
    int event_index = 0;
    for (const auto &evento : demo::eventos()) {
        const std::int64_t evento_id = insert_evento(db, evento);
        ++summary.eventos;
        const int entries = kMinEntriesPerEvento + event_index++ % kEntryCountSpread;
        for (int i = 1; i <= entries; ++i) {
            const EntryDraft draft{&dice.pick(demo::taxa()), registration_number(evento.fecha, i)};
            const std::int64_t id = insert_entry(db, evento_id, entry_values(dice, draft));
            if (dice.chance(0.5))
                summary.premios += insert_awards(db, dice, id);
            const auto &palette = demo::palettes()[static_cast<std::size_t>(draft.taxon->palette)];
            // The count is read before this entry is added to it: the first exhibition's five
            // entries get 1, 2, 3, 4 and 1 photos, and the second exhibition starts with 2.
            const int photos = 1 + summary.orquideas % kPhotoCountSpread;
            summary.fotos += insert_photos(db, dice, uploads_dir, id, palette, photos);
            ++summary.orquideas;
        }
    }
    // Coming after the entries, the news draws cannot alter any exhibition data.
    insert_news(db, dice, uploads_dir, public_base, summary);
    tx.commit();
    return summary;
}

} // namespace zefa
