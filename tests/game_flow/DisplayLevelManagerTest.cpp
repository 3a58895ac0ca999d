/*
 * Checks how DisplayLevelManager switches the screens in its list by their kind. SetUp builds a
 * list with two Pause screens and one GameOver screen, and the tests read the result from each
 * screen's own active flag.
 */
#include <gtest/gtest.h>

#include "game/screens/DisplayLevelManager.h"
#include "support/TestRuntime.h"

using game::Display;
using game::DisplayGameBase;
using game::DisplayLevelManager;

namespace {

// A switcher over screens built from a small scene.
class Screens : public ::testing::Test {
protected:
    // Pause B follows Pause A in the list, which decides which of them counts as first. Over
    // starts active so that hiding everything has a visible effect on it.
    void SetUp() override {
        ASSERT_TRUE(rt->LoadSceneFromJson(engine::Json::parse(R"({"objects": [
          {"name": "Screens", "components": [{"type": "DisplayLevelManager", "_listDisplayGame": [
              {"ref": "Pause A"}, {"ref": "Pause B"}, {"ref": "Over"}]}]},
          {"name": "Pause A", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "Pause"}]},
          {"name": "Pause B", "active": false, "components": [{"type": "DisplayGameBase", "typeDisplay": "Pause"}]},
          {"name": "Over", "active": true, "components": [{"type": "DisplayGameBase", "typeDisplay": "GameOver"}]}
        ]})"), "Screens"));
    }
    bool Shown(const char* name) { return rt->activeScene().Find(name)->activeSelf(); }
    test::TestRuntime rt;
};

TEST_F(Screens, OnAndOffTouchOnlyTheFirstScreenOfAKind) {
    DisplayLevelManager::Instance->ONDisplay(Display::Pause);
    EXPECT_TRUE(Shown("Pause A"));
    EXPECT_FALSE(Shown("Pause B"));
    // Pause B is switched on by hand, past the manager, so that OFFDisplay has two visible Pause
    // screens to choose from.
    rt->activeScene().Find("Pause B")->SetActive(true);
    DisplayLevelManager::Instance->OFFDisplay(Display::Pause);
    EXPECT_FALSE(Shown("Pause A"));
    EXPECT_TRUE(Shown("Pause B"));
}

TEST_F(Screens, NoMatchDoesNothingAndOffAllHidesEveryScreen) {
    const std::vector<bool> before = {Shown("Pause A"), Shown("Pause B"), Shown("Over")};
    // One screen shown and two hidden: a stray switch in either direction would change this state.
    ASSERT_EQ(before, (std::vector<bool>{false, false, true}));
    for (Display kind : {Display::Null, Display::Shop}) {
        DisplayLevelManager::Instance->ONDisplay(kind);
        EXPECT_EQ((std::vector<bool>{Shown("Pause A"), Shown("Pause B"), Shown("Over")}), before)
            << "ONDisplay of a kind no screen has";
        DisplayLevelManager::Instance->OFFDisplay(kind);
        EXPECT_EQ((std::vector<bool>{Shown("Pause A"), Shown("Pause B"), Shown("Over")}), before)
            << "OFFDisplay of a kind no screen has";
    }
    DisplayLevelManager::Instance->ONDisplay(Display::Pause);
    DisplayLevelManager::Instance->OFFAllDisplay();
    EXPECT_FALSE(Shown("Pause A"));
    EXPECT_FALSE(Shown("Over"));
}

}  // namespace
