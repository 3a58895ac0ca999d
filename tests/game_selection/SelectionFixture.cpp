/*
 * Builds a level scene as JSON around the selection screen prefab and plays it as a user would.
 * StartLevel stores the gold, lists the root objects the setup asks for and loads them; Tap then
 * sends a press and release through the UI, and Seconds moves time on. The other helpers find
 * objects by their path under kScreen and read their state, so they need StartLevel to have run
 * first.
 */
#include "SelectionFixture.h"

#include <cmath>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/screens/DisplaySelectionCharacter.h"
#include "game/screens/IconCharacterSelection.h"
#include "game/screens/ShopBuyCharacter.h"

namespace test {

using engine::Json;

// Runs before the test body, so a test can put its own keys in the fresh store before StartLevel.
// The game status is static and would otherwise carry over from the previous test.
SelectionLevel::SelectionLevel() {
    engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
    game::GameManager::gameStatus = game::GameStatus::MenuGame;
    rt->AddSystem(&ui);
    ui.SetScreenSize(1920, 1080);
    input.SetOutputSize(1920, 1080);
}

// Members die in reverse order of declaration, so without these resets the network and the UI
// system would go before the runtime that was given pointers to them.
SelectionLevel::~SelectionLevel() {
    // The scene goes first, while the network still knows the manager's ads.
    rt.runtime.reset();
    network.reset();
    engine::PlayerPrefs::Use(engine::PrefsStore::InMemory());
}

void SelectionLevel::StartLevel(LevelSetup setup) {
    // Must come before the scene load, since the gold counts as progress saved before the level
    // began.
    engine::PlayerPrefs::SetInt("GoldData", setup.gold);
    Json objects = Json::array();
    objects.push_back(Json::parse(R"({"name": "Game", "components": [{"type": "GameManager"}]})"));
    if (setup.adManager) {
        // At the 0.25 s frames of Seconds, the 1.5 s load takes 6 frames and the 5 s video 20.
        engine::AdSettings settings;
        settings.fillRate = 1.0f;
        settings.loadDelay = 1.5f;
        settings.rewardedDuration = 5.0f;
        network = std::make_unique<engine::SimulatedAdNetwork>(settings);
        network->Attach(*rt);
        objects.push_back(Json::parse(R"({"name": "Ads", "components": [{"type": "AdmobManager"}]})"));
    }
    // Without this object nothing shows the screen at the start, and the test has to call the
    // switcher itself.
    if (setup.levelState)
        objects.push_back(Json::parse(R"({"name": "GameLevel", "components": [{"type": "GameLevelManager",
            "_eventPlayingGame": [{"target": "GameLevel", "component": "GameLevelManager", "method": "EventONPlayingGame"}]}]})"));
    objects.push_back(Json::parse(R"({"name": "Player", "components": [{"type": "PlayerManager"}]})"));
    // Both refs are paths into the canvas built below, so they must match the names given to its
    // two children.
    objects.push_back(Json::parse(R"({"name": "Screens", "components": [{"type": "DisplayLevelManager", "_listDisplayGame": [
        {"ref": "Canvas/SelectionCharacter", "component": "DisplaySelectionCharacter"},
        {"ref": "Canvas/Control", "component": "DisplayGameBase"}]}]})"));
    Json instance = Json::parse(R"({"prefab": "prefabs/screens/selection_character.json", "name": "SelectionCharacter"})");
    // Zero is a real override that makes the dialog pay nothing; only a negative value keeps the
    // template's reward.
    if (setup.dialogReward >= 0) {
        Json dialog = Json::parse(R"({"path": "BuyCharacter", "component": "ShopBuyCharacter"})");
        dialog["fields"]["_goldReward"] = setup.dialogReward;
        instance["overrides"] = Json::array({dialog});
    }
    Json canvas = Json::parse(R"({"name": "Canvas", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}]})");
    // Control starts inactive, so a test that finds it active knows that play has begun.
    canvas["children"] = Json::array({instance, Json::parse(R"({"name": "Control", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "DisplayGameBase", "typeDisplay": "Control"}]})")});
    objects.push_back(canvas);
    Json scene = Json::object();
    scene["objects"] = objects;
    ASSERT_TRUE(rt->LoadSceneFromJson(scene, "Level 1"));
    rt.Frames(2);
}

// An empty path means the screen itself, and "Gold" becomes "Canvas/SelectionCharacter/Gold". A
// missing object fails the test without stopping it and returns nullptr, which callers have to
// expect.
engine::GameObject* SelectionLevel::Obj(const std::string& path) const {
    engine::GameObject* go = rt.runtime->activeScene().Find(path.empty() ? std::string(kScreen) : kScreen + ("/" + path));
    if (!go) ADD_FAILURE() << "no object " << path;
    return go;
}

// Looks at the whole parent chain: a button inside a closed dialog counts as hidden even if its
// own flag is on.
bool SelectionLevel::Shown(const std::string& path) const {
    engine::GameObject* go = Obj(path);
    return go && go->activeInHierarchy();
}

std::string SelectionLevel::CardPath(game::PlayerStype stype) const {
    return "Characters/" + game::Enum::Name(stype);
}

// Reads the overlay's own flag, so the answer does not depend on whether the screen around it is
// shown.
bool SelectionLevel::LockShown(game::PlayerStype stype) const {
    engine::GameObject* lock = Icon(stype).objIconUnlock.Get();
    return lock && lock->activeSelf();
}

// The names come out in the fixed order of the loop, whatever their order in the panel, and a
// closed dialog gives an empty string.
std::string SelectionLevel::DialogButtons() const {
    std::string out;
    for (const char* name : {"Ok", "No", "PlussGold", "Close"})
        if (Shown(std::string("BuyCharacter/Panel/") + name)) out += (out.empty() ? "" : " ") + std::string(name);
    return out;
}

std::string SelectionLevel::DialogText() const { return Obj("BuyCharacter/Panel/Message")->GetComponent<engine::Text>()->text(); }

std::string SelectionLevel::GoldLabel() const { return Obj("Gold/Amount")->GetComponent<engine::Text>()->text(); }

game::DisplaySelectionCharacter& SelectionLevel::Screen() const {
    return *Obj("")->GetComponent<game::DisplaySelectionCharacter>();
}

game::ShopBuyCharacter& SelectionLevel::Dialog() const { return *Obj("BuyCharacter")->GetComponent<game::ShopBuyCharacter>(); }

game::IconCharacterSelection& SelectionLevel::Icon(game::PlayerStype stype) const {
    return *Obj(CardPath(stype))->GetComponent<game::IconCharacterSelection>();
}

engine::GameObject* SelectionLevel::HitAt(const std::string& path) {
    engine::GameObject* target = Obj(path);
    if (!target) return nullptr;
    // The rect is read just below, so the layout has to be brought up to date first.
    ui.Layout();
    const auto* rect = target->GetComponent<engine::RectTransform>();
    if (!rect || rect->pixelRect().width <= 0.0f) return nullptr;
    return ui.Raycast(rect->pixelRect().center());
}

void SelectionLevel::Tap(const std::string& path) {
    engine::GameObject* target = Obj(path);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->activeInHierarchy()) << path << " is not shown";
    bool reached = false;
    // The first hit may be a child of the target, such as the Lock object of a card. Climbing the
    // parents accepts that, while an object from another branch never reaches the target.
    for (engine::GameObject* hit = HitAt(path); hit && !reached; hit = hit->Parent()) reached = hit == target;
    ASSERT_TRUE(reached) << "a tap on " << path << " is blocked by something over it";
    const engine::Vector2 centre = target->GetComponent<engine::RectTransform>()->pixelRect().center();
    input.InjectPointerDown(0, centre);
    input.InjectPointerUp(0, centre);
    // Press and release are both queued at the same point and delivered together; the frame after
    // them lets the game react before the test looks.
    input.DispatchQueued();
    rt.Frames(1);
}

int SelectionLevel::Gold() const { return game::GameManager::Instance ? game::GameManager::Instance->GetGold() : -1; }

// Needs a level started with levelState. With 300 held and 1000 wanted, it takes 300 away to reach
// 0 and then adds 1000.
void SelectionLevel::SetGold(int gold) {
    // Through the level state, as pickups do, so the labels follow.
    game::GameLevelManager::Instance->LossGold(Gold());
    game::GameLevelManager::Instance->PlussGold(gold);
}

// Rounds to the nearest whole frame: 1.5 s gives 6 frames.
void SelectionLevel::Seconds(double seconds) { rt.Frames(static_cast<int>(std::lround(seconds / 0.25)), 0.25f); }

}  // namespace test
