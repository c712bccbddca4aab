#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zefa {

/// An 8-bit RGB picture, rows top to bottom, three bytes a pixel.
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3, 0) {}
};

/// Baseline JPEG bytes of the picture (libjpeg), quality 1–100.
[[nodiscard]] std::string encode_jpeg(const RgbImage &image, int quality);

} // namespace zefa
