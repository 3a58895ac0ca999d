#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/platform/Browser.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScenes.h"
#include "game/menus/MenuGameButton.h"
#include "game/menus/MoreGame.h"
#include "game/sound/SoundGameManager.h"

using engine::Browser;
using engine::PlayerPrefs;
using game::GameManager;

namespace {

// The main menu from its template on a canvas, after the objects of the whole run.
std::string MenuObjects() {
    return std::string(test::kManagers) + R"(,
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
       "children": [{"prefab": "prefabs/menus/main_menu.json", "name": "Menu"}]})";
}

// SetUp leaves the menu unopened, so that a test can store preferences before calling Open.
class Menu : public test::ScreensTest {
protected:
    void SetUp() override {
        Browser::RecordInsteadOfOpening();
        Browser::ClearRecorded();
    }
    void TearDown() override {
        Browser::ClearRecorded();
        // The browser hooks are static, so the recording set up for this test is dropped here and
        // does not reach the next one.
        Browser::SetOpener({});
    }
    void Open() {
        Load(MenuObjects());
        rt.Frames(1);
    }
    game::MenuGameButton* Buttons() { return Find("Canvas/Menu")->GetComponent<game::MenuGameButton>(); }
    std::vector<std::string> Board() {
        // Returns ten labels, best first: the Best label followed by Top1 to Top9, which matches
        // the order of the ranking in memory.
        std::vector<std::string> labels{TextOf("Canvas/Menu/Ranking/Panel/Best/Value")};
        for (int k = 1; k <= 9; ++k) labels.push_back(TextOf("Canvas/Menu/Ranking/Panel/Top" + std::to_string(k) + "/Value"));
        return labels;
    }
};

TEST_F(Menu, SoundButtonSwitchesBetweenOffAndFullVolume) {
    // A stored volume between off and full shows that the button does not remember it: the second
    // press gives 1.0, not 0.3.
    PlayerPrefs::SetFloat(game::SoundGameManager::kVolumeKey, 0.3f);
    Open();
    const std::string icon = "Canvas/Menu/Sound/Icon";
    EXPECT_EQ(SpriteOf(icon), "sprites/ui/icon_sound_on.svg");
    Press("Canvas/Menu/Sound");
    EXPECT_EQ(game::SoundGameManager::Instance->GetVolumeCurrent(), 0.0f);
    EXPECT_EQ(SpriteOf(icon), "sprites/ui/icon_sound_off.svg");
    Press("Canvas/Menu/Sound");
    EXPECT_EQ(game::SoundGameManager::Instance->GetVolumeCurrent(), 1.0f);
    EXPECT_EQ(SpriteOf(icon), "sprites/ui/icon_sound_on.svg");
}

TEST_F(Menu, MutedGameOpensTheMenuWithTheOffPicture) {
    PlayerPrefs::SetFloat(game::SoundGameManager::kVolumeKey, 0.0f);
    Open();
    EXPECT_EQ(SpriteOf("Canvas/Menu/Sound/Icon"), "sprites/ui/icon_sound_off.svg");
}

TEST_F(Menu, RankingBoardShowsTheListInMemoryEachTimeItOpens) {
    // Stores 900, 800 and so on down to 0 at index 9. Adding 850 moves the lower entries down one
    // place and pushes that 0 off the board; 1000 later pushes off the 100.
    for (int i = 0; i < GameManager::kRatingCount; ++i) PlayerPrefs::SetInt(GameManager::RatingKey(i), 900 - i * 100);
    Open();
    EXPECT_FALSE(Shown("Canvas/Menu/Ranking"));
    GameManager::Instance->UpdateRateGame(850);  // played since the last save
    Press("Canvas/Menu/RankingButton");
    EXPECT_TRUE(Shown("Canvas/Menu/Ranking"));
    EXPECT_EQ(Board(), (std::vector<std::string>{"900", "850", "800", "700", "600", "500", "400", "300", "200", "100"}));

    Press("Canvas/Menu/Ranking/Panel/Close");
    EXPECT_FALSE(Shown("Canvas/Menu/Ranking"));
    // Changed while the board is closed, so reopening must read the list again, not keep the
    // labels of the first showing.
    GameManager::Instance->UpdateRateGame(1000);
    Press("Canvas/Menu/RankingButton");
    EXPECT_EQ(Board(), (std::vector<std::string>{"1000", "900", "850", "800", "700", "600", "500", "400", "300", "200"}));
}

TEST_F(Menu, LinkButtonsOpenOnlyWebAddresses) {
    Open();
    struct Case {
        const char* link;
        bool opened;
    };
    // Only http and https addresses are opened. An empty link or any other scheme must leave the
    // record empty.
    for (const Case& c : {Case{"", false}, Case{"https://example.com/privacy", true}, Case{"http://example.com", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"ftp://example.com", false}}) {
        Browser::ClearRecorded();
        Buttons()->BT_LoadingLinkGame(c.link);
        EXPECT_EQ(Browser::recorded(), c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{}) << c.link;
    }
    // The menu's own buttons carry their addresses.
    Browser::ClearRecorded();
    Press("Canvas/Menu/Privacy");
    Press("Canvas/Menu/MoreGames");
    EXPECT_EQ(Browser::recorded(),
              (std::vector<std::string>{"https://example.com/skyline-swing/privacy", "https://example.com/games"}));
}

TEST_F(Menu, MoreGameWithoutAnAddressDoesNothing) {
    Open();
    auto* more = Find("Canvas/Menu/MoreGames")->GetComponent<game::MoreGame>();
    more->URLofGame.clear();
    engine::LogCapture log;
    more->OpenURLofGame();
    EXPECT_TRUE(Browser::recorded().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);  // not even a refusal
}

TEST_F(Menu, ResetErasesTheGoldAndEveryStoredKey) {
    // Stored before Open so the manager starts with 500 gold; the check before the press confirms
    // that there was something to erase.
    PlayerPrefs::SetInt("GoldData", 500);
    PlayerPrefs::SetInt(GameManager::RatingKey(0), 700);
    for (const char* key : {"Level 1-2", "City_1", "PlayerStype_Sister"}) PlayerPrefs::SetInt(key, 2);
    Open();
    ASSERT_EQ(GameManager::Instance->GetGold(), 500);
    Press("Canvas/Menu/Reset");
    EXPECT_EQ(GameManager::Instance->GetGold(), 0);
    for (const char* key : {"GoldData", "Rating_0", "Level 1-2", "City_1", "PlayerStype_Sister"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    Press("Canvas/Menu/RankingButton");
    // The board draws from the ranking in memory, so a 0 here shows that Reset cleared that list
    // as well as the stored keys.
    EXPECT_EQ(TextOf("Canvas/Menu/Ranking/Panel/Best/Value"), "0");
}

TEST_F(Menu, EndlessButtonLoadsTheEndlessLevelThroughTheLoadingScene) {
    Open();
    // Mode and city are first set to the opposite of what the button should leave, so the checks
    // below cannot pass on leftover values.
    GameManager::stypeGamePlay = game::StypeGamePlay::Level;
    const std::vector<std::string> city{"First", "Second"};
    game::LoadingScenes::Instance->LoadingLevelGame("First", &city);
    Press("Canvas/Menu/Endless");
    EXPECT_EQ(GameManager::stypeGamePlay, game::StypeGamePlay::EndLess);
    EXPECT_EQ(game::LoadingScenes::Instance->levelLoadingCurrent(), "Game Endless");
    EXPECT_TRUE(game::LoadingScenes::Instance->levelInCity().empty());
    EXPECT_TRUE(rt->SceneSwitchPending());
}

TEST_F(Menu, StartEventFiresOnceBeforeTheFirstFrame) {
    Load(std::string(test::kManagers) + R"(,
      {"name": "Intro", "active": false},
      {"name": "Menu", "components": [{"type": "MenuGame",
        "_eventStartGame": [{"target": "Intro", "method": "SetActive", "arg": true}]}]})");
    // Loading alone must not fire the event; it comes with the first frame.
    EXPECT_FALSE(Shown("Intro"));
    rt.Frames(1);
    EXPECT_TRUE(Shown("Intro"));
    // Intro is hidden again by hand, so a second firing when the menu is switched off and on would
    // make it visible.
    Find("Intro")->SetActive(false);
    Find("Menu")->SetActive(false);
    Find("Menu")->SetActive(true);
    rt.Frames(2);
    EXPECT_FALSE(Shown("Intro"));
}

// The banner is up exactly while the menu is.
TEST_F(Menu, BannerShowsWhileTheMenuIsUp) {
    engine::AdSettings settings;
    // Every request gets an ad, so the test does not depend on chance.
    settings.fillRate = 1.0f;
    settings.loadDelay = 0.5f;
    auto network = std::make_unique<engine::SimulatedAdNetwork>(settings);
    network->Attach(*rt);
    game::AdmobManager::Instance = nullptr;
    // The ads object loads in its own scene, before the menu; its manager has to outlive that
    // scene for the menu to control the banner.
    Load(std::string(test::kManagers) + R"(, {"name": "Ads", "components": [{"type": "AdmobManager"}]})");
    rt.Frames(60);  // the banner has loaded (and hidden itself)
    ASSERT_FALSE(network->BannerShowing());
    Load(MenuObjects());
    rt.Frames(1);
    EXPECT_TRUE(network->BannerShowing());
    Find("Canvas/Menu")->SetActive(false);
    EXPECT_FALSE(network->BannerShowing());
    Find("Canvas/Menu")->SetActive(true);
    EXPECT_TRUE(network->BannerShowing());
    // The managers go while the network still knows their ads.
    rt->RemoveSystem(&ui);
    // The network is a local and is destroyed when the test body ends, before the fixture's
    // members. The runtime, and the managers it owns, is therefore released here by hand while the
    // network still exists.
    rt.runtime.reset();
}

}  // namespace
