#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"
#include "game/screens/DisplayGameBase.h"

namespace engine {
class Text;
}

namespace game {

class IconCharacterSelection;
class ShopBuyCharacter;

// The character choice at the start of a level: owns the unlock keys, the gold label and the
// four icons; an unlocked character starts the level, a locked one opens the purchase dialog.
class DisplaySelectionCharacter : public DisplayGameBase {
    ENGINE_TYPE(DisplaySelectionCharacter, DisplayGameBase)
public:
    // The icons among the screen's children, found when the screen is first shown.
    std::vector<engine::Ref<IconCharacterSelection>> listIcon;

    // The dialog is closed whenever the screen comes or goes.
    void OnDisplay() override;
    void OffDisplay() override;

    // "PlayerStype_" + the character's name: 1 once bought, absent while locked.
    static std::string StringPlayerStype(PlayerStype _stype);
    void SelectionCharacter(PlayerStype _stype);
    void ShowDisplayBuyCharacter(PlayerStype _stype, int _gold);
    void BuyCharacter(PlayerStype _stype);
    // The screen's own video button: the gold comes whenever a video is next watched.
    void EventBT_PlussGold();
    // The screen's way back: the main menu.
    void EventButtonHome();

    int goldReward() const { return _goldReward; }

private:
    void Awake() override;
    void Start() override;

    void ShowGold(int _gold);
    void PlussCoin();
    void UpdateIcons();
    void HideDialog();

    engine::Ref<ShopBuyCharacter> _shopBuyCharacter;
    engine::Ref<engine::Text> _textGold;
    int _goldReward = 100;
};

}  // namespace game
