#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "tools/autoplay/BotView.h"

namespace tools {

// The thresholds of the bot's rules, to tune it against the game. Heights are fractions of the
// view from its lower limit (0) to its upper limit (1), where the rope's anchor is; distances are
// world units, times scaled seconds. docs/autoplay.md explains each rule.
struct BotTuning {
    // Who plays: the bot's rules, or one of two players without skill, for comparison: one who
    // always holds, one who holds 1.0 s and lets go 0.5 s, over and over.
    enum class Style { Bot, Hold, Rhythm };
    Style style = Style::Bot;
    float rhythmHold = 1.0f;
    float rhythmRelease = 0.5f;
    float catchBelow = 0.45f;       // a fall below this height is caught with a press
    float catchBehind = 2.0f;       // this far behind the centre and not rising: press (the rope pulls forward)
    float emergencyBelow = 0.2f;    // below this height the bot presses whatever else holds
    float gapDepth = 4.0f;          // no terrain this close below a fall: ...
    float gapCatchBelow = 0.6f;     // ... it is caught below this height already
    float releaseAbove = 0.6f;      // a swing rising forward above this height is let go
    float releaseAhead = 0.5f;      // ... once the body is this far ahead of the centre
    float upperMargin = 2.5f;       // never hold while rising this close under the upper limit
    float ceilingMargin = 1.4f;     // ... nor when the rise would take the body's centre this close under a trap
    float fastFall = 7.0f;          // held and falling faster than this: press again (caps the fall)
    float terrainNear = 1.2f;       // terrain this near ahead: hold to swing over it
    float minHold = 0.12f;          // a press lasts at least this long
    float minRelease = 0.1f;        // pause between a release and the next press (emergencies excepted)
    float trapNear = 2.6f;          // a trap this near ahead, or below a fall: hold to swing over it
    float shootRange = 11.0f;       // an enemy this near ahead is shot at
    float shootEvery = 0.8f;        // shortest time between two shots
    float idleShootEvery = 10.0f;   // with nothing ahead, a shot now and then ...
    int spareBullets = 4;           // ... while more bullets than this are left (enemies need them)
    int nearLineBullets = 2;        // an enemy just off the line is shot at while more than this are left
    float dodgeShotWithin = 3.5f;   // an enemy shot this near ahead: take the rope and swing over it
    float chooseAfter = 0.6f;       // time on the selection screen before the first tap
    float chooseAgainAfter = 2.0f;  // no play yet after a tap: try the next unlocked character
    // Coins: a coin this near ahead and this much above (below) is swung up to (dropped onto),
    // while the hero is safely inside the view.
    float coinReach = 5.0f;
    float coinAbove = 1.0f;
    float coinSafeLow = 0.2f, coinSafeHigh = 0.85f;
    // The shop: opened standing on a roof when health is below this share or a life is missing,
    // with gold for it (the prices of the shop's labels: health 30, a life 80); not again for a while.
    float shopHealthBelow = 0.6f;
    int shopLivesBelow = 3;
    int shopHealthGold = 30;
    int shopLifeGold = 80;
    float shopAgainAfter = 15.0f;
    int shopTapEvery = 4;  // frames between two taps in the shop (time stands still there)
};

// What the bot's hands should do after seeing one frame.
struct BotAction {
    bool hold = false;                   // the panel is held after this frame
    bool attack = false;                 // tap the attack button
    std::optional<engine::Vector2> tap;  // tap this point (a character)
    const char* why = "";                // the rule behind the last change of hold, for the log
};

// The bot's rules: a person's way of swinging, from what can be seen on the screen. Keeps its
// own memory (how long the panel has been held, when it last shot) and no randomness, so a
// bot run repeats exactly.
class BotBrain {
public:
    explicit BotBrain(BotTuning tuning = {}) : _tuning(tuning) {}

    BotAction Decide(const BotView& view);

    const BotTuning& tuning() const { return _tuning; }
    bool holding() const { return _holding; }

private:
    BotAction Choose(const BotView& view);
    BotAction Play(const BotView& view);
    bool WantsHold(const BotView& view, const char*& why);
    bool KeepsHold(const BotView& view, const char*& why);
    bool AvoidsTrap(const BotView& view, const char*& why) const;
    bool WantsShot(const BotView& view) const;
    bool DodgesShot(const BotView& view, const char*& why) const;
    void SetHold(bool hold, double time);
    BotAction PlayNaive(const BotView& view);
    void SeekCoins(const BotView& view, const char*& why);
    bool WantsShop(const BotView& view) const;
    BotAction Shop(const BotView& view);

    BotTuning _tuning;
    BotView::Phase _phase = BotView::Phase::Waiting;
    double _phaseSince = 0.0;
    bool _holding = false;
    bool _pressAgain = false;  // let go for one frame, then press: a fresh rope
    double _holdChanged = -1e9;
    double _lastShot = -1e9;
    double _lastTap = -1e9;
    int _taps = 0;
    int _shopFrames = 0;
    bool _boughtHealth = false;
    bool _boughtLife = false;
    double _lastShop = -1e9;
};

}  // namespace tools
