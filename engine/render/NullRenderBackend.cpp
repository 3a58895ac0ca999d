/*
 * Hands out texture handles without storing pixels and counts draws, so callers run as they would
 * with a real backend.
 */
#include "engine/render/NullRenderBackend.h"

namespace engine {

TextureHandle NullRenderBackend::CreateTexture(const std::uint8_t* /*rgba*/, int width, int height) {
    if (width <= 0 || height <= 0) return {};  // pixels may be absent: nothing is drawn anyway
    ++_alive;
    // Ids start at 1, because 0 means no texture.
    return {_nextId++, width, height};
}

void NullRenderBackend::DestroyTexture(TextureHandle texture) {
    // Empty handles were never counted in CreateTexture, so they must not lower the count.
    if (texture) --_alive;
}

void NullRenderBackend::Clear(Color color) {
    lastClearColor = color;
    drawCalls = 0;
    trianglesDrawn = 0;
}

void NullRenderBackend::DrawGeometry(TextureHandle, const Vertex2D*, int vertexCount, const int*, int indexCount) {
    ++drawCalls;
    // Six indices count as two triangles; without indices, three vertices count as one.
    trianglesDrawn += (indexCount > 0 ? indexCount : vertexCount) / 3;
}

bool NullRenderBackend::ReadPixels(std::vector<std::uint8_t>&, int&, int&) { return false; }

}  // namespace engine
