#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// The dialog that sells a locked city: Yes buys it when the gold suffices, else shows the notice.
class DisplayShowBuyCity : public engine::Behaviour {
    ENGINE_TYPE(DisplayShowBuyCity, engine::Behaviour)
public:
    using BuyAction = std::function<void(int)>;

    // Opens the dialog; the callback replaces any purchase still pending.
    void ShowDisplayBuyCity(const std::string& _nameCityBuy, int _goldBuy, BuyAction actionYes);
    void EventButtonYes();
    void EventButtonNo();

    engine::Ref<engine::Text> textShowNotification;
    engine::Ref<engine::Text> textShowLoseGold;
    engine::Ref<engine::GameObject> objShowLoseGold;

private:
    void OnEnable() override;
    void OffDisplayShowBuyCity();

    BuyAction _actionYes;
    std::string _nameCityBuy;
    int _goldBuy = 0;
};

}  // namespace game
