/*
 * Opens and closes the map by switching its game object; being enabled hides the listed objects,
 * and each update rewrites the gold total.
 */
#include "game/menus/MenuSelectionMap.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameManager.h"

namespace game {

void MenuSelectionMap::ShowDisplay() { gameObject().SetActive(true); }

void MenuSelectionMap::HideDisplay() { gameObject().SetActive(false); }

void MenuSelectionMap::EventButtonHome() {
    HideDisplay();
    if (AdmobManager::Instance) AdmobManager::Instance->ShowBanner();
}

void MenuSelectionMap::OnEnable() {
    // This goes one way: HideDisplay switches off the map alone and does not bring these objects
    // back.
    for (const auto& o : _listObjHide)
        if (o) o->SetActive(false);
}

void MenuSelectionMap::Update() {
    // Read on each update, so gold spent on a city shows here without any event from the purchase.
    if (textGold && GameManager::Instance) textGold->SetText(std::to_string(GameManager::Instance->GetGold()));
}

ENGINE_REGISTER(MenuSelectionMap) {
    t.Field("textGold", &MenuSelectionMap::textGold)
        .Field("_listObjHide", &MenuSelectionMap::_listObjHide)
        .Method("ShowDisplay", &MenuSelectionMap::ShowDisplay)
        .Method("HideDisplay", &MenuSelectionMap::HideDisplay)
        .Method("EventButtonHome", &MenuSelectionMap::EventButtonHome);
}

}  // namespace game
