#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Image;
class Sprite;

// Calls onClick when a pointer goes down and comes up on it. Its image (targetImage, or the
// Image on the same object) shows the state: tinted by pressedColor, or swapped to pressedSprite,
// while pressed; tinted by disabledColor while not interactable. A button that is not
// interactable still takes the presses, so they never reach what is behind it.
class Button : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    ENGINE_TYPE(Button, engine::Behaviour)
public:
    BoundEvent<> onClick;
    Ref<Image> targetImage;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Sprite* pressedSprite = nullptr;
    // The button the keyboard and controller focus starts on when its screen comes up.
    bool focusFirst = false;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool isPressed() const { return !_pressedBy.empty(); }

    // Clicks now, as a press released on it would: only while active and interactable.
    void Click();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    Image* Target() const;
    // `live`: enabled and active (inside the enable hook the runtime does not say so yet).
    void ApplyLook(bool live);

    bool _interactable = true;
    std::vector<int> _pressedBy;  // pointer ids; pressed while any is down on it
};

}  // namespace engine
