#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Enum.h"
#include "support/TestRuntime.h"

namespace game {
class DisplaySelectionCharacter;
class IconCharacterSelection;
class ShopBuyCharacter;
}  // namespace game

namespace test {

// What the level scene around the selection screen holds.
struct LevelSetup {
    int gold = 0;             // stored before the level starts
    bool levelState = true;   // a GameLevelManager that shows the screen at start
    bool adManager = false;   // an AdmobManager on a simulated network that always fills
    int dialogReward = -1;    // the dialog's own video pay-out; -1 keeps the template's
};

// A level built around the shipped selection screen template: the progress store, the level
// state (its playing event wired to EventONPlayingGame), the player root, the screen switcher
// with the selection screen and a stand-in control screen, and a 1920 × 1080 UI fed by injected
// touches.
class SelectionLevel : public ::testing::Test {
protected:
    SelectionLevel();
    ~SelectionLevel() override;

    // Loads the scene and runs the frames in which the level starts.
    void StartLevel(LevelSetup setup = {});

    // A touch down and up at the centre of the object, as a finger would; the object must be
    // the one hit there (or hold it), else the tap is reported as blocked.
    void Tap(const std::string& path);
    // What a touch at the object's centre would hit first, or nullptr.
    engine::GameObject* HitAt(const std::string& path);

    // Paths inside the screen ("Characters/Sister", "BuyCharacter/Panel/Ok").
    engine::GameObject* Obj(const std::string& path) const;
    bool Shown(const std::string& path) const;
    std::string CardPath(game::PlayerStype stype) const;
    bool LockShown(game::PlayerStype stype) const;
    // Which of Ok, No, PlussGold, Close are shown, as "Ok No" etc.
    std::string DialogButtons() const;
    std::string DialogText() const;
    std::string GoldLabel() const;

    game::DisplaySelectionCharacter& Screen() const;
    game::ShopBuyCharacter& Dialog() const;
    game::IconCharacterSelection& Icon(game::PlayerStype stype) const;

    int Gold() const;
    void SetGold(int gold);
    // Seconds of frames of 0.25 s (exact in binary, so the ad clock adds up exactly).
    void Seconds(double seconds);

    static constexpr const char* kScreen = "Canvas/SelectionCharacter";

    TestRuntime rt;
    engine::Input input;
    engine::UiSystem ui{&input};
    std::unique_ptr<engine::SimulatedAdNetwork> network;
};

}  // namespace test
