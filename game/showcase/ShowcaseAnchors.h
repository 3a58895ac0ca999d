#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

// Gives a UI object one pair of anchors on a wide screen and another on a tall one: two panels
// side by side in landscape can stack in portrait.
class ShowcaseAnchors : public engine::Behaviour {
    ENGINE_TYPE(ShowcaseAnchors, engine::Behaviour)
public:
    // Taller than wide: the output of the renderer (or the UI's screen).
    static bool OutputIsPortrait();
    void Apply(bool portrait);

private:
    void Update() override;

    engine::Vector2 _landscapeMin{0.0f, 0.0f};
    engine::Vector2 _landscapeMax{1.0f, 1.0f};
    engine::Vector2 _portraitMin{0.0f, 0.0f};
    engine::Vector2 _portraitMax{1.0f, 1.0f};
};

}  // namespace game
