#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "tools/autoplay/BotView.h"

namespace engine {
class GameObject;
class UiSystem;
}  // namespace engine

namespace tools {

// The bot's eyes: builds what it sees from the running game without touching it. The screens
// and buttons come from the UI's layout (where a touch would land), the player from its body,
// the view from the camera's limits, the terrain from physics casts (which only look).
class GameEyes {
public:
    explicit GameEyes(engine::UiSystem& ui) : _ui(ui) {}

    BotView Look() const;

private:
    enum class Handler { Down, Click };

    void LookAtScreens(BotView& view) const;
    void LookAtPlayer(BotView& view) const;
    void LookAtTerrain(BotView& view) const;
    void LookAtPickups(BotView& view) const;
    void LookAtShop(BotView& view) const;
    // Traps, as a player reads them off the picture: in TrapSight.cpp.
    void LookAtTraps(BotView& view) const;
    void LookAtEnemies(BotView& view) const;
    // A point of the target's rect where a touch would reach the target, or nullopt when it is
    // covered or not laid out.
    std::optional<engine::Vector2> TouchPoint(const engine::GameObject& target, Handler handler) const;

    engine::UiSystem& _ui;
};

}  // namespace tools
