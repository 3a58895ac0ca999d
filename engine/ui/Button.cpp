/*
 * Turns pointer events into onClick and keeps the button's image in step with its state. Downs and
 * ups add and remove pointer ids in _pressedBy, and ApplyLook then picks the look from that list,
 * _interactable and whether the button is live. Clicks arrive as their own event and go through
 * Click, so pointer clicks and calls from code pass the same check.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Held presses are forgotten here, so a button made interactable again shows pressed only
    // after a new down.
    if (!interactable) _pressedBy.clear();
    ApplyLook(isActiveAndEnabled());
}

void Button::Click() {
    if (isActiveAndEnabled() && _interactable) onClick.Invoke();
}

void Button::OnEnable() { ApplyLook(true); }

void Button::OnDisable() {
    _pressedBy.clear();
    ApplyLook(false);
}

void Button::OnPointerDown(const PointerEventData& eventData) {
    if (!_interactable) return;
    if (std::find(_pressedBy.begin(), _pressedBy.end(), eventData.pointerId) == _pressedBy.end())
        _pressedBy.push_back(eventData.pointerId);
    ApplyLook(true);
}

void Button::OnPointerUp(const PointerEventData& eventData) {
    // With pointers 0 and 1 down, releasing 0 leaves {1} and the button still looks pressed.
    _pressedBy.erase(std::remove(_pressedBy.begin(), _pressedBy.end(), eventData.pointerId), _pressedBy.end());
    ApplyLook(isActiveAndEnabled());
}

void Button::OnPointerClick(const PointerEventData& /*eventData*/) { Click(); }

Image* Button::Target() const {
    if (Image* image = targetImage.Get()) return image;
    return GetComponent<Image>();
}

void Button::ApplyLook(bool live) {
    Image* image = Target();
    if (!image) return;
    // The image multiplies its own color by this tint, so white with no sprite override restores
    // its normal look. The order matters: disabled wins over pressed, and a pressedSprite is shown
    // untinted instead of using pressedColor.
    if (!live) image->SetStateLook(Color::White(), nullptr);
    else if (!_interactable) image->SetStateLook(disabledColor, nullptr);
    else if (isPressed() && pressedSprite) image->SetStateLook(Color::White(), pressedSprite);
    else if (isPressed()) image->SetStateLook(pressedColor, nullptr);
    else image->SetStateLook(Color::White(), nullptr);
}

ENGINE_REGISTER(Button) {
    t.Field("onClick", &Button::onClick)
        .Field("interactable", &Button::_interactable)
        .Field("targetImage", &Button::targetImage)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressedSprite", &Button::pressedSprite)
        .Field("focusFirst", &Button::focusFirst)
        .Method("SetInteractable", &Button::SetInteractable)
        .Method("Click", &Button::Click)
        .Interface("IPointerDownHandler")
        .Interface("IPointerUpHandler")
        .Interface("IPointerClickHandler");
}

}  // namespace engine
