/*
 * Turns a sprite and its object's world transform into textured quads on a RenderBatch. Draw adds
 * one quad, or hands over to DrawTiled, which covers an area with copies cut at the right and
 * bottom edges. Both work out how many pixels the picture will cover, so that the batch can supply
 * a texture of fitting resolution, and then list corners and texture coordinates in the same
 * order. Bounds reports the world box of the area LocalSize gives, centred on the object.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderBatch.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// More tiles than this and the tiles are drawn larger: a typo in a size must not stall the frame.
constexpr int kMaxTiles = 4096;

// All four corners are needed because rotation can make any of them the extreme one: a 1 x 1 box
// centred on the origin and turned by 45 degrees reaches about 0.71 each way instead of 0.5.
void WorldBox(const Affine2D& world, Vector2 min, Vector2 max, Vector2& outMin, Vector2& outMax) {
    const Vector2 corners[4] = {world.Apply(min), world.Apply({max.x, min.y}), world.Apply(max),
                                world.Apply({min.x, max.y})};
    outMin = outMax = corners[0];
    for (const Vector2& c : corners) {
        outMin = {std::min(outMin.x, c.x), std::min(outMin.y, c.y)};
        outMax = {std::max(outMax.x, c.x), std::max(outMax.y, c.y)};
    }
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

ENGINE_ENUM(SpriteDrawMode, "SpriteDrawMode", {{"Simple", 0}, {"Tiled", 1}});

ENGINE_REGISTER(SpriteRenderer) {
    t.Field("sprite", &SpriteRenderer::_sprite)
        .Field("color", &SpriteRenderer::_color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size)
        .Method("SetColor", &SpriteRenderer::SetColor)
        .Method("SetSprite", &SpriteRenderer::SetSprite);
}

Vector2 SpriteRenderer::LocalSize() const {
    if (!_sprite) return {};
    // Both sides must be positive; with just one set, the sprite's own size is used for both.
    if (drawMode == SpriteDrawMode::Tiled && size.x > 0.0f && size.y > 0.0f) return size;
    return _sprite->size();
}

bool SpriteRenderer::Bounds(const Affine2D& world, Vector2& min, Vector2& max) const {
    const Vector2 area = LocalSize();
    if (!(area.x > 0.0f && area.y > 0.0f)) return false;
    WorldBox(world, area * -0.5f, area * 0.5f, min, max);
    return true;
}

void SpriteRenderer::Draw(RenderBatch& batch, const Affine2D& world) {
    if (!_sprite) return;
    if (drawMode == SpriteDrawMode::Tiled) {
        DrawTiled(batch, world);
        return;
    }
    const Vector2 half = _sprite->size() * 0.5f;
    const float ppu = batch.pixelsPerUnit();
    // The edges are measured after the transform, so the object's scale counts. A sprite 1 unit
    // wide at scale 2 and 50 pixels per unit asks for 100 pixels.
    const float pixelWidth = Length(world.ApplyVector({2.0f * half.x, 0.0f})) * ppu;
    const float pixelHeight = Length(world.ApplyVector({0.0f, 2.0f * half.y})) * ppu;
    const TextureHandle texture = batch.SpriteTexture(*_sprite, pixelWidth, pixelHeight);
    // Corners counter-clockwise from the bottom left; v runs down the texture.
    const Vector2 corners[4] = {world.Apply({-half.x, -half.y}), world.Apply({half.x, -half.y}),
                                world.Apply({half.x, half.y}), world.Apply({-half.x, half.y})};
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float vTop = flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    const Vector2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    // A placeholder is drawn untinted, so a dark or transparent colour cannot hide it.
    batch.AddQuad(texture, corners, uvs, batch.IsPlaceholder(texture) ? Color::White() : _color);
}

void SpriteRenderer::DrawTiled(RenderBatch& batch, const Affine2D& world) {
    const Vector2 area = LocalSize();
    Vector2 tile = _sprite->size();
    if (!(area.x > 0.0f && area.y > 0.0f && tile.x > 0.0f && tile.y > 0.0f)) return;
    // The small tolerance keeps a ratio like 3.00001, left by float division, from adding a fourth
    // tile; 2.5 still rounds up to 3, and the result is at least 1.
    auto count = [](float length, float step) { return std::max(1, static_cast<int>(std::ceil(length / step - 1e-4f))); };
    int columns = count(area.x, tile.x), rows = count(area.y, tile.y);
    if (static_cast<long long>(columns) * rows > kMaxTiles) {
        // Worked: 100 x 100 tiles are 10000, so grow is √(10000 / 4096) × 1.01 ≈ 1.578, and 100 /
        // 1.578 ≈ 63.4 gives 64 each way, 4096 in all.
        const float grow = std::sqrt(static_cast<float>(columns) * static_cast<float>(rows) / kMaxTiles) * 1.01f;
        tile = tile * grow;
        columns = count(area.x, tile.x);
        rows = count(area.y, tile.y);
    }
    const float ppu = batch.pixelsPerUnit();
    const float pixelWidth = Length(world.ApplyVector({tile.x, 0.0f})) * ppu;
    const float pixelHeight = Length(world.ApplyVector({0.0f, tile.y})) * ppu;
    const TextureHandle texture = batch.SpriteTexture(*_sprite, pixelWidth, pixelHeight);
    const Color color = batch.IsPlaceholder(texture) ? Color::White() : _color;
    const float left = -0.5f * area.x, right = 0.5f * area.x;
    const float top = 0.5f * area.y, bottom = -0.5f * area.y;
    for (int row = 0; row < rows; ++row) {
        const float y1 = top - static_cast<float>(row) * tile.y;
        const float y0 = std::max(y1 - tile.y, bottom);
        // The last row and column are cut, showing the top left part of the tile.
        float v0 = 0.0f, v1 = (y1 - y0) / tile.y;
        // A tile of height 1 cut to 0.5 has v from 0 to 0.5. Flipped, it runs from 1 to 0.5, so
        // the cut still falls at the lower end of the mirrored picture.
        if (flipY) {
            v0 = 1.0f;
            v1 = 1.0f - v1;
        }
        for (int column = 0; column < columns; ++column) {
            const float x0 = left + static_cast<float>(column) * tile.x;
            const float x1 = std::min(x0 + tile.x, right);
            float u0 = 0.0f, u1 = (x1 - x0) / tile.x;
            if (flipX) {
                u0 = 1.0f;
                u1 = 1.0f - u1;
            }
            Vector2 min, max;
            WorldBox(world, {x0, y0}, {x1, y1}, min, max);
            if (!batch.InView(min, max)) continue;
            const Vector2 corners[4] = {world.Apply({x0, y0}), world.Apply({x1, y0}), world.Apply({x1, y1}),
                                        world.Apply({x0, y1})};
            const Vector2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
            batch.AddQuad(texture, corners, uvs, color);
        }
    }
}

}  // namespace engine
