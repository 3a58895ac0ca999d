#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

namespace engine {

class Sprite;

enum class SpriteDrawMode {
    Simple,  // the sprite once, at its size times the object's scale
    Tiled,   // the sprite repeated at its own size over `size`, from the top left corner
};

// Draws a sprite centred on its object, turned and scaled with it, tinted by a colour.
class SpriteRenderer final : public Renderer {
    ENGINE_TYPE(SpriteRenderer, Renderer)
public:
    Sprite* sprite() const { return _sprite; }
    void SetSprite(Sprite* sprite) { _sprite = sprite; }
    // Multiplies the sprite's colours; alpha fades it.
    Color color() const { return _color; }
    void SetColor(Color color) { _color = color; }

    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // Tiled: the area covered, in the object's own units (its scale applies on top); zero: the sprite's size.
    Vector2 size{};

    // The area it covers in its object's own units.
    Vector2 LocalSize() const;

private:
    bool Bounds(const Affine2D& world, Vector2& min, Vector2& max) const override;
    void Draw(RenderBatch& batch, const Affine2D& world) override;
    void DrawTiled(RenderBatch& batch, const Affine2D& world);

    Sprite* _sprite = nullptr;
    Color _color = Color::White();
};

}  // namespace engine
