/*
 * Checks the selection screen from the player's side: which cards are locked, what a tap on an
 * open card does, whether the texts agree with the prices and rewards in the components, and
 * whether the layout fits several screen sizes. A test first writes the saved keys it needs, then
 * calls StartLevel, then reads the result through the fixture's helpers. Keys must be written
 * before the screen is shown, because that is when the saved unlocks reach the cards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SelectionFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerManager.h"
#include "game/screens/DisplayLevelManager.h"
#include "game/screens/DisplaySelectionCharacter.h"
#include "game/screens/IconCharacterSelection.h"
#include "game/screens/ShopBuyCharacter.h"

using engine::PlayerPrefs;
using game::GameManager;
using game::GameStatus;
using game::PlayerStype;

namespace {

// The order matters: the template's icon list is compared with this one element by element.
constexpr PlayerStype kAll[] = {PlayerStype::Son, PlayerStype::Sister, PlayerStype::Mom, PlayerStype::Dad};

class SelectionScreen : public test::SelectionLevel {};

TEST_F(SelectionScreen, AFreshInstallLocksAllButTheSon) {
    StartLevel();
    EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);
    ASSERT_TRUE(Shown("")) << "the level start shows the choice";
    EXPECT_FALSE(Shown("BuyCharacter"));
    ASSERT_EQ(Screen().listIcon.size(), 4u);
    EXPECT_FALSE(LockShown(PlayerStype::Son));
    EXPECT_TRUE(LockShown(PlayerStype::Sister));
    EXPECT_TRUE(LockShown(PlayerStype::Mom));
    EXPECT_TRUE(LockShown(PlayerStype::Dad));
    // The fallback is 0, so reading 1 proves that the key was really written.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerStype_Son", 0), 1);
    // HasKey is used because a stored 0 and a missing key would read the same through GetInt with
    // a fallback of 0.
    for (const char* key : {"PlayerStype_Sister", "PlayerStype_Mom", "PlayerStype_Dad"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key << ": only 1 is ever written, and only when bought";
}

// Leaving out the level state keeps the screen hidden, which lets the test look at the key both
// before and after the first showing.
TEST_F(SelectionScreen, TheSonsKeyIsWrittenWhenTheScreenIsFirstShown) {
    PlayerPrefs::SetInt("PlayerStype_Son", 0);  // an old or damaged save
    StartLevel({.levelState = false});
    EXPECT_FALSE(Obj("")->activeSelf()) << "the template starts hidden: the switcher shows it";
    // The fallback of -1 tells a stored 0 from a missing key: the old value must still be there,
    // untouched.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerStype_Son", -1), 0) << "not created yet";

    game::DisplayLevelManager::Instance->ONDisplay(game::Display::SelectionPlayerCharacter);
    // Checked before any frame runs, so a write put off to the next frame would fail here.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerStype_Son", -1), 1) << "written inside the call that shows it";
    rt.Frames(1);
    EXPECT_FALSE(LockShown(PlayerStype::Son));
    EXPECT_TRUE(LockShown(PlayerStype::Sister));
}

// Only Mom's key is stored, yet the Son must be open as well, since he is free.
TEST_F(SelectionScreen, StoredUnlocksShowOnTheCards) {
    PlayerPrefs::SetInt("PlayerStype_Mom", 1);
    StartLevel();
    EXPECT_FALSE(LockShown(PlayerStype::Son));
    EXPECT_TRUE(LockShown(PlayerStype::Sister));
    EXPECT_FALSE(LockShown(PlayerStype::Mom));
    EXPECT_TRUE(LockShown(PlayerStype::Dad));
}

// Runs the same test for a free character and a bought one, as both must start play in the same
// way.
class UnlockedCharacter : public test::SelectionLevel, public ::testing::WithParamInterface<PlayerStype> {};

TEST_P(UnlockedCharacter, ATapStartsPlayWithIt) {
    // Stored in both runs; only the run for Dad depends on it.
    PlayerPrefs::SetInt("PlayerStype_Dad", 1);
    // The balance is well above zero so that any charge for choosing would show in the last check.
    StartLevel({.gold = 5000});
    Tap(CardPath(GetParam()));
    EXPECT_FALSE(Shown("")) << "the choice is gone";
    EXPECT_FALSE(Shown("BuyCharacter"));
    // The status started as MenuGame and became MenuLevel with the level. It gets to Playing
    // through the event that the fixture's scene binds to EventONPlayingGame.
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing) << "the level's playing event fired";
    EXPECT_TRUE(rt->activeScene().Find("Canvas/Control")->activeSelf()) << "the play screens are up";
    ASSERT_NE(game::PlayerManager::Instance, nullptr);
    EXPECT_EQ(game::PlayerManager::Instance->playerStype, GetParam());
    EXPECT_EQ(Gold(), 5000) << "choosing costs nothing";
}

// The generator ends each test name with the character, as in ATapStartsPlayWithIt/Son, instead of
// an index. GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(FreeAndBought, UnlockedCharacter, ::testing::Values(PlayerStype::Son, PlayerStype::Dad),
                         [](const ::testing::TestParamInfo<PlayerStype>& p) { return game::Enum::Name(p.param); });

TEST_F(SelectionScreen, TheGoldLabelShowsTheStoredGoldAndFollowsIt) {
    StartLevel({.gold = 1234});
    EXPECT_EQ(GoldLabel(), "1234");
    // 1234 + 66 = 1300, and taking 1300 away leaves 0. No frame runs in between, so the label has
    // to change within the call itself.
    game::GameLevelManager::Instance->PlussGold(66);
    EXPECT_EQ(GoldLabel(), "1300");
    game::GameLevelManager::Instance->LossGold(1300);
    EXPECT_EQ(GoldLabel(), "0");
}

// Every card shows the price its icon asks, and every text that names an amount names the one
// the code pays or charges.
TEST_F(SelectionScreen, TheTemplatesTextsAgreeWithItsPricesAndRewards) {
    StartLevel();
    std::vector<PlayerStype> seen;
    for (const auto& icon : Screen().listIcon) {
        ASSERT_TRUE(icon);
        seen.push_back(icon->playStype());
        ASSERT_TRUE(icon->objIconUnlock) << game::Enum::Name(icon->playStype()) << " has no lock overlay";
    }
    // Comparing whole vectors catches a missing card, a double one and a wrong order at once.
    EXPECT_EQ(seen, std::vector<PlayerStype>(std::begin(kAll), std::end(kAll))) << "one card each, in order";

    const game::ShopBuyCharacter& dialog = Dialog();
    // Go by this pairing and not by the field names: buyCharacterPapa holds the question for
    // Sister, buyCharacterMama the one for Mom and buyCharacterHero the one for Dad. The loop
    // confirms it by looking for the character's name in each text.
    const struct {
        PlayerStype stype;
        const std::string& question;
    } locked[] = {{PlayerStype::Sister, dialog.buyCharacterPapa},
                  {PlayerStype::Mom, dialog.buyCharacterMama},
                  {PlayerStype::Dad, dialog.buyCharacterHero}};
    for (const auto& c : locked) {
        SCOPED_TRACE(game::Enum::Name(c.stype));
        // The icon's goldUnlock is the reference; the card's label must equal it and the dialog's
        // question must contain it.
        const std::string price = std::to_string(Icon(c.stype).goldUnlock());
        EXPECT_EQ(Obj(CardPath(c.stype) + "/Lock/Price/Amount")->GetComponent<engine::Text>()->text(), price);
        EXPECT_NE(c.question.find(game::Enum::Name(c.stype)), std::string::npos) << c.question;
        EXPECT_NE(c.question.find(price), std::string::npos) << c.question;
    }
    EXPECT_NE(dialog.buyNotGold.find("Not enough gold"), std::string::npos);
    // The reward is the screen's own goldReward, which both the refusal text and the video
    // button's label have to quote.
    EXPECT_NE(dialog.buyNotGold.find(std::to_string(Screen().goldReward())), std::string::npos);
    EXPECT_EQ(Obj("Video/Label")->GetComponent<engine::Text>()->text(), "+" + std::to_string(Screen().goldReward()) + " gold");
}

// Landscape, tall phone and wide phone: everything on screen, nothing on top of anything else.
TEST_F(SelectionScreen, TheLayoutHoldsOnWideAndTallScreens) {
    StartLevel();
    Tap(CardPath(PlayerStype::Sister));  // opens the dialog so that it is laid out too
    ASSERT_TRUE(Shown("BuyCharacter"));
    const struct {
        int width, height;
    } screens[] = {{1920, 1080}, {1080, 1920}, {2400, 1080}, {1080, 2400}, {1280, 720}};
    const std::vector<std::string> screenParts = {"Title", "Characters/Son", "Characters/Sister", "Characters/Mom",
                                                  "Characters/Dad", "Gold", "Video"};
    const std::vector<std::string> dialogParts = {"BuyCharacter/Panel", "BuyCharacter/Panel/PlussGold",
                                                  "BuyCharacter/Panel/Close", "BuyCharacter/Panel/Message"};
    auto rectOf = [&](const std::string& path) { return Obj(path)->GetComponent<engine::RectTransform>()->pixelRect(); };
    // The comparisons are strict, so rects that only share an edge do not overlap: one ending at x
    // = 100 and one starting at 100 pass.
    auto overlap = [](const engine::UiRect& a, const engine::UiRect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        ui.SetScreenSize(s.width, s.height);
        // Without a new layout the rects would still be those of the previous screen size.
        ui.Layout();
        std::vector<std::string> all = screenParts;
        all.insert(all.end(), dialogParts.begin(), dialogParts.end());
        for (const std::string& part : all) {
            const engine::UiRect r = rectOf(part);
            EXPECT_GT(r.width, 0.0f) << part;
            // Touching the border is allowed; only going past it fails.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= s.width && r.yMax() <= s.height)
                << part << " leaves the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
        // Starting j at i + 1 tests each pair once and never a part against itself: 7 parts make
        // 21 pairs.
        for (size_t i = 0; i < screenParts.size(); ++i)
            for (size_t j = i + 1; j < screenParts.size(); ++j)
                EXPECT_FALSE(overlap(rectOf(screenParts[i]), rectOf(screenParts[j])))
                    << screenParts[i] << " overlaps " << screenParts[j];
        // The dialog is kept out of the pairwise check because it lies over the screen and its
        // panel contains the other parts. Only the neighbours that must stay apart are compared.
        EXPECT_FALSE(overlap(rectOf("BuyCharacter/Panel/PlussGold"), rectOf("BuyCharacter/Panel/Close")));
        EXPECT_FALSE(overlap(rectOf("BuyCharacter/Panel/Message"), rectOf("BuyCharacter/Panel/Close")));
    }
}

}  // namespace
