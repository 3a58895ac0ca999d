/*
 * Checks what lasts beyond a single run: scores, gold, characters and volume through a game over,
 * an erase, a restart and a kill, and also the menu's web links. Tests that need a past write it
 * to a save file with Seed, start the game on that file, play to a game over and compare the
 * ranking board with the game-over screen. Restart tests quit and start again on the same file.
 * The helpers use fatal assertions, which return from the helper alone, so tests ask
 * HasFatalFailure before they build on the result.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/platform/Browser.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/sound/SoundGameManager.h"

using engine::PlayerPrefs;
using game::GameLevelManager;
using game::GameManager;
using game::GameStatus;

namespace test {
namespace {

// Counts frames, not time: 4 * kSecond means 240 calls of the host's Frame, however long they take
// to run.
constexpr int kSecond = 60;

int Lives() { return GameLevelManager::Instance->GetLife(); }
int Points() { return GameLevelManager::Instance->GetPoint(); }
bool Status(GameStatus status) { return GameManager::gameStatus == status; }

// Writes keys into a save file before the game opens it.
void Seed(const std::filesystem::path& file, const std::function<void()>& write) {
    // The game reads and writes through whichever store is current, so the file is made current
    // just for the writing. An in-memory store then takes its place, and the game opens the file
    // itself when it starts.
    PlayerPrefs::Use(engine::PrefsStore::Open(file));
    write();
    PlayerPrefs::Use(engine::PrefsStore::InMemory());
}

class Progress : public GameRun {
protected:
    // As a member of the derived fixture it would be destroyed before the base's host. The order
    // holds because TearDown resets the host first, while this folder still exists.
    TempSave save;  // outlives the game, which saves as it quits
    // Ten labels, the best at index 0 and then Top1 to Top9. The texts can be read whether or not
    // the panel is shown.
    std::vector<std::string> Board() {
        std::vector<std::string> labels{TextOf(paths::kRankingBest)};
        for (int k = 1; k <= 9; ++k) labels.push_back(TextOf("Canvas/MainMenu/Ranking/Panel/Top" + std::to_string(k) + "/Value"));
        return labels;
    }
    // Closes the board again after copying its texts, because an open panel could catch the taps
    // that follow.
    std::vector<std::string> OpenBoard() {
        Tap(paths::kRankingButton);
        EXPECT_TRUE(Shown(paths::kRanking));
        std::vector<std::string> board = Board();
        Tap(paths::kRankingClose);
        EXPECT_FALSE(Shown(paths::kRanking));
        return board;
    }
    // From play to the game-over screen: three falls, the player moved below the view as a
    // tester would, each restore waited for.
    void FallThreeTimes() {
        // Expects a run with all three lives left: the lives after each fall must be 2, 1 and 0.
        // Waiting for Playing first matters, since a drop during a restore would not count as a
        // new fall.
        for (int fall = 0; fall < 3; ++fall) {
            ASSERT_TRUE(FramesUntil([] { return Status(GameStatus::Playing); }, kSecond)) << "fall " << fall;
            DropPlayerIntoTheVoid();
            ASSERT_EQ(Lives(), 2 - fall);
        }
        // The last life is gone at once, but the screen is looked for only after another frame.
        Frames(1);
        ASSERT_TRUE(Shown(paths::kGameOver));
    }
};

TEST_F(Progress, GameOverShowsTheSavedBestWhileTheBoardShowsTheNewScore) {
    // A best of 7 is low enough for a short run to beat, and the second score of 2 shows that
    // older entries move down instead of being lost.
    Seed(save.file(), [] {
        PlayerPrefs::SetInt(GameManager::RatingKey(0), 7);
        PlayerPrefs::SetInt(GameManager::RatingKey(1), 2);
    });
    StartGame({.prefs = save.file()});
    EXPECT_EQ(OpenBoard()[0], "7");

    OpenEndlessFromTheMenu();
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    // Let the view run past the saved best; the first fall comes by itself, the others are helped.
    ASSERT_TRUE(FramesUntil([] { return Lives() < 3; }, 20 * kSecond)) << "the player never fell";
    // The first fall has already taken one of the three lives, so two more end the run.
    for (int fall = 0; fall < 2; ++fall) {
        ASSERT_TRUE(FramesUntil([] { return Status(GameStatus::Playing); }, kSecond));
        DropPlayerIntoTheVoid();
    }
    Frames(1);
    ASSERT_TRUE(Shown(paths::kGameOver));
    const int score = Points();
    // Without a score above 7 the checks below could not tell the old best from the new one.
    ASSERT_GT(score, 7) << "the run did not beat the saved best";
    EXPECT_EQ(TextOf(paths::kGameOverScore), std::to_string(score));
    EXPECT_EQ(TextOf(paths::kGameOverBest), "7");
    EXPECT_TRUE(Shown("Level/Canvas/GameOver/Panel/NewBest")) << "the record goes unmentioned";

    Tap(paths::kGameOverHome);
    ASSERT_EQ(SceneName(), kMenuScene);
    Frames(1);
    // The new score goes in front and the old ones shift: 7 from first to second, 2 from second to
    // third, and the seven unused places read 0.
    EXPECT_EQ(OpenBoard(), (std::vector<std::string>{std::to_string(score), "7", "2", "0", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(Progress, EraseAsksFirstAndOnlyEraseErases) {
    // One key of each kind of progress. "Rating_0" is spelled out here but written through
    // RatingKey(0), so the two have to agree.
    const std::vector<std::string> keys{"GoldData", "Rating_0", "PlayerStype_Son", "PlayerStype_Sister", "Game Endless", "City_1"};
    Seed(save.file(), [] {
        PlayerPrefs::SetInt("GoldData", 500);
        PlayerPrefs::SetInt(GameManager::RatingKey(0), 40);
        PlayerPrefs::SetInt("PlayerStype_Son", 1);
        PlayerPrefs::SetInt("PlayerStype_Sister", 1);
        PlayerPrefs::SetInt("Game Endless", 2);
        PlayerPrefs::SetInt("City_1", 1);
    });
    StartGame({.prefs = save.file()});
    ASSERT_EQ(GameManager::Instance->GetGold(), 500);

    // Each way of saying no keeps everything.
    const std::pair<const char*, std::function<void()>> refusals[] = {
        {"Cancel", [&] { Tap(paths::kConfirmCancel); }},
        {"Escape", [&] { PressKey("Escape"); }},
    };
    for (const auto& [name, refuse] : refusals) {
        SCOPED_TRACE(name);
        Tap(paths::kReset);
        ASSERT_TRUE(Shown(paths::kConfirm));
        EXPECT_EQ(TextOf("Canvas/ConfirmReset/Panel/Title"), "Erase all progress?");
        EXPECT_EQ(TextOf("Canvas/ConfirmReset/Panel/Message"), "Gold, scores, levels and characters will be lost.");
        // The dialog covers the menu: a finger on the endless button meets the dialog.
        const engine::GameObject* hit = host->ui().Raycast(CentreOf(paths::kEndless));
        // rfind with position 0 matches only at the start, so the dialog itself or anything inside
        // it passes, and a menu object does not.
        EXPECT_TRUE(hit && hit->Path().rfind(paths::kConfirm, 0) == 0) << (hit ? hit->Path() : "nothing");

        refuse();
        EXPECT_FALSE(Shown(paths::kConfirm));
        EXPECT_EQ(GameManager::Instance->GetGold(), 500);
        for (const std::string& key : keys) EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        // Reading the board also proves that the menu takes taps again once the dialog is gone.
        EXPECT_EQ(OpenBoard()[0], "40");
    }

    EXPECT_FALSE(Shown(paths::kNotice)) << "nothing was erased, yet it says so";
    Tap(paths::kReset);
    Tap(paths::kConfirmErase);
    EXPECT_FALSE(Shown(paths::kConfirm));
    EXPECT_EQ(SceneName(), kMenuScene);
    // The menu says it is done, for a moment.
    EXPECT_TRUE(Shown(paths::kNotice));
    EXPECT_EQ(TextOf(paths::kNoticeText), "All progress erased");
    // 240 frames are enough for the notice to have gone by itself, with no tap to close it.
    Frames(4 * kSecond);
    EXPECT_FALSE(Shown(paths::kNotice));
    EXPECT_EQ(GameManager::Instance->GetGold(), 0);
    // HasKey is asked rather than GetInt, because a key left behind with a 0 would still be
    // progress in the save.
    for (const std::string& key : keys) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_EQ(OpenBoard(), std::vector<std::string>(10, "0"));

    // A new run finds nothing of the old one.
    QuitGame();
    // Opens the same file again, so an erase that had cleared only the running game's memory would
    // show here.
    StartGame({.prefs = save.file()});
    EXPECT_EQ(GameManager::Instance->GetGold(), 0);
    EXPECT_EQ(OpenBoard()[0], "0");
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerStype_Sister", 0), 0);
}

TEST_F(Progress, ARestartKeepsGoldScoresAndTheVolume) {
    StartGame({.prefs = save.file()});
    // One tap on the sound button mutes. The volume is compared with exactly 0, the value that the
    // restarted game must bring back.
    Tap(paths::kSound);
    ASSERT_EQ(game::SoundGameManager::Instance->GetVolumeCurrent(), 0.0f);
    OpenEndlessFromTheMenu();
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    GameLevelManager::Instance->PlussGold(120);  // as the coins on the way would
    // Two seconds of play before the falls give the run a score above 0, which an empty save could
    // not imitate.
    Frames(2 * kSecond);
    FallThreeTimes();
    ASSERT_FALSE(HasFatalFailure());
    const int score = Points();
    ASSERT_GT(score, 0);
    Tap(paths::kGameOverHome);
    ASSERT_EQ(SceneName(), kMenuScene);
    QuitGame();

    StartGame({.prefs = save.file()});
    ASSERT_EQ(SceneName(), kMenuScene);
    EXPECT_EQ(GameManager::Instance->GetGold(), 120);
    EXPECT_EQ(game::SoundGameManager::Instance->GetVolumeCurrent(), 0.0f);
    EXPECT_EQ(SpriteOf("Canvas/MainMenu/Sound/Icon"), "sprites/ui/icon_sound_off.svg");
    EXPECT_EQ(OpenBoard()[0], std::to_string(score));

    // The level shows the kept gold, and the saved best is now the last run's score.
    OpenEndlessFromTheMenu();
    EXPECT_EQ(TextOf("Level/Canvas/Selection/Gold/Amount"), "120");
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    FallThreeTimes();
    ASSERT_FALSE(HasFatalFailure());
    // The best shown is the one saved before this run, so it has to equal the first run's score.
    EXPECT_EQ(TextOf(paths::kGameOverBest), std::to_string(score));
}

// The game is killed (SIGKILL, no quit hooks) right after a game over: the score is in the save,
// and the next game over shows it as the best.
TEST_F(Progress, AGameOverIsSavedBeforeTheGameIsKilled) {
    // The game runs in a forked child, so the kill ends that process and not the test. The pipe
    // carries the score back, as the child's memory, its failed assertions included, is out of the
    // parent's sight.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The child ends without running destructors, so its copy of the save object does not
        // remove the folder that the parent still needs.
        StartGame({.prefs = save.file()});
        OpenEndlessFromTheMenu();
        ChooseSonAndPlay();
        Frames(2 * kSecond);
        FallThreeTimes();
        // A failure in the child is sent as -1, which the parent's check for a score above 0 then
        // turns into a failure of its own.
        const int score = HasFailure() ? -1 : Points();
        (void)!::write(pipeEnds[1], &score, sizeof score);
        ::kill(::getpid(), SIGKILL);
        ::_exit(3);  // never reached
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own write end. A child that dies before writing therefore ends the
    // read with 0 bytes instead of leaving it waiting for ever.
    int score = -1;
    ASSERT_EQ(::read(pipeEnds[0], &score, sizeof score), static_cast<ssize_t>(sizeof score));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Waiting also collects the child, so it is surely gone before the parent opens the same save
    // file. Reaching _exit(3) would count as a normal exit and fail here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game was not killed: " << status;
    ASSERT_GT(score, 0) << "the killed game did not reach its game over";

    StartGame({.prefs = save.file()});
    EXPECT_EQ(OpenBoard()[0], std::to_string(score));
    OpenEndlessFromTheMenu();
    ChooseSonAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    FallThreeTimes();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(TextOf(paths::kGameOverBest), std::to_string(score));
}

TEST_F(Progress, WebLinksOpenTheirAddresses) {
    StartGame();
    Tap("Canvas/MainMenu/Privacy");
    Tap("Canvas/MainMenu/MoreGames");
    // SetUp makes the browser record addresses instead of opening them and clears the list, so
    // just these two taps are in it, in order.
    const std::vector<std::string>& opened = engine::Browser::recorded();
    ASSERT_EQ(opened.size(), 2u);
    for (const std::string& address : opened) EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(SceneName(), kMenuScene);
    EXPECT_FALSE(Shown(paths::kNotice));
}

TEST_F(Progress, LinkButtonsSaySoWhenNoBrowserOpens) {
    StartGame();
    // An opener that returns false plays the part of a machine on which no browser can be started.
    engine::Browser::SetOpener([](const std::string&) { return false; });
    for (const char* button : {"Canvas/MainMenu/Privacy", "Canvas/MainMenu/MoreGames"}) {
        SCOPED_TRACE(button);
        // Lets the first button's notice run out, so that the second has to raise its own. On the
        // first pass nothing is up yet.
        Frames(4 * kSecond);
        ASSERT_FALSE(Shown(paths::kNotice));
        Tap(button);
        EXPECT_TRUE(Shown(paths::kNotice));
        EXPECT_EQ(TextOf(paths::kNoticeText), "No web browser could be opened");
    }
}

}  // namespace
}  // namespace test
