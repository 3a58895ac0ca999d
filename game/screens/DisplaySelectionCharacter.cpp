/*
 * Ties the character cards, the purchase dialog and the stored unlock keys together. Awake writes
 * the free key and gathers the cards; Start then refreshes them and subscribes to the gold. A
 * card's tap comes back here either as a selection, which is passed on to the level manager, or as
 * a request for the dialog, whose Ok calls BuyCharacter to write the key and refresh the cards.
 */
#include "game/screens/DisplaySelectionCharacter.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/screens/IconCharacterSelection.h"
#include "game/screens/ShopBuyCharacter.h"

namespace game {

void DisplaySelectionCharacter::Awake() {
    // The Son is free: his key is written every time, so he can never be locked out.
    engine::PlayerPrefs::SetInt(StringPlayerStype(PlayerStype::Son), 1);
    // The search fills a vector of raw pointers, which assign then turns into the Refs that
    // listIcon holds.
    std::vector<IconCharacterSelection*> icons;
    gameObject().GetComponentsInChildren(icons);
    listIcon.assign(icons.begin(), icons.end());
}

// Relies on Awake having filled listIcon and written the Son's key, so that his card comes up
// unlocked.
void DisplaySelectionCharacter::Start() {
    UpdateIcons();
    if (GameLevelManager::Instance)
        GameLevelManager::Instance->AddEventUpdateGold([this](int gold) { ShowGold(gold); }, this);
}

void DisplaySelectionCharacter::OnDisplay() {
    DisplayGameBase::OnDisplay();
    HideDialog();
}

void DisplaySelectionCharacter::OffDisplay() {
    DisplayGameBase::OffDisplay();
    HideDialog();
}

// The dialog's OffDisplay is private and reachable here through its friend declaration. It only
// deactivates the dialog's object, so a closed dialog simply stays closed.
void DisplaySelectionCharacter::HideDialog() {
    if (_shopBuyCharacter) _shopBuyCharacter->OffDisplay();
}

void DisplaySelectionCharacter::ShowGold(int _gold) {
    if (_textGold) _textGold->SetText(std::to_string(_gold));
}

// The name is part of the stored key, so a character whose Enum::Name changed would read as locked
// again.
std::string DisplaySelectionCharacter::StringPlayerStype(PlayerStype _stype) {
    return "PlayerStype_" + Enum::Name(_stype);
}

void DisplaySelectionCharacter::SelectionCharacter(PlayerStype _stype) {
    if (GameLevelManager::Instance) GameLevelManager::Instance->CharacterPlayerSelection(_stype);
}

void DisplaySelectionCharacter::ShowDisplayBuyCharacter(PlayerStype _stype, int _gold) {
    if (_shopBuyCharacter) _shopBuyCharacter->ShowDisplayShop(_stype, _gold);
}

// Takes no gold and checks none: the dialog's Ok handler pays after this call. The key has to be
// written before UpdateIcons, because the cards read it back to set their locks.
void DisplaySelectionCharacter::BuyCharacter(PlayerStype _stype) {
    engine::PlayerPrefs::SetInt(StringPlayerStype(_stype), 1);
    UpdateIcons();
}

void DisplaySelectionCharacter::UpdateIcons() {
    for (const auto& icon : listIcon)
        if (icon) icon->UdpateIcon();
}

void DisplaySelectionCharacter::EventBT_PlussGold() {
    AdmobManager* ads = AdmobManager::Instance;
    if (!ads) return;
    // Owned by this screen: a reward that comes after the level is gone pays nobody.
    ads->rewardBasedVideoRewarded.Add(this, [this] { PlussCoin(); });
    ads->ShowAdRewared();
}

void DisplaySelectionCharacter::PlussCoin() {
    // The gold is added first so that the save after it can include it.
    if (GameLevelManager::Instance) GameLevelManager::Instance->PlussGold(_goldReward);
    if (GameManager::Instance) GameManager::Instance->SaveProgress();  // a watched video is not watched twice
}

void DisplaySelectionCharacter::EventButtonHome() {
    if (LoadingScenes::Instance) LoadingScenes::Instance->LoadingMainMenu();
}

ENGINE_REGISTER(DisplaySelectionCharacter) {
    t.Field("_shopBuyCharacter", &DisplaySelectionCharacter::_shopBuyCharacter)
        .Field("_textGold", &DisplaySelectionCharacter::_textGold)
        .Field("_goldReward", &DisplaySelectionCharacter::_goldReward)
        .Method("SelectionCharacter", &DisplaySelectionCharacter::SelectionCharacter)
        .Method("BuyCharacter", &DisplaySelectionCharacter::BuyCharacter)
        .Method("EventBT_PlussGold", &DisplaySelectionCharacter::EventBT_PlussGold)
        .Method("EventButtonHome", &DisplaySelectionCharacter::EventButtonHome);
}

}  // namespace game
