#pragma once

#include <cstdint>

#include "demo/jpeg_writer.h"

namespace zefa {

struct Rgb
{
    float r = 0;
    float g = 0;
    float b = 0;
};

/// Colours of one kind of flower.
struct FlowerPalette
{
    Rgb sepal;
    Rgb petal;
    Rgb lip;
    Rgb throat;
    Rgb column;
    bool spotted = false;
};

/// Draws a picture of one to three orchid flowers over foliage: the demo's stand-in for a
/// photographed plant. The same seed gives the same picture.
[[nodiscard]] RgbImage paint_orchid(const FlowerPalette &palette, int width, int height, std::uint32_t seed);

} // namespace zefa
