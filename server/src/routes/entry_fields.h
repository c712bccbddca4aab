#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zefa {

enum class FieldKind { Text, Count, Measure };

/// One data key of an orchid entry: its JSON key (also its column name), its kind and, for
/// texts, the longest value stored.
struct EntryField
{
    std::string_view key;
    FieldKind kind;
    std::size_t max_length = 0;
    bool multiline = false; ///< texts that may hold line breaks
};

/// The 22 data keys of an orchid entry, in the order the client writes them.
inline constexpr std::array<EntryField, 22> kEntryFields{{
    {"numero_registro", FieldKind::Text, 100},
    {"genero", FieldKind::Text, 200},
    {"especie", FieldKind::Text, 200},
    {"variedad", FieldKind::Text, 200},
    {"clon", FieldKind::Text, 200},
    {"sustancia", FieldKind::Text, 500},
    {"colores_dominantes", FieldKind::Text, 500},
    {"propietario_nombre", FieldKind::Text, 300},
    {"propietario_direccion", FieldKind::Text, 500, true},
    {"comentarios", FieldKind::Text, 10000, true},
    {"cant_inflorescencias", FieldKind::Count},
    {"long_inflorescencia_cm", FieldKind::Measure},
    {"cant_flores_abiertas", FieldKind::Count},
    {"cant_botones", FieldKind::Count},
    {"envergadura_mm", FieldKind::Measure},
    {"altura_mm", FieldKind::Measure},
    {"ancho_sepalo_dorsal_mm", FieldKind::Measure},
    {"largo_sepalo_dorsal_mm", FieldKind::Measure},
    {"ancho_petalos_laterales_mm", FieldKind::Measure},
    {"largo_petalos_laterales_mm", FieldKind::Measure},
    {"ancho_labelo_mm", FieldKind::Measure},
    {"largo_labelo_mm", FieldKind::Measure},
}};

} // namespace zefa
