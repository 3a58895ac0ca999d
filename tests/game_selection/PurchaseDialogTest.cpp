/*
 * Tests the dialog that offers a locked character for gold or for a video. The tests tap cards and
 * buttons through the SelectionLevel fixture, then check what is visible, the gold, the locks and
 * the saved values. Paths are relative to the selection screen, so an empty path means the screen
 * itself. The later tests cover the video button: a press queues a pay-out that waits for the next
 * completed video, whichever button started it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "SelectionFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdmobManager.h"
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

class PurchaseDialog : public test::SelectionLevel {
protected:
    // Maps a character to the question the dialog should ask. The field names do not follow the
    // character names: Sister uses buyCharacterPapa, and Dad falls to the default,
    // buyCharacterHero.
    const std::string& QuestionFor(PlayerStype stype) {
        switch (stype) {
            case PlayerStype::Sister: return Dialog().buyCharacterPapa;
            case PlayerStype::Mom: return Dialog().buyCharacterMama;
            default: return Dialog().buyCharacterHero;
        }
    }
    // Climbs from the object itself through its parents. A null object, meaning the tap hit
    // nothing, gives false.
    bool IsInDialog(engine::GameObject* go) {
        for (; go; go = go->Parent())
            if (go == Obj("BuyCharacter")) return true;
        return false;
    }
};

TEST_F(PurchaseDialog, ALockedCharacterIsOfferedForItsPriceOrForAVideo) {
    const struct {
        PlayerStype stype;
        int goldOverPrice;  // gold minus the card's price
        bool enough;
    } cases[] = {
        {PlayerStype::Sister, 0, true},  // exactly the price is enough
        {PlayerStype::Mom, 500, true},
        {PlayerStype::Dad, 0, true},
        {PlayerStype::Sister, -1, false},
        {PlayerStype::Mom, -1, false},
        {PlayerStype::Dad, -3000, false},  // no gold at all
    };
    StartLevel();
    // The cases share one level, so each must end with the dialog closed and the character still
    // locked, or it would spoil the next one.
    for (const auto& c : cases) {
        // Derived from the card's own price, so the test holds when a price changes. An offset of
        // -1 gives one gold too little, and the dialog must then say "1 more needed".
        const int gold = Icon(c.stype).goldUnlock() + c.goldOverPrice;
        SCOPED_TRACE(game::Enum::Name(c.stype) + " with " + std::to_string(gold) + " gold");
        SetGold(gold);
        Tap(CardPath(c.stype));
        ASSERT_TRUE(Shown("BuyCharacter"));
        if (c.enough) {
            EXPECT_EQ(DialogButtons(), "Ok No");
            EXPECT_EQ(DialogText(), QuestionFor(c.stype));
        } else {
            EXPECT_EQ(DialogButtons(), "PlussGold Close");
            // The price, and what is missing of it.
            const int price = Icon(c.stype).goldUnlock();
            // Looks for the two figures inside the text and leaves the rest of the wording open.
            EXPECT_NE(DialogText().find("the price is " + std::to_string(price)), std::string::npos) << DialogText();
            EXPECT_NE(DialogText().find(std::to_string(price - std::max(gold, 0)) + " more needed"), std::string::npos)
                << DialogText();
        }
        EXPECT_EQ(Gold(), gold) << "opening the dialog costs nothing";
        EXPECT_TRUE(Shown("")) << "the choice stays";
        EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel) << "a locked character does not start the level";
        Tap(c.enough ? "BuyCharacter/Panel/No" : "BuyCharacter/Panel/Close");
        EXPECT_FALSE(Shown("BuyCharacter"));
        EXPECT_TRUE(LockShown(c.stype)) << "declining buys nothing";
        // Declining must leave no key behind at all, not merely a key holding 0.
        EXPECT_FALSE(PlayerPrefs::HasKey(game::DisplaySelectionCharacter::StringPlayerStype(c.stype)));
        EXPECT_EQ(Gold(), gold);
    }
}

TEST_F(PurchaseDialog, OkBuysAtTheCardsPriceAndLeavesTheChoiceOpen) {
    StartLevel();
    std::vector<PlayerStype> bought;
    for (PlayerStype stype : {PlayerStype::Mom, PlayerStype::Sister, PlayerStype::Dad}) {
        SCOPED_TRACE(game::Enum::Name(stype));
        // The 7 extra gold makes the charge visible: any amount other than the card's price would
        // leave something else.
        SetGold(Icon(stype).goldUnlock() + 7);
        Tap(CardPath(stype));
        Tap("BuyCharacter/Panel/Ok");
        bought.push_back(stype);
        EXPECT_EQ(Gold(), 7) << "exactly the card's price";
        EXPECT_EQ(GoldLabel(), "7");
        EXPECT_EQ(PlayerPrefs::GetInt(game::DisplaySelectionCharacter::StringPlayerStype(stype), 0), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("GoldData", -1), 7) << "the price is saved with the character it bought";
        EXPECT_FALSE(Shown("BuyCharacter"));
        EXPECT_TRUE(Shown("")) << "bought, not chosen: the player taps the card again";
        EXPECT_EQ(GameManager::gameStatus, GameStatus::MenuLevel);
        // Checks the three locks after each purchase, so opening a wrong card or relocking an
        // earlier one is noticed.
        for (PlayerStype other : {PlayerStype::Sister, PlayerStype::Mom, PlayerStype::Dad}) {
            const bool isBought = std::find(bought.begin(), bought.end(), other) != bought.end();
            EXPECT_EQ(LockShown(other), !isBought) << game::Enum::Name(other);
        }
    }
    // The second tap on an owned card closes the screen and starts play. The gold stays at 7, so
    // the character is not charged for again.
    Tap(CardPath(PlayerStype::Sister));
    EXPECT_FALSE(Shown("BuyCharacter")) << "a bought character is chosen, not offered again";
    EXPECT_FALSE(Shown(""));
    EXPECT_EQ(GameManager::gameStatus, GameStatus::Playing);
    EXPECT_EQ(game::PlayerManager::Instance->playerStype, PlayerStype::Sister);
    EXPECT_EQ(Gold(), 7);
}

TEST_F(PurchaseDialog, TheCardsBehindAnOpenDialogCannotBeTapped) {
    StartLevel();
    Tap(CardPath(PlayerStype::Dad));
    ASSERT_TRUE(Shown("BuyCharacter"));
    // The object hit must belong to the dialog. Hitting nothing would fail as well, since the
    // dialog has to catch the tap.
    for (const char* behind : {"Characters/Son", "Characters/Mom", "Video"})
        EXPECT_TRUE(IsInDialog(HitAt(behind))) << behind << " takes taps through the dialog";
}

TEST_F(PurchaseDialog, ShowingOrHidingTheScreenClosesTheDialog) {
    StartLevel();
    auto* screens = game::DisplayLevelManager::Instance;
    Tap(CardPath(PlayerStype::Mom));
    ASSERT_TRUE(Shown("BuyCharacter"));
    screens->ONDisplay(game::Display::SelectionPlayerCharacter);  // the level restarts under it
    EXPECT_TRUE(Shown(""));
    EXPECT_FALSE(Obj("BuyCharacter")->activeSelf());

    Tap(CardPath(PlayerStype::Mom));
    ASSERT_TRUE(Shown("BuyCharacter"));
    screens->OFFDisplay(game::Display::SelectionPlayerCharacter);
    EXPECT_FALSE(Obj("")->activeSelf());
    // Uses the dialog's own active flag, because a hidden screen would hide the dialog anyway and
    // prove nothing about it being closed.
    EXPECT_FALSE(Obj("BuyCharacter")->activeSelf());
    screens->ONDisplay(game::Display::SelectionPlayerCharacter);
    EXPECT_FALSE(Shown("BuyCharacter")) << "the screen comes back without the old dialog";
}

// The parameter says whether the level has an ad manager. Without one the button must still close
// the dialog.
class VideoWithoutReward : public PurchaseDialog, public ::testing::WithParamInterface<bool> {};

TEST_P(VideoWithoutReward, TheDialogsVideoButtonClosesItEvenWhenNoVideoShows) {
    const bool withAds = GetParam();
    // 40 gold is below Sister's price, which makes the dialog offer the video button; the
    // assertion on the buttons confirms it.
    StartLevel({.gold = 40, .adManager = withAds});
    Tap(CardPath(PlayerStype::Sister));
    ASSERT_EQ(DialogButtons(), "PlussGold Close");
    Tap("BuyCharacter/Panel/PlussGold");
    EXPECT_FALSE(Shown("BuyCharacter"));
    EXPECT_TRUE(Shown(""));
    EXPECT_EQ(Gold(), 40) << "nothing paid without a video";
    // The waiting pay-out is checked just in this case, as there is no AdmobManager instance to
    // ask otherwise.
    if (withAds) {
        EXPECT_EQ(network->FullScreenShowing(), std::nullopt) << "the video has not loaded yet";
        EXPECT_EQ(game::AdmobManager::Instance->rewardBasedVideoRewarded.Count(), 1u) << "the pay-out waits";
    }
}

INSTANTIATE_TEST_SUITE_P(NoVideo, VideoWithoutReward, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "NotLoadedYet" : "NoAdManager"; });

// One order of presses: where the first comes from, and the total that both pay together. The
// second press is always on the screen's own button.
struct TwoPresses {
    const char* name;
    bool firstFromDialog;
    int paid;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const TwoPresses& presses, std::ostream* os) { *os << presses.name; }

class TwoVideoPresses : public PurchaseDialog, public ::testing::WithParamInterface<TwoPresses> {};

// Each press adds its own pay-out; the next completed video runs them all, once each.
TEST_P(TwoVideoPresses, BeforeARewardPayTwiceWhenItComes) {
    // The dialog's video is set to pay 50, unlike the 100 of the screen's button, so the total
    // reveals which pay-outs ran.
    StartLevel({.gold = 10, .adManager = true, .dialogReward = 50});
    if (GetParam().firstFromDialog) {
        Tap(CardPath(PlayerStype::Mom));
        Tap("BuyCharacter/Panel/PlussGold");
    } else {
        Tap("Video");
    }
    ASSERT_EQ(network->FullScreenShowing(), std::nullopt) << "the first press finds no video";
    // Gives the video time to load, so that the second press can show it.
    Seconds(1.5);
    Tap("Video");
    ASSERT_EQ(network->FullScreenShowing(), engine::AdFormat::RewardedVideo);
    EXPECT_EQ(Gold(), 10) << "nothing before the reward";
    // Lets the video run to its end, where the reward is paid. Starting from 10, the result is 210
    // for two screen presses and 160 for dialog then screen.
    Seconds(5.0);
    EXPECT_EQ(network->FullScreenShowing(), std::nullopt);
    EXPECT_EQ(Gold(), 10 + GetParam().paid);
    EXPECT_EQ(GoldLabel(), std::to_string(10 + GetParam().paid));
    EXPECT_EQ(PlayerPrefs::GetInt("GoldData", -1), 10 + GetParam().paid) << "a reward is saved when it is paid";
    EXPECT_TRUE(Shown("")) << "the screen's video leaves the choice open";
    // The pay-outs are removed once they have run; if they stayed, the next video would pay them
    // again.
    EXPECT_TRUE(game::AdmobManager::Instance->rewardBasedVideoRewarded.Empty());
}

INSTANTIATE_TEST_SUITE_P(ScreenAndDialog, TwoVideoPresses,
                         ::testing::Values(TwoPresses{"ScreenThenScreen", false, 100 + 100},
                                           TwoPresses{"DialogThenScreen", true, 50 + 100}),
                         [](const ::testing::TestParamInfo<TwoPresses>& p) { return std::string(p.param.name); });

}  // namespace
