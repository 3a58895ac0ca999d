/*
 * Works out what a player picked up, used and bought by comparing the game's state between
 * successive calls to Observe, without hooks in the game itself. Each call compares items, effects
 * and counters with the values kept from the call before, adds the differences to the report and
 * stores the new values. A new level instance resets this memory. Changes that cancel out between
 * two calls go unnoticed, so Observe has to be called often.
 */
#include "tools/autoplay/PickupTally.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/pickups/ItemsBase.h"
#include "game/player/EffectItemsBase.h"
#include "game/player/PlayerEffectManager.h"
#include "game/player/PlayerProperty.h"
#include "tools/autoplay/RunReport.h"

namespace tools {
namespace {

using game::Effect;

const std::pair<const char*, const char*> kKinds[] = {
    {"ItemsGold", "coin"},     {"ItemsHP", "hp"},         {"ItemsLife", "life"},     {"ItemsBullet", "bullet"},
    {"ItemsMagnet", "magnet"}, {"ItemsPower", "power"},   {"ItemsShield", "shield"}};

const std::pair<Effect, const char*> kEffects[] = {
    {Effect::Hp, "hp"}, {Effect::Life, "life"}, {Effect::Magnet, "magnet"}, {Effect::Shield, "shield"},
    {Effect::Power, "power"}};

// A class missing from kKinds is reported under its own type name.
std::string KindOf(const game::ItemsBase& item) {
    const std::string type = item.Type()->name;
    for (const auto& [cls, kind] : kKinds)
        if (type == cls) return kind;
    return type;
}

}  // namespace

// Clearing _effectRunning means an effect already running at the level's first observation counts
// as used.
void PickupTally::FindItems() {
    _items.clear();
    _effectRunning.clear();
    std::vector<game::ItemsBase*> found;
    for (const auto& root : engine::Runtime::Current().activeScene().roots()) {
        found.clear();
        root->GetComponentsInChildren(found, true);
        // The Ref is kept beside the raw pointer so that Observe can test it before touching the
        // item. Sampling IsOnShow now keeps an item that is already hidden from counting as a
        // pickup.
        for (game::ItemsBase* item : found) _items.push_back({engine::Ref<engine::Object>(item), item, KindOf(*item), item->IsOnShow()});
    }
}

void PickupTally::Observe(RunReport& report) {
    game::GameLevelManager* level = game::GameLevelManager::Instance;
    const game::GameManager* store = game::GameManager::Instance;
    if (!level || !store || !engine::Runtime::HasCurrent()) return;
    // Dropping the last values keeps a difference in gold or lives between two levels from being
    // counted as income or a purchase.
    if (_level.Get() != static_cast<engine::Object*>(level)) {
        _level = static_cast<engine::Object*>(level);
        _hasLast = false;
        FindItems();
    }
    // From here on 0 means nothing was collected, while an unset value means no level was
    // observed.
    if (!report.goldCollected) report.goldCollected = 0;

    for (Seen& seen : _items) {
        if (!seen.item) continue;
        const bool onShow = seen.raw->IsOnShow();
        // Only the change from shown to hidden counts, so an item that is shown again can be
        // counted again.
        if (seen.onShow && !onShow) ++report.pickups[seen.kind];
        seen.onShow = onShow;
    }

    // Holds only the effects that began during this call; the purchase check below uses it to name
    // what was bought.
    std::map<std::string, bool> started;
    if (const game::PlayerProperty* player = game::PlayerProperty::Instance)
        if (const game::PlayerEffectManager* effects = player->playerEffectManager())
            for (const auto& [effect, name] : kEffects) {
                const game::EffectItemsBase* component = effects->EffectOf(effect);
                const bool running = component && component->IsRunning();
                if (running && !_effectRunning[name]) {
                    ++report.effectsUsed[name];
                    started[name] = true;
                }
                _effectRunning[name] = running;
            }

    const bool playing = game::GameManager::gameStatus == game::GameStatus::Playing;
    const int gold = store->GetGold(), lives = level->GetLife(), bullets = level->GetBullet();
    if (_hasLast) {
        // Coins are taken on the physics steps of play; a video's gold comes while paused.
        if (playing && _lastPlaying && gold > _lastGold) *report.goldCollected += gold - _lastGold;
        // Gold spent while the game stood still is the shop's; what else changed says what it bought.
        if (!playing && !_lastPlaying && gold < _lastGold) {
            // The first match wins, and one call counts one item however much was spent. Gold
            // falling from 500 to 300 while bullets rise from 3 to 8 counts one "bullet"; if lives
            // rose as well, it would be "life".
            const char* good = lives > _lastLives      ? "life"
                               : bullets > _lastBullets ? "bullet"
                               : started["hp"]          ? "hp"
                               : started["power"]       ? "power"
                               : started["shield"]      ? "shield"
                               : started["magnet"]      ? "magnet"
                                                        : "other";
            ++report.itemsBought[good];
        }
    }
    _hasLast = true;
    _lastPlaying = playing;
    _lastGold = gold;
    _lastLives = lives;
    _lastBullets = bullets;
}

}  // namespace tools
