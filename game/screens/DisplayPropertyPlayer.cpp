/*
 * Keeps the status bar in step with the game by callbacks instead of polling. Awake hands one
 * callback per value to the player's property object and to the level manager, and each callback
 * writes straight to its label, fill or icon row. No value is stored here. Widget references are
 * tested before use, so a bar without one of its labels still runs.
 */
#include "game/screens/DisplayPropertyPlayer.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameLevelManager.h"
#include "game/player/PlayerProperty.h"

namespace game {

namespace {
void SetNumber(const engine::Ref<engine::Text>& label, int value) {
    if (label) label->SetText(std::to_string(value));
}
}  // namespace

void DisplayPropertyPlayer::Awake() {
    // Each subscription answers at once, so the bar is right from its first frame.
    if (PlayerProperty* player = PlayerProperty::Instance)
        player->AddEventUpdateHealth([this](int current, int full) { ShowHp(current, full); }, this);
    // Tested apart from the player, so either source works without the other. Subscribing happens
    // only here, so both must exist by the time Awake runs.
    if (GameLevelManager* level = GameLevelManager::Instance) {
        level->AddEventUpdateGold([this](int gold) { UpdateGold(gold); }, this);
        level->AddEventUpdatePoint([this](int point) { UpdatePoint(point); }, this);
        level->AddEventUpdateLife([this](int life) { ShowLifeIcon(life); }, this);
        level->AddEventUpdateBullet([this](int bullet) { UpdateBullet(bullet); }, this);
    }
}

// Icons with an index below the life count are on: with 2 lives and 3 icons, 0 and 1 show and 2 is
// hidden. The cast to int keeps a negative count from turning into a huge unsigned one.
void DisplayPropertyPlayer::ShowLifeIcon(int _life) {
    for (size_t i = 0; i < _listIconLife.size(); ++i)
        if (_listIconLife[i]) _listIconLife[i]->SetActive(static_cast<int>(i) < _life);
}

// Both operands are cast first: 30 of 40 fills 0.75, where integer division would give 0.
void DisplayPropertyPlayer::ShowHp(int _hpCurrent, int _hpMax) {
    // A player without health (max 0) shows an empty bar rather than a NaN one.
    if (_imageHp) _imageHp->SetFillAmount(_hpMax != 0 ? static_cast<float>(_hpCurrent) / static_cast<float>(_hpMax) : 0.0f);
}

void DisplayPropertyPlayer::UpdateGold(int _gold) { SetNumber(_textGold, _gold); }
void DisplayPropertyPlayer::UpdatePoint(int _point) { SetNumber(_textPoint, _point); }
void DisplayPropertyPlayer::UpdateBullet(int _bullet) { SetNumber(_textBullet, _bullet); }

ENGINE_REGISTER(DisplayPropertyPlayer) {
    t.Field("_listIconLife", &DisplayPropertyPlayer::_listIconLife)
        .Field("_imageHp", &DisplayPropertyPlayer::_imageHp)
        .Field("_textGold", &DisplayPropertyPlayer::_textGold)
        .Field("_textPoint", &DisplayPropertyPlayer::_textPoint)
        .Field("_textBullet", &DisplayPropertyPlayer::_textBullet);
}

}  // namespace game
