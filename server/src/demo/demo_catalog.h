#pragma once

#include <span>
#include <string_view>

#include "demo/orchid_painter.h"

namespace zefa::demo {

struct EventoSeed
{
    std::string_view nombre;
    std::string_view fecha;
    std::string_view lugar; ///< empty: no place recorded
};

struct TaxonSeed
{
    std::string_view genero;
    std::string_view especie;
    std::string_view variedad;
    std::string_view colores;
    int palette;
};

struct OwnerSeed
{
    std::string_view nombre;
    std::string_view direccion;
};

struct NewsSeed
{
    std::string_view titulo;
    std::string_view autor; ///< empty: no author block
    bool with_image;
    std::string_view publicado_at;
    std::span<const std::string_view> paragraphs;
};

std::span<const EventoSeed> eventos();
std::span<const TaxonSeed> taxa();
/// Clone names as exhibitors write them: some in single quotes, some in double quotes, some bare.
std::span<const std::string_view> clones();
std::span<const OwnerSeed> owners();
std::span<const std::string_view> substances();
std::span<const std::string_view> judge_comments();
std::span<const std::string_view> entry_comments();
std::span<const NewsSeed> news();
std::span<const FlowerPalette> palettes();

} // namespace zefa::demo
