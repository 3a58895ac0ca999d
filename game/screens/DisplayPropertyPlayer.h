#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/screens/DisplayGameBase.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The status bar: lives, health, gold, points and bullets, kept current through the level's
// and the player's listener lists.
class DisplayPropertyPlayer : public DisplayGameBase {
    ENGINE_TYPE(DisplayPropertyPlayer, DisplayGameBase)
private:
    void Awake() override;

    void ShowLifeIcon(int _life);
    void ShowHp(int _hpCurrent, int _hpMax);
    void UpdateGold(int _gold);
    void UpdatePoint(int _point);
    void UpdateBullet(int _bullet);

    std::vector<engine::Ref<engine::GameObject>> _listIconLife;
    engine::Ref<engine::Image> _imageHp;
    engine::Ref<engine::Text> _textGold;
    engine::Ref<engine::Text> _textPoint;
    engine::Ref<engine::Text> _textBullet;
};

}  // namespace game
