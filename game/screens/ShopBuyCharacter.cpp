/*
 * Runs the purchase dialog from the question to the payment. ShowDisplayShop compares the gold
 * with the price, remembers the character and the price, and shows either Ok and No or the video
 * button and Close. EventBT_Ok acts on those remembered values, so ShowDisplayShop has to come
 * first. The unlock goes through the parent screen and the payment through the level manager, and
 * each button handler ends by closing the dialog.
 */
#include "game/screens/ShopBuyCharacter.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/screens/DisplaySelectionCharacter.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& button, bool shown) {
    if (button) button->SetActive(shown);
}
}  // namespace

std::string ShopBuyCharacter::NotGoldText(int price, int missing) const {
    // Works on a copy, so the template keeps its tokens for the next call. "Costs {price},
    // {missing} short" with 1000 and 300 becomes "Costs 1000, 300 short". A token may occur more
    // than once; the search goes on from the replaced spot and comes to an end because a number
    // cannot contain a token.
    std::string text = buyNotGold;
    for (const auto& [token, value] : {std::pair<std::string, int>{"{price}", price}, {"{missing}", missing}})
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
            text.replace(at, token.size(), std::to_string(value));
    return text;
}

void ShopBuyCharacter::Awake() {
    _displaySelectionCharacter = gameObject().GetComponentInParent<DisplaySelectionCharacter>();
}

void ShopBuyCharacter::OnDisplay() { gameObject().SetActive(true); }

void ShopBuyCharacter::OffDisplay() { gameObject().SetActive(false); }

void ShopBuyCharacter::Reset() {
    Show(objBT_Ok, false);
    Show(objBT_No, false);
    Show(objBT_PlussGold, false);
    Show(objBT_Close, false);
}

void ShopBuyCharacter::ShowDisplayShop(PlayerStype _stype, int _coinBuy) {
    OnDisplay();
    // Clears the pair of buttons left from the last showing, as the branches below only switch
    // buttons on.
    Reset();
    // Kept for EventBT_Ok, which takes no arguments.
    _stypeBuy = _stype;
    _goldBuy = _coinBuy;
    const int gold = GameManager::Instance ? GameManager::Instance->GetGold() : 0;
    // With 700 gold and a price of 1000 the dialog reports 300 missing and offers the video;
    // exactly 1000 is enough and leads to the question.
    if (gold < _coinBuy) {
        Show(objBT_PlussGold, true);
        Show(objBT_Close, true);
        if (textStringBuy) textStringBuy->SetText(NotGoldText(_coinBuy, _coinBuy - gold));
        return;
    }
    Show(objBT_Ok, true);
    Show(objBT_No, true);
    // The buttons are already set by now, so a dialog without a text can still be answered.
    if (!textStringBuy) return;
    switch (_stype) {
        case PlayerStype::Sister: textStringBuy->SetText(buyCharacterPapa); break;
        case PlayerStype::Mom: textStringBuy->SetText(buyCharacterMama); break;
        case PlayerStype::Dad: textStringBuy->SetText(buyCharacterHero); break;
        case PlayerStype::Son: break;  // free: no question of its own, the text stays
    }
}

void ShopBuyCharacter::EventBT_Ok() {
    {
        // The character and its price reach the disk together: a kill in between must not give it away.
        engine::PrefsStore::Batch purchase(engine::PlayerPrefs::Store());
        // Unlock, payment and save have to stay inside this block, because the batch lasts only
        // until purchase is destroyed at its closing brace.
        if (_displaySelectionCharacter) _displaySelectionCharacter->BuyCharacter(_stypeBuy);
        if (GameLevelManager::Instance) GameLevelManager::Instance->LossGold(_goldBuy);
        if (GameManager::Instance) GameManager::Instance->SaveProgress();
    }
    OffDisplay();
}

void ShopBuyCharacter::EventBT_No() { OffDisplay(); }

void ShopBuyCharacter::EventBT_Close() { OffDisplay(); }

void ShopBuyCharacter::EventBT_PlussGold() {
    if (AdmobManager* ads = AdmobManager::Instance) {
        // Owned by the dialog, which outlives its closing: the reward still pays after it.
        ads->rewardBasedVideoRewarded.Add(this, [this] { PlussCoin(); });
        ads->ShowAdRewared();
    }
    // The reward does not reopen the dialog. The card has to be tapped again, and ShowDisplayShop
    // then compares the new gold with the price.
    OffDisplay();
}

void ShopBuyCharacter::PlussCoin() {
    if (GameLevelManager::Instance) GameLevelManager::Instance->PlussGold(_goldReward);
    if (GameManager::Instance) GameManager::Instance->SaveProgress();  // a watched video is not watched twice
}

ENGINE_REGISTER(ShopBuyCharacter) {
    t.Field("buyCharacterPapa", &ShopBuyCharacter::buyCharacterPapa)
        .Field("buyCharacterMama", &ShopBuyCharacter::buyCharacterMama)
        .Field("buyCharacterHero", &ShopBuyCharacter::buyCharacterHero)
        .Field("buyNotGold", &ShopBuyCharacter::buyNotGold)
        .Field("textStringBuy", &ShopBuyCharacter::textStringBuy)
        .Field("objBT_Ok", &ShopBuyCharacter::objBT_Ok)
        .Field("objBT_No", &ShopBuyCharacter::objBT_No)
        .Field("objBT_PlussGold", &ShopBuyCharacter::objBT_PlussGold)
        .Field("objBT_Close", &ShopBuyCharacter::objBT_Close)
        .Field("_goldReward", &ShopBuyCharacter::_goldReward)
        .Method("Reset", &ShopBuyCharacter::Reset)
        .Method("EventBT_Ok", &ShopBuyCharacter::EventBT_Ok)
        .Method("EventBT_No", &ShopBuyCharacter::EventBT_No)
        .Method("EventBT_Close", &ShopBuyCharacter::EventBT_Close)
        .Method("EventBT_PlussGold", &ShopBuyCharacter::EventBT_PlussGold);
}

}  // namespace game
