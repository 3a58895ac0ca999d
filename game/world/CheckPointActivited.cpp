/*
 * Wakes the listed objects when a body on the player layer enters, then switches itself off, which
 * is what keeps it from firing again before ResetObject.
 */
#include "game/world/CheckPointActivited.h"

#include "engine/core/GameObject.h"
#include "game/core/ContactRules.h"

namespace game {

void CheckPointActivited::ResetObject() { gameObject().SetActive(true); }

void CheckPointActivited::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!IsPlayerLayer(BodyObjectOf(other).layer())) return;
    ActivitedList();
}

void CheckPointActivited::ActivitedList() {
    // An object reached through two entries, listed twice or lying under another listed one, is
    // woken once for each.
    for (const auto& entry : listObjActi) {
        if (!entry) continue;
        // Only what is active now: a sleeping object that is switched off stays asleep.
        std::vector<IObjectActivited*> found;
        entry->GetComponentsInChildren(found);
        for (IObjectActivited* o : found) o->ActivitedObject();
    }
    gameObject().SetActive(false);
}

ENGINE_REGISTER(CheckPointActivited) {
    t.Field("listObjActi", &CheckPointActivited::listObjActi)
        .Method("ResetObject", &CheckPointActivited::ResetObject)
        .Interface("IResetObject");
}

}  // namespace game
