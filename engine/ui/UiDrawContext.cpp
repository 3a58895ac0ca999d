/*
 * Lets graphics ask the wired sprite source for textures and turns pixel rects into triangles for
 * the backend.
 */
#include "engine/ui/UiDrawContext.h"

namespace engine {

TextureHandle UiDrawContext::SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight) const {
    if (!_sprites || pixelWidth <= 0 || pixelHeight <= 0) return {};
    return _sprites(backend, sprite, pixelWidth, pixelHeight);
}

void UiDrawContext::DrawQuad(TextureHandle texture, const UiRect& p, const UiRect& uv, Color color) const {
    const Vertex2D vertices[4] = {
        {{p.x, p.y}, color, {uv.x, uv.y}},
        {{p.xMax(), p.y}, color, {uv.xMax(), uv.y}},
        {{p.xMax(), p.yMax()}, color, {uv.xMax(), uv.yMax()}},
        {{p.x, p.yMax()}, color, {uv.x, uv.yMax()}},
    };
    // The corners run clockwise on screen from the upper left; both triangles share the diagonal
    // from corner 0 to corner 2.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    backend.DrawGeometry(texture, vertices, 4, kIndices, 6);
}

}  // namespace engine
