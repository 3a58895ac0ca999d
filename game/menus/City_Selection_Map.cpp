#include "game/menus/City_Selection_Map.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/menus/BoardLevelInCity.h"
#include "game/menus/DisplayShowBuyCity.h"

namespace game {

void City_Selection_Map::Awake() {
    if (_isUnlockStart) engine::PlayerPrefs::SetInt(_nameCity, 1);
}

void City_Selection_Map::OnEnable() {
    // Erasing the save while the menu is up removes this key too: a city open from the start
    // must not come back locked (and for sale) until the menu is loaded again.
    if (_isUnlockStart && engine::PlayerPrefs::GetInt(_nameCity, 0) == 0) engine::PlayerPrefs::SetInt(_nameCity, 1);
    if (_textGold) _textGold->SetText(std::to_string(_goldUnlock));
    const int stored = engine::PlayerPrefs::GetInt(_nameCity, 0);
    _isUnlockCity = stored != 0;
    if (_imageUnlock) _imageUnlock->SetActive(stored == 0);
    if (_textGold) _textGold->gameObject().SetActive(stored == 0);
}

void City_Selection_Map::EventBTPlayCity() {
    if (_isUnlockCity) {
        if (_boardLevelInCity) _boardLevelInCity->ShowLevelCity();
        return;
    }
    if (_displayShowBuyCity) {
        engine::Ref<City_Selection_Map> self(this);
        _displayShowBuyCity->ShowDisplayBuyCity(_nameCity, _goldUnlock, [self](int price) {
            if (self) self->UnlockCity(price);
        });
    }
}

void City_Selection_Map::UnlockCity(int price) {
    GameManager* store = GameManager::Instance;
    if (!store || store->GetGold() < price) return;
    // The city and its price reach the disk together: a kill in between must not give it away.
    engine::PrefsStore::Batch purchase(engine::PlayerPrefs::Store());
    store->LossGold(price);
    engine::PlayerPrefs::SetInt(_nameCity, 1);
    store->SaveProgress();
    _isUnlockCity = true;
}

ENGINE_REGISTER(City_Selection_Map) {
    t.Field("_nameCity", &City_Selection_Map::_nameCity)
        .Field("_isUnlockStart", &City_Selection_Map::_isUnlockStart)
        .Field("_goldUnlock", &City_Selection_Map::_goldUnlock)
        .Field("_textGold", &City_Selection_Map::_textGold)
        .Field("_imageUnlock", &City_Selection_Map::_imageUnlock)
        .Field("_boardLevelInCity", &City_Selection_Map::_boardLevelInCity)
        .Field("_displayShowBuyCity", &City_Selection_Map::_displayShowBuyCity)
        .Method("EventBTPlayCity", &City_Selection_Map::EventBTPlayCity);
}

}  // namespace game
