/*
 * Varies a decoration at random through four independent methods, registered by name so that bound
 * events can call them. Sprite and colour go through the renderer cached in Awake and change
 * nothing without one. An empty list leaves its part of the look as it is.
 */
#include "game/world/StypeRandomObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void StypeRandomObject::Awake() { sR.Reset(gameObject().GetComponent<engine::SpriteRenderer>()); }

bool StypeRandomObject::HasDrawer() const {
    if (sR) return true;
    engine::Log::Debug(gameObject().name() + ": StypeRandomObject has no sprite renderer");
    return false;
}

void StypeRandomObject::OnOffActivited() {
    // The draw is 0 to 99, so a rate of 30 passes for 0 to 29, which is 30 cases in 100. A rate of
    // 0 always hides the object and 100 always shows it.
    gameObject().SetActive(engine::Random::Range(0, 100) < _rateRandomActiObj);
}

void StypeRandomObject::RandomSprite() {
    if (!HasDrawer() || _listSpriteRandom.empty()) return;
    engine::Sprite* pick = _listSpriteRandom[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_listSpriteRandom.size())))];
    // A null entry in the list keeps the current sprite.
    if (pick) sR->SetSprite(pick);
}

void StypeRandomObject::RandomColor() {
    if (!HasDrawer() || _listColorRandom.empty()) return;
    sR->SetColor(_listColorRandom[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_listColorRandom.size())))]);
}

void StypeRandomObject::RandomObj() {
    if (_listObjRandom.empty()) return;
    // Hide all of them first, or the pick of an earlier call would stay visible beside the new
    // one.
    for (const auto& o : _listObjRandom)
        if (o) o->SetActive(false);
    const auto& pick = _listObjRandom[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_listObjRandom.size())))];
    // Drawing an empty entry leaves the whole list hidden.
    if (pick) pick->SetActive(true);
}

ENGINE_REGISTER(StypeRandomObject) {
    t.Field("_rateRandomActiObj", &StypeRandomObject::_rateRandomActiObj)
        .Field("_listColorRandom", &StypeRandomObject::_listColorRandom)
        .Field("_listSpriteRandom", &StypeRandomObject::_listSpriteRandom)
        .Field("_listObjRandom", &StypeRandomObject::_listObjRandom)
        .Method("OnOffActivited", &StypeRandomObject::OnOffActivited)
        .Method("RandomSprite", &StypeRandomObject::RandomSprite)
        .Method("RandomObj", &StypeRandomObject::RandomObj)
        .Method("RandomColor", &StypeRandomObject::RandomColor);
}

}  // namespace game
