#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "tools/autoplay/BotBrain.h"
#include "tools/autoplay/BotView.h"
#include "tools/autoplay/GameEyes.h"

namespace engine {
class Input;
class UiSystem;
}  // namespace engine

namespace tools {

// Plays the game from outside, as a person would: looks at the screen (GameEyes), decides
// (BotBrain) and touches it through the engine's input, one finger on the touch panel and one
// for taps. Nothing it does reaches the game except those pointer events.
class AutoplayBot {
public:
    // The bot's fingers, clear of the mouse (-1), real touches (0, 1, ...) and key bindings.
    static constexpr int kPanelFinger = 20;
    static constexpr int kTapFinger = 21;

    AutoplayBot(engine::Input& input, engine::UiSystem& ui, BotTuning tuning = {});

    // At the start of every frame, before its input is dispatched: look, decide, touch.
    void Step();
    // The same from a view seen by other eyes (tests).
    void Act(const BotView& view);

    GameEyes& eyes() { return _eyes; }
    const BotBrain& brain() const { return _brain; }
    int presses() const { return _presses; }
    int releases() const { return _releases; }
    int taps() const { return _taps; }
    int shots() const { return _shots; }

private:
    void TapDown(engine::Vector2 pixel);

    engine::Input& _input;
    GameEyes _eyes;
    BotBrain _brain;
    bool _panelDown = false;
    engine::Vector2 _panelAt;
    std::optional<engine::Vector2> _tapUp;  // the tap finger lifts on the next frame
    std::optional<double> _choosingSince;
    bool _warnedNoChoice = false;
    int _presses = 0;
    int _releases = 0;
    int _taps = 0;
    int _shots = 0;
};

}  // namespace tools
