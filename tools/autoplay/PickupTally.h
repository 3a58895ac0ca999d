#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace game {
class ItemsBase;
}  // namespace game

namespace tools {

struct RunReport;

// Counts, from outside the game, what a run picked up and spent: gold from the level's coins,
// pickups by kind (a pickup going from on show to collected), power-up effects started by kind,
// and the shop's goods bought (gold spent in the shop, told apart by what it changed).
class PickupTally {
public:
    // At the start of every frame, with the report to fill.
    void Observe(RunReport& report);

private:
    struct Seen {
        engine::Ref<engine::Object> item;
        const game::ItemsBase* raw = nullptr;
        std::string kind;
        bool onShow = true;
    };
    void FindItems();

    engine::Ref<engine::Object> _level;
    std::vector<Seen> _items;
    std::map<std::string, bool> _effectRunning;
    bool _hasLast = false;
    bool _lastPlaying = false;
    int _lastGold = 0, _lastLives = 0, _lastBullets = 0;
};

}  // namespace tools
