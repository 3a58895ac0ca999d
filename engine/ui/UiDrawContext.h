#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/SpriteSource.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Sprite;
class TextCache;

// What a graphic draws with, for one frame of UI drawing.
class UiDrawContext {
public:
    UiDrawContext(RenderBackend& target, TextCache& textCache, const SpriteSource& sprites)
        : backend(target), text(textCache), _sprites(sprites) {}

    RenderBackend& backend;
    TextCache& text;
    // Of the node being drawn (CanvasGroup): graphics multiply their colour's alpha by it.
    float alpha = 1.0f;

    // Empty when no sprite source is wired or it has no texture for the sprite.
    TextureHandle SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight) const;
    // Two triangles over a pixel rect; uv in 0..1 of the texture, v down.
    void DrawQuad(TextureHandle texture, const UiRect& pixels, const UiRect& uv, Color color) const;

private:
    const SpriteSource& _sprites;
};

}  // namespace engine
