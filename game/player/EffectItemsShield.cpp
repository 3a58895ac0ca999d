#include "game/player/EffectItemsShield.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/core/ContactRules.h"
#include "game/core/LayerManager.h"
#include "game/core/ObjectInterfaces.h"

namespace game {

void EffectItemsShield::StartEffect(float timeEffect) {
    Activate();
    _timeEffect = timeEffect;
}

void EffectItemsShield::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!isActiveAndEnabled()) return;  // contacts reach a stopped shield in the step it ends
    engine::GameObject& hit = other.gameObject();
    if (hit.layer() == LayerManager::layerPlayer) return;
    // An enemy's collider may sit on a child of the object that takes the damage.
    ITakeDamage* target = hit.GetComponent<ITakeDamage>();
    if (!target) target = BodyObjectOf(other).GetComponent<ITakeDamage>();
    if (!target) return;
    target->TakeDamage(kStrikeDamage);
    Stop();
}

ENGINE_REGISTER(EffectItemsShield) {
    t.Method("StartEffect", &EffectItemsShield::StartEffect);
}

}  // namespace game
