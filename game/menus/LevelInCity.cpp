/*
 * Derives the whole button from one saved number, stored under the level's name: -1 or no key
 * means locked, 0 open without stars, 1 to 3 the stars earned. Awake finds the board above the
 * button, and OnEnable reads the number again each time the button comes up. EventButton does not
 * read the save; it relies on the `_isUnlook` that the last refresh left behind.
 */
#include "game/menus/LevelInCity.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/core/LoadingScenes.h"
#include "game/menus/BoardLevelInCity.h"

namespace game {

void LevelInCity::Awake() {
    _boardLevelInCity.Reset(gameObject().GetComponentInParent<BoardLevelInCity>(true));
    UnlockAtStart();
}

// The default of -1 makes a missing key and a stored -1 look the same, and both become 0 for a
// level that is open from the start.
void LevelInCity::UnlockAtStart() {
    // Stars already earned stay.
    if (_isUnlockStart && engine::PlayerPrefs::GetInt(_nameLevelLoading, -1) == -1)
        engine::PlayerPrefs::SetInt(_nameLevelLoading, 0);
}

void LevelInCity::OnEnable() {
    // Again here: erasing the save while the menu is up must not lock a city's first level.
    UnlockAtStart();
    const int stored = engine::PlayerPrefs::GetInt(_nameLevelLoading, -1);
    // Anything outside locked..3 stars is not ours to show: the button stays as it was.
    if (stored < -1 || stored > 3) return;
    engine::Image* stars[] = {_imageStar_1.Get(), _imageStar_2.Get(), _imageStar_3.Get()};
    // With 2 stored, images 1 and 2 get the unlocked star and image 3 the locked one; at -1 or 0
    // all three are locked.
    for (int i = 0; i < 3; ++i)
        if (stars[i]) stars[i]->SetSprite(i < stored ? _spriteStarUnlock : _spriteStarLock);
    _isUnlook = stored >= 0;
    if (_objLock) _objLock->SetActive(!_isUnlook);
    if (_textLevel) _textLevel->SetActive(_isUnlook);
}

void LevelInCity::EventButton() {
    if (!_isUnlook || !LoadingScenes::Instance) return;
    // Static because its address is handed to the loader: the empty list still exists after this
    // method returns.
    static const std::vector<std::string> kNone;
    LoadingScenes::Instance->LoadingLevelGame(_nameLevelLoading,
                                              _boardLevelInCity ? &_boardLevelInCity->listNameLevelInCity() : &kNone);
}

ENGINE_REGISTER(LevelInCity) {
    t.Field("_nameLevelLoading", &LevelInCity::_nameLevelLoading)
        .Field("_isUnlockStart", &LevelInCity::_isUnlockStart)
        .Field("_objLock", &LevelInCity::_objLock)
        .Field("_textLevel", &LevelInCity::_textLevel)
        .Field("_spriteStarUnlock", &LevelInCity::_spriteStarUnlock)
        .Field("_spriteStarLock", &LevelInCity::_spriteStarLock)
        .Field("_imageStar_1", &LevelInCity::_imageStar_1)
        .Field("_imageStar_2", &LevelInCity::_imageStar_2)
        .Field("_imageStar_3", &LevelInCity::_imageStar_3)
        .Method("EventButton", &LevelInCity::EventButton);
}

}  // namespace game
