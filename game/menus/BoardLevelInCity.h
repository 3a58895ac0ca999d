#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// A city's board of levels. Its list, in hierarchy order, is the order the game plays them in.
class BoardLevelInCity : public engine::Behaviour {
    ENGINE_TYPE(BoardLevelInCity, engine::Behaviour)
public:
    void ShowLevelCity();
    // Back to the map.
    void BT_City();

    const std::vector<std::string>& listNameLevelInCity() const { return _listNameLevelInCity; }

private:
    void Awake() override;

    std::vector<std::string> _listNameLevelInCity;
};

}  // namespace game
