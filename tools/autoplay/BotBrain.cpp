#include "tools/autoplay/BotBrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tools {
namespace {

// Slower than this vertically counts as neither rising nor falling.
constexpr float kStill = 0.3f;

float HeightInView(const BotView& view) {
    const float range = view.limitUpper - view.limitDown;
    return range > 0.0f ? (view.position.y - view.limitDown) / range : 0.5f;
}

// The rope pulls towards its anchor on the upper limit: rising close under it is how runs end.
// Under a ceiling of traps, the height the body would coast up to must stay clear of it.
bool NearTheTop(const BotView& view, const BotTuning& tuning) {
    if (view.trapCeiling != BotView::kNothing) {
        const float rise = view.velocity.y > 0.0f && view.fallAcceleration > 0.0f
                               ? view.velocity.y * view.velocity.y / (2.0f * view.fallAcceleration)
                               : 0.0f;
        if (view.trapCeiling - (view.position.y + rise) < tuning.ceilingMargin) return true;
    }
    return view.limitUpper - view.position.y < tuning.upperMargin && view.velocity.y > -1.0f;
}

}  // namespace

BotAction BotBrain::Decide(const BotView& view) {
    if (view.phase != _phase) {
        _phase = view.phase;
        _phaseSince = view.time;
        _taps = 0;
        _pressAgain = false;
    }
    if (view.shopOpen) return Shop(view);
    switch (view.phase) {
        case BotView::Phase::ChoosingCharacter:
            SetHold(false, view.time);
            return Choose(view);
        case BotView::Phase::Playing:
            return Play(view);
        case BotView::Phase::Waiting:
        case BotView::Phase::GameOver:
            break;
    }
    SetHold(false, view.time);
    return {};
}

BotAction BotBrain::Choose(const BotView& view) {
    BotAction action;
    std::vector<const BotView::Choice*> open;
    for (const BotView::Choice& choice : view.choices)
        if (!choice.locked) open.push_back(&choice);
    if (open.empty() || view.time - _phaseSince < _tuning.chooseAfter) return action;
    // A tap that started nothing (covered, or not a character after all): the next one is tried.
    if (_taps > 0 && view.time - _lastTap < _tuning.chooseAgainAfter) return action;
    action.tap = open[static_cast<std::size_t>(_taps) % open.size()]->pixel;
    action.why = "an unlocked character";
    ++_taps;
    _lastTap = view.time;
    return action;
}

BotAction BotBrain::Play(const BotView& view) {
    BotAction action;
    if (!view.panelPixel || !view.hasPlayer || !view.hasView) {
        SetHold(false, view.time);
        action.why = "nothing to play with";
        return action;
    }
    if (_tuning.style != BotTuning::Style::Bot) return PlayNaive(view);
    const char* why = "";
    if (_pressAgain) {
        _pressAgain = false;
        SetHold(true, view.time);
        why = "a fresh rope";
    } else if (_holding) {
        if (!KeepsHold(view, why)) SetHold(false, view.time);
    } else if (WantsHold(view, why) || DodgesShot(view, why)) {
        SetHold(true, view.time);
    }
    SeekCoins(view, why);
    action.hold = _holding;
    action.why = why;
    if (!_holding && WantsShop(view)) {
        action.tap = view.shopPixel;
        action.why = "the shop";
        _lastShop = view.time;
        return action;
    }
    if (WantsShot(view)) {
        action.attack = true;
        _lastShot = view.time;
    }
    return action;
}

bool BotBrain::WantsHold(const BotView& view, const char*& why) {
    if (NearTheTop(view, _tuning)) return false;
    const float h = HeightInView(view);
    if (h < _tuning.emergencyBelow) {
        why = "about to fall out of the view";
        return true;
    }
    if (AvoidsTrap(view, why)) return true;
    if (view.time - _holdChanged < _tuning.minRelease) return false;
    const float dx = view.position.x - view.viewCentre.x;
    const bool falling = view.velocity.y < -kStill;
    if (falling && view.groundBelow > _tuning.gapDepth && h < _tuning.gapCatchBelow) {
        why = "falling into a gap";
        return true;
    }
    if (falling && h < _tuning.catchBelow) {
        why = "falling low";
        return true;
    }
    if (view.velocity.y < kStill && dx < -_tuning.catchBehind) {
        why = "behind the centre";
        return true;
    }
    if (view.terrainAhead < _tuning.terrainNear) {
        why = "terrain ahead";
        return true;
    }
    return false;
}

bool BotBrain::KeepsHold(const BotView& view, const char*& why) {
    if (NearTheTop(view, _tuning)) {
        why = "close under the upper limit";
        return false;
    }
    if (view.time - _holdChanged < _tuning.minHold) return true;
    if (view.velocity.y < -_tuning.fastFall) {
        // Let go for one frame and press again: the new rope catches the fall at the attach speed.
        why = "falling fast";
        _pressAgain = true;
        return false;
    }
    const float dx = view.position.x - view.viewCentre.x;
    if (view.velocity.y > kStill && HeightInView(view) > _tuning.releaseAbove && dx > _tuning.releaseAhead &&
        view.velocity.x > view.viewSpeed) {
        why = "top of the swing";
        return false;
    }
    return true;
}

// A trap close ahead, or one below a fall, is cleared the way a wall is: a rope lifts the body
// over it. Like a player, the bot does not wait out its usual pause between presses for this.
bool BotBrain::AvoidsTrap(const BotView& view, const char*& why) const {
    if (view.trapAhead < _tuning.trapNear) {
        why = "a trap ahead";
        return true;
    }
    if (view.velocity.y < -kStill && view.trapBelow < _tuning.trapNear + 1.0f) {
        why = "falling onto a trap";
        return true;
    }
    return false;
}

bool BotBrain::WantsShot(const BotView& view) const {
    if (!view.attackPixel || view.bullets <= 0) return false;
    const double since = view.time - std::max(_lastShot, _phaseSince);
    // Bullets are few: none for a shot on its way in (the rope takes the body over it).
    const float ahead = view.enemyAhead == view.shotAhead ? BotView::kNothing : view.enemyAhead;
    float enemy = std::min(ahead, view.enemyInLine);
    if (view.bullets > _tuning.nearLineBullets) enemy = std::min(enemy, view.enemyNearLine);
    if (enemy < _tuning.shootRange && view.time - _lastShot >= _tuning.shootEvery) return true;
    return view.bullets > _tuning.spareBullets && since >= _tuning.idleShootEvery;
}

bool BotBrain::DodgesShot(const BotView& view, const char*& why) const {
    // Off the rope, a shot coming in at the body: the rope lifts the body over its line.
    if (view.shotAhead > _tuning.dodgeShotWithin || NearTheTop(view, _tuning)) return false;
    if (view.time - _holdChanged < _tuning.minRelease) return false;
    why = "a shot coming in";
    return true;
}

void BotBrain::SetHold(bool hold, double time) {
    if (hold == _holding) return;
    _holding = hold;
    _holdChanged = time;
}

BotAction BotBrain::PlayNaive(const BotView& view) {
    BotAction action;
    bool hold = true;
    if (_tuning.style == BotTuning::Style::Rhythm) {
        const double cycle = _tuning.rhythmHold + _tuning.rhythmRelease;
        hold = std::fmod(view.time - _phaseSince, cycle) < _tuning.rhythmHold;
    }
    SetHold(hold, view.time);
    action.hold = _holding;
    action.why = _tuning.style == BotTuning::Style::Rhythm ? "the rhythm" : "always holding";
    return action;
}

void BotBrain::SeekCoins(const BotView& view, const char*& why) {
    if (!view.coinAhead || NearTheTop(view, _tuning) || _pressAgain) return;
    const float h = HeightInView(view);
    if (h < _tuning.coinSafeLow || h > _tuning.coinSafeHigh) return;
    const engine::Vector2 d = *view.coinAhead;
    if (d.x > _tuning.coinReach) return;
    if (!_holding && d.y > _tuning.coinAbove && view.time - _holdChanged >= _tuning.minRelease) {
        SetHold(true, view.time);
        why = "a coin above";
    } else if (_holding && d.y < -_tuning.coinAbove && view.groundBelow < _tuning.gapDepth &&
               view.time - _holdChanged >= _tuning.minHold && view.velocity.y > -kStill) {
        SetHold(false, view.time);
        why = "a coin below";
    }
}

bool BotBrain::WantsShop(const BotView& view) const {
    if (!view.shopPixel || view.time - _lastShop < _tuning.shopAgainAfter) return false;
    // Only from a roof, standing or running: the game stops while the shop is open.
    if (view.groundBelow > 0.3f || std::abs(view.velocity.y) > kStill) return false;
    const bool health = view.health < _tuning.shopHealthBelow && view.gold >= _tuning.shopHealthGold;
    const bool life = view.lives < _tuning.shopLivesBelow && view.gold >= _tuning.shopLifeGold;
    return health || life;
}

BotAction BotBrain::Shop(const BotView& view) {
    BotAction action;
    SetHold(false, view.time);
    if (_shopFrames++ == 0) _boughtHealth = _boughtLife = false;
    if (_shopFrames % _tuning.shopTapEvery != 0) return action;
    for (const BotView::Good& good : view.goods) {
        if (!good.buyable) continue;
        const bool wanted = (good.name == "Hp" && !_boughtHealth && view.health < 1.0f) ||
                            (good.name == "Life" && !_boughtLife && view.lives < _tuning.shopLivesBelow);
        if (!wanted) continue;
        (good.name == "Hp" ? _boughtHealth : _boughtLife) = true;
        action.tap = good.pixel;
        action.why = "a good it needs";
        return action;
    }
    action.tap = view.shopClosePixel;
    action.why = "done shopping";
    _shopFrames = 0;
    return action;
}

}  // namespace tools
