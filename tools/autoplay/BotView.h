#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tools {

// What the autoplay bot sees in one frame: the screen it is on, where it could touch, and what
// a player would read off the picture (where the character is and how it moves, the view, the
// ground and what is ahead). World values are in world units, screen points in output pixels.
struct BotView {
    enum class Phase {
        Waiting,            // menus, loading, pause, a lost life: hands off
        ChoosingCharacter,  // the character selection screen is up
        Playing,
        GameOver,
    };
    static constexpr float kNothing = std::numeric_limits<float>::infinity();

    struct Choice {
        engine::Vector2 pixel;  // where a tap lands on it
        bool locked = false;
        std::string name;
    };

    Phase phase = Phase::Waiting;
    double time = 0.0;  // scaled seconds: waits stop while the game is paused

    // Character selection, in screen order.
    std::vector<Choice> choices;

    // The touch panel and the attack button, when shown and not covered.
    std::optional<engine::Vector2> panelPixel;
    std::optional<engine::Vector2> attackPixel;
    int bullets = 0;

    bool hasPlayer = false;
    engine::Vector2 position;
    engine::Vector2 velocity;
    engine::Vector2 bodySize{0.6f, 1.2f};  // its collider's, once the player has read it

    // The view: the player dies beyond the left, right and upper limits and well below the lower one.
    bool hasView = false;
    engine::Vector2 viewCentre;
    float limitLeft = 0.0f, limitRight = 0.0f, limitUpper = 0.0f, limitDown = 0.0f;
    float viewSpeed = 0.0f;  // how fast the view scrolls right

    // Free distance from the body to the terrain below it and straight ahead of it.
    float groundBelow = kNothing;
    float terrainAhead = kNothing;
    // Free distance to the nearest enemy ahead at the body's height.
    float enemyAhead = kNothing;

    // The nearest coin on show a little ahead of the body, relative to it.
    std::optional<engine::Vector2> coinAhead;

    // What the status bar shows, and the shop: its button in play, and when it is open, its
    // goods (bright when they can be bought now, greyed otherwise) and its close button.
    struct Good {
        std::string name;  // "Hp", "Life", "Bullet", "Power", "Shield", "Magnet"
        engine::Vector2 pixel;
        bool buyable = false;
    };
    int gold = 0;
    int lives = 0;
    float health = 1.0f;  // of full
    std::optional<engine::Vector2> shopPixel;
    bool shopOpen = false;
    std::vector<Good> goods;
    std::optional<engine::Vector2> shopClosePixel;
    // Free distance to the nearest trap ahead of the body (feet to head), above its head and
    // below its feet (a deadly floor below is no ground: groundBelow looks past it).
    float trapAhead = kNothing;
    float trapAbove = kNothing;
    float trapBelow = kNothing;
    // The world height of the lowest trap underside over the body or a little ahead of it: a
    // ceiling not to rise into.
    float trapCeiling = kNothing;
    // How fast the body falls off the rope (world units per second squared, positive).
    float fallAcceleration = 0.0f;
    // The nearest enemy (not a shot) in the band a bullet sweeps from the body, and the nearest
    // enemy shot coming at the body: free distances ahead, and how far above the body it is.
    float enemyInLine = kNothing;
    float enemyNearLine = kNothing;  // an enemy a little above or below that line
    float shotAhead = kNothing;
    float shotAbove = 0.0f;
};

}  // namespace tools
