#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class BoardLevelInCity;
class DisplayShowBuyCity;

// A city on the map: unlocked, it opens its board of levels; locked, it shows its price and
// offers itself for gold through the confirmation dialog.
class City_Selection_Map : public engine::Behaviour {
    ENGINE_TYPE(City_Selection_Map, engine::Behaviour)
public:
    void EventBTPlayCity();
    bool isUnlockCity() const { return _isUnlockCity; }

    std::string _nameCity;
    bool _isUnlockStart = false;
    int _goldUnlock = 1000;
    engine::Ref<engine::Text> _textGold;
    engine::Ref<engine::GameObject> _imageUnlock;
    engine::Ref<BoardLevelInCity> _boardLevelInCity;
    engine::Ref<DisplayShowBuyCity> _displayShowBuyCity;

private:
    void Awake() override;
    void OnEnable() override;
    void UnlockCity(int _goldUnlock);

    bool _isUnlockCity = false;
};

}  // namespace game
