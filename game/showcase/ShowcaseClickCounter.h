#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Graphic;
class Text;
}  // namespace engine

namespace game {

// The gallery's button sample: counts the clicks its bound events bring, writes the count into a
// label and steps a swatch through a list of colours, so every press shows at once.
class ShowcaseClickCounter : public engine::Behaviour {
    ENGINE_TYPE(ShowcaseClickCounter, engine::Behaviour)
public:
    // Buttons call these.
    void CountClick();
    void ResetClicks();

    int clicks() const { return _clicks; }

private:
    void Start() override;
    void Show();

    engine::Ref<engine::Text> _label;
    engine::Ref<engine::Graphic> _swatch;
    std::vector<engine::Color> _colors;  // the swatch shows colour clicks % count
    std::string _prefix = "Clicks: ";

    int _clicks = 0;
};

}  // namespace game
