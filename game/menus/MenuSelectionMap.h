#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// The map of cities: shows the gold total and hides the main menu behind it while it is up.
class MenuSelectionMap : public engine::Behaviour {
    ENGINE_TYPE(MenuSelectionMap, engine::Behaviour)
public:
    void ShowDisplay();
    void HideDisplay();
    // Back to the main menu, whose banner comes back.
    void EventButtonHome();

    engine::Ref<engine::Text> textGold;
    std::vector<engine::Ref<engine::GameObject>> _listObjHide;

private:
    void OnEnable() override;
    void Update() override;
};

}  // namespace game
