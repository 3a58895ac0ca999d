#pragma once

#include "game/player/EffectItemsBase.h"

namespace game {

// Pulls the pickups in its trigger area (layer "Items") towards the player while it runs.
class EffectItemsMagnet : public EffectItemsBase {
    ENGINE_TYPE(EffectItemsMagnet, EffectItemsBase)
public:
    void StartEffect(float timeEffect);

private:
    void OnTriggerStay2D(engine::Collider2D& other) override;

    float speedMove = 6.0f;  // world units per second
};

}  // namespace game
