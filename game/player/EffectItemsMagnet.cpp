/*
 * Draws pickups to the effect's own position while they stay in its trigger. It only moves them;
 * the gain still comes from the pickup's own contact with the player.
 */
#include "game/player/EffectItemsMagnet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "game/core/LayerManager.h"

namespace game {

void EffectItemsMagnet::StartEffect(float timeEffect) {
    Activate();
    _timeEffect = timeEffect;
}

void EffectItemsMagnet::OnTriggerStay2D(engine::Collider2D& other) {
    // A collected pickup has its collider off, so it is no longer here to be pulled.
    engine::GameObject& item = other.gameObject();
    if (item.layer() != LayerManager::layerItems) return;
    const engine::Vector2 to = transform().position().xy();
    // The step is a distance, not a fraction: at 6 units per second and 0.02 s, a pickup moves at
    // most 0.12 units and does not overshoot the centre.
    const engine::Vector2 at = engine::Vector2::MoveTowards(item.transform().position().xy(), to,
                                                            speedMove * engine::Time::fixedDeltaTime());
    item.transform().SetPosition({at.x, at.y, 0.0f});
}

ENGINE_REGISTER(EffectItemsMagnet) {
    t.Field("speedMove", &EffectItemsMagnet::speedMove).Method("StartEffect", &EffectItemsMagnet::StartEffect);
}

}  // namespace game
