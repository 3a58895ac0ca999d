#pragma once

#include <functional>

#include "engine/render/RenderBackend.h"

namespace engine {

class Sprite;

// How UI images get textures for their sprites: the render module's texture cache, wired in by
// the app (see docs/ui.md). Empty: images with a sprite draw nothing.
using SpriteSource =
    std::function<TextureHandle(RenderBackend& backend, const Sprite& sprite, int pixelWidth, int pixelHeight)>;

}  // namespace engine
