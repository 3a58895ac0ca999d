#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"

namespace engine {
class Text;
}

namespace game {

class DisplaySelectionCharacter;

// The purchase dialog of the selection screen: asks whether to buy a locked character, or,
// when the gold is short, offers a rewarded video for more.
class ShopBuyCharacter : public engine::Behaviour {
    ENGINE_TYPE(ShopBuyCharacter, engine::Behaviour)
public:
    // Mind the names: Papa is the Sister's question, Mama the Mom's, Hero the Dad's.
    std::string buyCharacterPapa;
    std::string buyCharacterMama;
    std::string buyCharacterHero;
    // "{price}" and "{missing}" in it become the price and the gold still missing.
    std::string buyNotGold;
    engine::Ref<engine::Text> textStringBuy;
    engine::Ref<engine::GameObject> objBT_Ok;
    engine::Ref<engine::GameObject> objBT_No;
    engine::Ref<engine::GameObject> objBT_PlussGold;
    engine::Ref<engine::GameObject> objBT_Close;

    // Hides the four buttons.
    void Reset();
    // buyNotGold with the price and the missing gold filled in.
    std::string NotGoldText(int price, int missing) const;
    // The gold is compared with the price here only: Ok buys without asking again.
    void ShowDisplayShop(PlayerStype _stype, int _coinBuy);
    void EventBT_Ok();
    void EventBT_No();
    void EventBT_Close();
    // Closes the dialog whether or not a video could be shown; the gold comes with the reward.
    void EventBT_PlussGold();

private:
    friend class DisplaySelectionCharacter;  // closes the dialog when the screen comes or goes

    void Awake() override;
    void OnDisplay();
    void OffDisplay();
    void PlussCoin();

    int _goldReward = 100;
    PlayerStype _stypeBuy = PlayerStype::Son;
    int _goldBuy = 0;
    engine::Ref<DisplaySelectionCharacter> _displaySelectionCharacter;
};

}  // namespace game
