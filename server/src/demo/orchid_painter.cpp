/*
 * Paints an orchid picture in memory from shaded, soft-edged ellipses. The background goes first,
 * then leaves and round blobs, then the flowers, and each layer covers what lies beneath it. All
 * steps write through one Canvas and share one generator, so the order of draws determines the
 * picture, and the same palette, size and seed repeat it with the same standard library.
 */
#include "demo/orchid_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace zefa {

namespace {

// The centre and half axes are in pixels and the angle in radians. As y grows downwards, a
// positive angle turns the shape clockwise on screen.
struct Ellipse
{
    float cx;
    float cy;
    float a; ///< half width, before rotation
    float b; ///< half height, before rotation
    float angle;
};

struct Texture
{
    float veins = 0.0F; ///< strength of stripes along the length
    bool spots = false;
    Rgb spot_colour{};
};

// Refers to the image without owning it, so the image must outlive the canvas.
class Canvas
{
public:
    explicit Canvas(RgbImage &image) : m_image(image) {}

    // Does no bounds check: x and y must lie inside the image, which the callers ensure by
    // clipping their loops. Alpha 1 replaces the pixel; alpha 0.25 of 200 over 100 gives 125.
    void blend(int x, int y, const Rgb &colour, float alpha)
    {
        const auto index = (static_cast<std::size_t>(y) * m_image.width + x) * 3;
        auto mix = [alpha](std::uint8_t under, float over) {
            return static_cast<std::uint8_t>(
                std::clamp(static_cast<float>(under) * (1.0F - alpha) + over * alpha, 0.0F, 255.0F));
        };
        m_image.pixels[index] = mix(m_image.pixels[index], colour.r);
        m_image.pixels[index + 1] = mix(m_image.pixels[index + 1], colour.g);
        m_image.pixels[index + 2] = mix(m_image.pixels[index + 2], colour.b);
    }

    [[nodiscard]] int width() const { return m_image.width; }
    [[nodiscard]] int height() const { return m_image.height; }

private:
    RgbImage &m_image;
};

Rgb scaled(const Rgb &colour, float factor)
{
    return {colour.r * factor, colour.g * factor, colour.b * factor};
}

Rgb lerp(const Rgb &from, const Rgb &to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

void fill_background(Canvas &canvas, std::mt19937 &rng)
{
    std::uniform_real_distribution<float> tint(0.0F, 1.0F);
    const Rgb top = lerp({18, 44, 34}, {40, 58, 30}, tint(rng));
    const Rgb bottom = lerp({8, 20, 14}, {22, 30, 18}, tint(rng));
    for (int y = 0; y < canvas.height(); ++y) {
        const Rgb row = lerp(top, bottom, static_cast<float>(y) / static_cast<float>(canvas.height()));
        for (int x = 0; x < canvas.width(); ++x)
            canvas.blend(x, y, row, 1.0F);
    }
}

/// Darker towards the rim, with veins running along the part's length.
float shade_factor(float q, float across, const Texture &texture)
{
    // Full brightness at the centre (q = 0), 0.86 at q = 0.5 and close to 0.72 at the rim.
    const float depth = 0.72F + 0.28F * (1.0F - q);
    // The sine varies only across the part, so its stripes run lengthwise, about five over the
    // full width. At its peak it darkens by exactly the veins strength, 12% for 0.12.
    const float veins = 1.0F - texture.veins * 0.5F * (1.0F + std::sin(across * 16.0F));
    return depth * veins;
}

// Takes pixel offsets from the part's centre, so spots repeat about every 30 by 33 pixels whatever
// the flower's size. Two negative sines also pass the test, which staggers the rows.
bool spot_at(float u, float v)
{
    return std::sin(u * 0.21F) * std::sin(v * 0.19F + 1.3F) > 0.72F;
}

void fill_ellipse(Canvas &canvas, const Ellipse &e, const Rgb &colour, const Texture &texture = {})
{
    // Uses the longer half axis in both directions, so the box holds the ellipse at any angle. For
    // an ellipse wholly outside the canvas, clipping leaves an empty range and nothing is painted.
    const float reach = std::max(e.a, e.b) + 2.0F;
    const int x0 = std::max(0, static_cast<int>(e.cx - reach));
    const int x1 = std::min(canvas.width() - 1, static_cast<int>(e.cx + reach));
    const int y0 = std::max(0, static_cast<int>(e.cy - reach));
    const int y1 = std::min(canvas.height() - 1, static_cast<int>(e.cy + reach));
    const float cosine = std::cos(e.angle);
    const float sine = std::sin(e.angle);
    // Width of the soft rim: 4% of the shorter half axis, but at least one pixel.
    const float edge = std::max(1.0F, std::min(e.a, e.b) * 0.04F);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) - e.cx;
            const float dy = static_cast<float>(y) - e.cy;
            // Turns the offset back by the angle, giving u along the part and v across it.
            const float u = dx * cosine + dy * sine;
            const float v = -dx * sine + dy * cosine;
            // Squared relative distance: 0 at the centre, 1 on the rim. Both half axes must be
            // non-zero.
            const float q = (u * u) / (e.a * e.a) + (v * v) / (e.b * e.b);
            if (q >= 1.0F)
                continue;
            // Fades by approximate distance to the rim. With a shorter half axis of 100 the edge
            // is 4, so a relative radius of 0.98 lies 2 pixels inside and gets alpha 0.5.
            const float alpha = std::clamp((1.0F - std::sqrt(q)) * std::min(e.a, e.b) / edge, 0.0F, 1.0F);
            const bool spotted = texture.spots && q < 0.8F && spot_at(u, v);
            const Rgb base = spotted ? texture.spot_colour : colour;
            canvas.blend(x, y, scaled(base, shade_factor(q, v / e.b, texture)), alpha);
        }
    }
}

void draw_leaves(Canvas &canvas, std::mt19937 &rng)
{
    const auto w = static_cast<float>(canvas.width());
    const auto h = static_cast<float>(canvas.height());
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    // The draw stays below 1, so this gives 2 to 4 leaves.
    const int count = 2 + static_cast<int>(unit(rng) * 3);
    for (int i = 0; i < count; ++i) {
        const Ellipse leaf{w * unit(rng), h * (0.75F + 0.25F * unit(rng)), w * (0.25F + 0.2F * unit(rng)),
                           h * (0.06F + 0.05F * unit(rng)), (unit(rng) - 0.5F) * 1.2F};
        const Rgb green = lerp({28, 70, 32}, {60, 96, 40}, unit(rng));
        fill_ellipse(canvas, leaf, green, Texture{0.05F});
    }
    for (int i = 0; i < 5; ++i) {
        const float radius = std::min(w, h) * (0.03F + 0.05F * unit(rng));
        fill_ellipse(canvas, {w * unit(rng), h * unit(rng) * 0.6F, radius, radius, 0.0F}, {70, 96, 70});
    }
}

// Part positions and sizes are fractions of s, with negative dy pointing up. The tilt is applied
// to each part's offset and also added to its own angle, so the flower turns as one piece. Sepals
// come first, then petals, lip, throat and column, because later parts must lie on top.
void draw_flower(Canvas &canvas, const FlowerPalette &p, float cx, float cy, float s, float tilt)
{
    const float pi = std::numbers::pi_v<float>;
    const Texture sepal_texture{0.06F};
    const Texture petal_texture{0.08F, p.spotted, scaled(p.lip, 0.8F)};
    const auto at = [&](float dx, float dy) {
        return std::pair{cx + dx * std::cos(tilt) - dy * std::sin(tilt),
                         cy + dx * std::sin(tilt) + dy * std::cos(tilt)};
    };
    const auto part = [&](float dx, float dy, float a, float b, float angle, const Rgb &colour,
                          const Texture &t) {
        const auto [x, y] = at(dx * s, dy * s);
        fill_ellipse(canvas, {x, y, a * s, b * s, angle + tilt}, colour, t);
    };
    part(0.0F, -0.55F, 0.55F, 0.2F, pi / 2, p.sepal, sepal_texture);
    part(-0.36F, 0.42F, 0.5F, 0.18F, pi / 2 + 0.7F, p.sepal, sepal_texture);
    part(0.36F, 0.42F, 0.5F, 0.18F, pi / 2 - 0.7F, p.sepal, sepal_texture);
    part(-0.55F, -0.08F, 0.62F, 0.3F, 0.25F, p.petal, petal_texture);
    part(0.55F, -0.08F, 0.62F, 0.3F, -0.25F, p.petal, petal_texture);
    part(0.0F, 0.38F, 0.42F, 0.32F, pi / 2, p.lip, Texture{0.12F});
    part(0.0F, 0.3F, 0.24F, 0.15F, pi / 2, p.throat, Texture{0.2F});
    part(0.0F, 0.02F, 0.14F, 0.08F, pi / 2, p.column, Texture{});
}

} // namespace

RgbImage paint_orchid(const FlowerPalette &palette, int width, int height, std::uint32_t seed)
{
    RgbImage image(width, height);
    Canvas canvas(image);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    fill_background(canvas, rng);
    draw_leaves(canvas, rng);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float side = std::min(w, h);
    const int flowers = 1 + static_cast<int>(unit(rng) * 3);
    // Counts down so that flower 0, the large one near the middle, is painted last and overlaps
    // the others.
    for (int i = flowers - 1; i >= 0; --i) {
        const bool front = i == 0;
        // On a 480-pixel shorter side the front flower gets a scale of about 144 to 182, the
        // others about 77 to 115.
        const float scale = side * (front ? 0.3F + 0.08F * unit(rng) : 0.16F + 0.08F * unit(rng));
        const float cx = front ? w * (0.4F + 0.2F * unit(rng)) : w * unit(rng);
        const float cy = front ? h * (0.42F + 0.16F * unit(rng)) : h * (0.15F + 0.5F * unit(rng));
        draw_flower(canvas, palette, cx, cy, scale, (unit(rng) - 0.5F) * 0.5F);
    }
    return image;
}

} // namespace zefa
