/*
 * Handles one gift box from draw to payout. Enabling the object draws a hidden amount of gold and
 * arms the box; the first press disarms it and, if the finish screen still has openings, uses one
 * up, reveals the amount and adds it to the level's gold.
 */
#include "game/screens/CheatRewardGameFinish.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/core/GameLevelManager.h"
#include "game/screens/DisplayGameFinish.h"

namespace game {

void CheatRewardGameFinish::Awake() { _animator.Reset(gameObject().GetComponent<engine::Animator>()); }

void CheatRewardGameFinish::OnEnable() {
    // True means not yet pressed, so showing the box again arms it again.
    _isLock = true;
    // With limits 10 and 20 the draw is 10 to 19.
    _goldInCheat = engine::Random::Range(limitGoldRandom.x, limitGoldRandom.y);
    if (_textGold) {
        _textGold->SetText(std::to_string(_goldInCheat));
        _textGold->gameObject().SetActive(false);
    }
    if (_animator) _animator->SetBool("isOpen", false);
}

void CheatRewardGameFinish::EventButtonOpenCheat() {
    if (!_isLock) return;
    // A box pressed with no opening left stays shut for good.
    if (_displayGameFinish && _displayGameFinish->numberCheatOpen() > 0) OpenCheat();
    // Cleared whether or not the box opened, so a second press can't pay twice.
    _isLock = false;
}

void CheatRewardGameFinish::ShowCoin() {
    if (_textGold) _textGold->gameObject().SetActive(true);
}

void CheatRewardGameFinish::OpenCheat() {
    if (_animator) _animator->SetBool("isOpen", true);
    // Not null-checked here, because EventButtonOpenCheat, the sole caller, has already tested it.
    _displayGameFinish->OpenCheat();
    ShowCoin();
    if (GameLevelManager::Instance) GameLevelManager::Instance->PlussGold(_goldInCheat);
}

ENGINE_REGISTER(GoldRange) { t.Field("x", &GoldRange::x).Field("y", &GoldRange::y); }

ENGINE_REGISTER(CheatRewardGameFinish) {
    t.Field("_displayGameFinish", &CheatRewardGameFinish::_displayGameFinish)
        .Field("limitGoldRandom", &CheatRewardGameFinish::limitGoldRandom)
        .Field("_textGold", &CheatRewardGameFinish::_textGold)
        .Method("EventButtonOpenCheat", &CheatRewardGameFinish::EventButtonOpenCheat);
}

}  // namespace game
