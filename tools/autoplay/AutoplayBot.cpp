/*
 * Turns one look at the screen per frame into finger events. The view goes to the brain, and its
 * answer is compared with what the panel finger is doing, so a steady hold injects nothing new.
 * What must last between frames is kept here: where the panel is held and whether a tap still has
 * to lift.
 */
#include "tools/autoplay/AutoplayBot.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace tools {
namespace {

// Choosing a character for this long with none open is worth one line in the log.
constexpr double kStuckOnSelection = 3.0;

}  // namespace

AutoplayBot::AutoplayBot(engine::Input& input, engine::UiSystem& ui, BotTuning tuning)
    : _input(input), _eyes(ui), _brain(tuning) {}

void AutoplayBot::Step() { Act(_eyes.Look()); }

void AutoplayBot::TapDown(engine::Vector2 pixel) {
    _input.InjectPointerDown(kTapFinger, pixel);
    _tapUp = pixel;
}

void AutoplayBot::Act(const BotView& view) {
    // A tap is a finger down on one frame and up on the next, like a quick touch.
    if (_tapUp) {
        // Lifting comes before any new press, so the finger can lift and tap again within one
        // frame.
        _input.InjectPointerUp(kTapFinger, *_tapUp);
        _tapUp.reset();
    }
    const BotAction action = _brain.Decide(view);

    // With no panel in view nothing is marked as down, so a later frame can still press.
    if (action.hold && !_panelDown && view.panelPixel) {
        _input.InjectPointerDown(kPanelFinger, *view.panelPixel);
        _panelDown = true;
        _panelAt = *view.panelPixel;
        ++_presses;
        engine::Log::Debug(std::string("autoplay: press (") + action.why + ")");
    } else if (!action.hold && _panelDown) {
        // The panel may have left the view by now, so the finger lifts where it went down.
        _input.InjectPointerUp(kPanelFinger, _panelAt);
        _panelDown = false;
        ++_releases;
        engine::Log::Debug(std::string("autoplay: release (") + (*action.why ? action.why : "hands off") + ")");
    }

    // Both use the tap finger, so a frame has room for one of them, and attack wins.
    if (action.attack && view.attackPixel) {
        TapDown(*view.attackPixel);
        ++_shots;
    } else if (action.tap) {
        TapDown(*action.tap);
        ++_taps;
        engine::Log::Debug(std::string("autoplay: tap (") + action.why + ")");
    }

    if (view.phase != BotView::Phase::ChoosingCharacter) {
        _choosingSince.reset();
    } else if (!_warnedNoChoice) {
        if (!_choosingSince) _choosingSince = view.time;
        const bool anyOpen =
            std::any_of(view.choices.begin(), view.choices.end(), [](const BotView::Choice& c) { return !c.locked; });
        // An empty list counts as none open. If choosing began at 10.0, the warning comes at 13.0
        // or later, once per bot.
        if (!anyOpen && view.time - *_choosingSince >= kStuckOnSelection) {
            _warnedNoChoice = true;
            engine::Log::Warning("autoplay: the character selection screen shows no unlocked character to tap");
        }
    }
}

}  // namespace tools
