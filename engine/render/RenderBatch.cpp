#include "engine/render/RenderBatch.h"

#include <cmath>

#include "engine/render/SpriteTextureCache.h"

namespace engine {
namespace {
// Flush before a batch grows past this, so one call never holds a huge buffer.
constexpr size_t kMaxVertices = 65536;
}  // namespace

RenderBatch::RenderBatch(RenderBackend& backend, SpriteTextureCache& textures) : _backend(backend), _textures(textures) {}

void RenderBatch::Begin(const Affine2D& worldToScreen, float pixelsPerUnit, Vector2 viewMin, Vector2 viewMax) {
    _worldToScreen = worldToScreen;
    _pixelsPerUnit = pixelsPerUnit;
    _viewMin = viewMin;
    _viewMax = viewMax;
    _vertices.clear();
    _indices.clear();
    _texture = {};
    _quads = 0;
}

void RenderBatch::Flush() {
    if (!_vertices.empty())
        _backend.DrawGeometry(_texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                              static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
}

TextureHandle RenderBatch::SpriteTexture(const Sprite& sprite, float pixelWidth, float pixelHeight) {
    return _textures.Get(sprite, pixelWidth, pixelHeight);
}

bool RenderBatch::IsPlaceholder(TextureHandle texture) const { return _textures.IsPlaceholder(texture); }

void RenderBatch::AddQuad(TextureHandle texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color) {
    if (texture.id != _texture.id || _vertices.size() + 4 > kMaxVertices) {
        Flush();
        _texture = texture;
    }
    const int base = static_cast<int>(_vertices.size());
    for (int i = 0; i < 4; ++i) _vertices.push_back({_worldToScreen.Apply(corners[i]), color, uvs[i]});
    // SDL 2.26's software renderer takes two triangles that form an upright rectangle as a plain
    // texture copy and then ignores a texture turned a quarter. Split such quads (their first edge,
    // along u, runs more up than across) on the other diagonal, which it leaves alone.
    const Vector2 edge = _vertices[static_cast<size_t>(base) + 1].position - _vertices[static_cast<size_t>(base)].position;
    const bool upright = std::fabs(edge.x) < std::fabs(edge.y);
    static constexpr int kAcross[6] = {0, 1, 2, 0, 2, 3};
    static constexpr int kUpright[6] = {0, 1, 3, 1, 2, 3};
    for (int offset : upright ? kUpright : kAcross) _indices.push_back(base + offset);
    ++_quads;
}

}  // namespace engine
