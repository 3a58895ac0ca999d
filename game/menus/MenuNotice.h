#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// A short line on screen that goes away by itself: "All progress erased", "No web browser could
// be opened". It sits on its own object, which it shows and hides.
class MenuNotice : public engine::Behaviour {
    ENGINE_TYPE(MenuNotice, engine::Behaviour)
public:
    static constexpr const char* kNoBrowser = "No web browser could be opened";
    static constexpr const char* kErased = "All progress erased";

    // Shows the line for `_timeShow` seconds of real time (menus may run with the game paused).
    void Show(const std::string& message);
    const std::string& message() const { return _message; }
    bool showing() const;

private:
    void Update() override;

    engine::Ref<engine::Text> _text;
    float _timeShow = 2.5f;
    float _timeShowCurrent = 0.0f;
    std::string _message;
};

}  // namespace game
