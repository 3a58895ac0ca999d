#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Sprite;

enum class FillMethod { None, Horizontal, Vertical };
// Where a fill starts. Left and Bottom mean "the start side", Right and Top "the end side", so
// a horizontal fill from Bottom grows from the left and a vertical fill from Right from the top.
enum class FillOrigin { Left, Right, Bottom, Top };

// A sprite, or a plain coloured rect when there is none, stretched over its rect. It is what
// pointers hit (raycastTarget); a transparent one makes an invisible touch panel.
class Image : public Graphic {
    ENGINE_TYPE(Image, engine::Graphic)
public:
    bool raycastTarget = true;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    // Fits the sprite's proportions inside the rect, centred.
    bool preserveAspect = false;

    Sprite* sprite() const { return _sprite; }
    void SetSprite(Sprite* sprite) { _sprite = sprite; }
    float fillAmount() const { return _fillAmount; }
    // 0..1, of the rect shown from fillOrigin (with a fill method).
    void SetFillAmount(float amount);

    // The pixels drawn inside a pixel rect and their texture coordinates (0..1, v down), with the
    // aspect fit and the fill applied. False when nothing shows.
    bool VisibleQuad(const UiRect& pixelRect, UiRect& pixels, UiRect& uv) const;

    // A look laid over color and sprite: the button's pressed and disabled states.
    void SetStateLook(Color tint, Sprite* spriteOverride);

    void Draw(UiDrawContext& ctx, const UiNode& node) override;

private:
    void OnDisable() override;
    Sprite* ShownSprite() const { return _stateSprite ? _stateSprite : _sprite; }
    UiRect Fitted(const UiRect& pixelRect) const;

    Sprite* _sprite = nullptr;
    float _fillAmount = 1.0f;
    Color _stateTint;
    Sprite* _stateSprite = nullptr;
};

}  // namespace engine
