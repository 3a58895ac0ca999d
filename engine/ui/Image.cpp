#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_ENUM(FillMethod, "FillMethod", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}});
ENGINE_ENUM(FillOrigin, "FillOrigin", {{"Left", 0}, {"Right", 1}, {"Bottom", 2}, {"Top", 3}});

void Image::SetFillAmount(float amount) { _fillAmount = std::isfinite(amount) ? Mathf::Clamp01(amount) : 0.0f; }

// A press on an object that goes away ends there, even when the object is back within the same call
// (a screen switched off and on again): its handlers heard their disable, so the press is stale.
void Image::OnDisable() {
    Graphic::OnDisable();
    if (UiSystem* ui = UiSystem::Current()) ui->DropPressesOfInactiveObjects();
}

void Image::SetStateLook(Color tint, Sprite* spriteOverride) {
    _stateTint = tint;
    _stateSprite = spriteOverride;
}

UiRect Image::Fitted(const UiRect& r) const {
    const Sprite* sprite = ShownSprite();
    if (!preserveAspect || !sprite || sprite->naturalWidth() <= 0 || sprite->naturalHeight() <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    const float aspect = static_cast<float>(sprite->naturalWidth()) / static_cast<float>(sprite->naturalHeight());
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

bool Image::VisibleQuad(const UiRect& pixelRect, UiRect& pixels, UiRect& uv) const {
    pixels = Fitted(pixelRect);
    uv = {0.0f, 0.0f, 1.0f, 1.0f};
    if (!(pixels.width > 0.0f) || !(pixels.height > 0.0f)) return false;
    if (fillMethod == FillMethod::None) return true;

    const float amount = std::isfinite(_fillAmount) ? Mathf::Clamp01(_fillAmount) : 0.0f;
    if (amount <= 0.0f) return false;
    const bool fromEnd = fillOrigin == FillOrigin::Right || fillOrigin == FillOrigin::Top;
    if (fillMethod == FillMethod::Horizontal) {
        const float cut = pixels.width * (1.0f - amount);
        if (fromEnd) pixels.x += cut;
        pixels.width -= cut;
        uv = {fromEnd ? 1.0f - amount : 0.0f, 0.0f, amount, 1.0f};
    } else {
        // Pixels and texture rows run top to bottom, so "from the bottom" keeps the lower part.
        const float cut = pixels.height * (1.0f - amount);
        const bool fromTop = fromEnd;
        if (!fromTop) pixels.y += cut;
        pixels.height -= cut;
        uv = {0.0f, fromTop ? 0.0f : 1.0f - amount, 1.0f, amount};
    }
    return true;
}

void Image::Draw(UiDrawContext& ctx, const UiNode& node) {
    Color tint = _color * _stateTint;
    tint.a *= ctx.alpha;
    if (tint.a <= 0.0f) return;
    UiRect pixels, uv;
    if (!VisibleQuad(node.pixelRect, pixels, uv)) return;
    TextureHandle texture{};
    if (Sprite* sprite = ShownSprite()) {
        // The whole sprite at the size it is shown; a fill shows part of it, never squashed.
        const UiRect full = Fitted(node.pixelRect);
        const auto side = [](float v) { return static_cast<int>(std::lround(std::min(v, 16384.0f))); };
        texture = ctx.SpriteTexture(*sprite, side(full.width), side(full.height));
        if (!texture) return;
    }
    ctx.DrawQuad(texture, pixels, uv, tint);
}

ENGINE_REGISTER(Image) {
    t.Field("sprite", &Image::_sprite)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("preserveAspect", &Image::preserveAspect)
        .Method("SetFillAmount", &Image::SetFillAmount)
        .Method("SetSprite", &Image::SetSprite);
}

}  // namespace engine
