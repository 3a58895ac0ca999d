#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

// Random variation of a decoration, fired by bound events (a segment's decoration hook).
class StypeRandomObject : public engine::Behaviour {
    ENGINE_TYPE(StypeRandomObject, engine::Behaviour)
public:
    // Shown with a chance of _rateRandomActiObj percent, hidden otherwise.
    void OnOffActivited();
    void RandomSprite();
    // At most one object of the list shown afterwards.
    void RandomObj();
    void RandomColor();

    int _rateRandomActiObj = 50;
    std::vector<engine::Color> _listColorRandom;
    std::vector<engine::Sprite*> _listSpriteRandom;
    std::vector<engine::Ref<engine::GameObject>> _listObjRandom;

private:
    void Awake() override;
    bool HasDrawer() const;

    engine::Ref<engine::SpriteRenderer> sR;
};

}  // namespace game
