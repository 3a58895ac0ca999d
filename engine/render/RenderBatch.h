#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Sprite;
class SpriteTextureCache;

// One frame of world drawing: maps world corners to output pixels and merges consecutive
// quads that share a texture into one draw call. Buffers are kept from frame to frame.
class RenderBatch {
public:
    RenderBatch(RenderBackend& backend, SpriteTextureCache& textures);

    void Begin(const Affine2D& worldToScreen, float pixelsPerUnit, Vector2 viewMin, Vector2 viewMax);
    // Draws what is still queued.
    void Flush();

    const Affine2D& worldToScreen() const { return _worldToScreen; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    // Whether a world box touches the view.
    bool InView(Vector2 min, Vector2 max) const {
        return max.x >= _viewMin.x && min.x <= _viewMax.x && max.y >= _viewMin.y && min.y <= _viewMax.y;
    }

    // A texture for a sprite shown about pixelWidth × pixelHeight large.
    TextureHandle SpriteTexture(const Sprite& sprite, float pixelWidth, float pixelHeight);
    bool IsPlaceholder(TextureHandle texture) const;

    // A quad given by four world corners in order around it, with a texture coordinate for each.
    void AddQuad(TextureHandle texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color);

    int quadCount() const { return _quads; }

private:
    RenderBackend& _backend;
    SpriteTextureCache& _textures;
    Affine2D _worldToScreen;
    float _pixelsPerUnit = 1.0f;
    Vector2 _viewMin, _viewMax;
    TextureHandle _texture;
    std::vector<Vertex2D> _vertices;
    std::vector<int> _indices;
    int _quads = 0;
};

}  // namespace engine
