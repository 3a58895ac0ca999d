/*
 * Collects the names of the levels below it once, in Awake, and shows or hides the board by
 * switching its game object.
 */
#include "game/menus/BoardLevelInCity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/menus/LevelInCity.h"

namespace game {

void BoardLevelInCity::Awake() {
    _listNameLevelInCity.clear();
    std::vector<LevelInCity*> levels;
    gameObject().GetComponentsInChildren(levels);
    for (LevelInCity* level : levels) {
        const std::string& name = level->GetNameLevel();
        // A nameless level is logged and takes no place in the list: "A", "", "B" gives "A", "B".
        if (name.empty()) {
            engine::Log::Error(level->gameObject().name() + " Please check the name of the level");
            continue;
        }
        _listNameLevelInCity.push_back(name);
    }
}

void BoardLevelInCity::ShowLevelCity() { gameObject().SetActive(true); }

void BoardLevelInCity::BT_City() { gameObject().SetActive(false); }

ENGINE_REGISTER(BoardLevelInCity) {
    t.Method("ShowLevelCity", &BoardLevelInCity::ShowLevelCity).Method("BT_City", &BoardLevelInCity::BT_City);
}

}  // namespace game
