/*
 * Holds one offer at a time: ShowDisplayBuyCity stores the price, the name and the callback, and
 * the Yes button compares the gold with that price before it runs the callback. The dialog itself
 * takes no gold and unlocks nothing; that is left to the callback, which receives the price.
 */
#include "game/menus/DisplayShowBuyCity.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

namespace game {

void DisplayShowBuyCity::OnEnable() {
    // A notice left over from a refused purchase must not greet the next offer.
    if (objShowLoseGold) objShowLoseGold->SetActive(false);
}

void DisplayShowBuyCity::ShowDisplayBuyCity(const std::string& nameCityBuy, int goldBuy, BuyAction actionYes) {
    gameObject().SetActive(true);
    if (textShowNotification) textShowNotification->SetText("Do you want to unlock?\n" + nameCityBuy);
    if (textShowLoseGold)
        textShowLoseGold->SetText("You do not have enough " + std::to_string(goldBuy) + " gold!\n Have you fun!");
    _goldBuy = goldBuy;
    _nameCityBuy = nameCityBuy;
    _actionYes = std::move(actionYes);
}

void DisplayShowBuyCity::EventButtonYes() {
    // Without a GameManager the gold counts as 0, so a positive price is refused.
    const int gold = GameManager::Instance ? GameManager::Instance->GetGold() : 0;
    // Exact gold is enough: at a price of 1000, 1000 buys, while 999 shows the notice and leaves
    // the dialog open with its callback intact.
    if (gold < _goldBuy) {
        if (objShowLoseGold) objShowLoseGold->SetActive(true);
        return;
    }
    // Taken out first: the purchase may not run twice, whatever it does.
    BuyAction buy = std::move(_actionYes);
    _actionYes = nullptr;
    if (buy) buy(_goldBuy);
    OffDisplayShowBuyCity();
    _goldBuy = 0;
    _nameCityBuy.clear();
}

void DisplayShowBuyCity::EventButtonNo() { OffDisplayShowBuyCity(); }

void DisplayShowBuyCity::OffDisplayShowBuyCity() { gameObject().SetActive(false); }

ENGINE_REGISTER(DisplayShowBuyCity) {
    t.Field("textShowNotification", &DisplayShowBuyCity::textShowNotification)
        .Field("textShowLoseGold", &DisplayShowBuyCity::textShowLoseGold)
        .Field("objShowLoseGold", &DisplayShowBuyCity::objShowLoseGold)
        .Method("EventButtonYes", &DisplayShowBuyCity::EventButtonYes)
        .Method("EventButtonNo", &DisplayShowBuyCity::EventButtonNo);
}

}  // namespace game
