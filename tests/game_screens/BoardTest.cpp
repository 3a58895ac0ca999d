/*
 * Loads a small scene written as JSON and checks how a board gathers the level names below it and
 * passes them on. Showing the board builds the list; pressing a level's button then hands the
 * loader that level's name together with the whole list. Saved stars live in PlayerPrefs, which
 * the test sets up before the steps that read them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/LoadingScenes.h"
#include "game/menus/BoardLevelInCity.h"
#include "game/menus/LevelInCity.h"

using engine::PlayerPrefs;

namespace {

// The texts are pasted in without escaping, so a name must hold no quotes or backslashes.
std::string Level(const std::string& name, const std::string& level, bool first = false, bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "LevelInCity", "_nameLevelLoading": ")" + level + R"(", "_isUnlockStart": )" +
           (first ? "true" : "false") + "}]}";
}

// A board whose children are, in order: Alpha (open from the start), a level with no name, a
// switched-off Beta, and Gamma inside a row.
std::string BoardObjects() {
    // Row has no level component of its own, so Gamma is found only if the search goes deeper than
    // the board's direct children.
    return std::string(test::kManagers) + R"(,
      {"name": "Board", "active": false, "components": [{"type": "BoardLevelInCity"}], "children": [)" +
           Level("One", "Alpha", true) + "," + Level("Nameless", "") + "," + Level("Two", "Beta", false, false) +
           R"(, {"name": "Row", "children": [)" + Level("Three", "Gamma") + "]}]}";
}

class Board : public test::ScreensTest {};

TEST_F(Board, ListsItsActiveNamedLevelsInHierarchyOrderAndNamesTheNamelessOne) {
    PlayerPrefs::SetInt("Alpha", 2);  // stars earned before stay
    Load(BoardObjects());
    engine::LogCapture log;
    Find("Board")->GetComponent<game::BoardLevelInCity>()->ShowLevelCity();
    auto* board = Find("Board")->GetComponent<game::BoardLevelInCity>();
    EXPECT_EQ(board->listNameLevelInCity(), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_TRUE(log.Contains("Nameless Please check the name of the level", engine::LogLevel::Error));
    // The default of -1 tells a missing entry from a saved 0: Alpha keeps its 2, and listing Gamma
    // writes nothing for it.
    EXPECT_EQ(PlayerPrefs::GetInt("Alpha", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Gamma", -1), -1);

    // Gamma is handed the board's list when it is played.
    PlayerPrefs::SetInt("Gamma", 0);
    auto* gamma = Find("Board/Row/Three")->GetComponent<game::LevelInCity>();
    // Switching the level off and on runs its enabling code again, now with the 0 saved above in
    // place.
    Find("Board/Row/Three")->SetActive(false);
    Find("Board/Row/Three")->SetActive(true);
    gamma->EventButton();
    EXPECT_EQ(game::LoadingScenes::Instance->levelLoadingCurrent(), "Gamma");
    EXPECT_EQ(game::LoadingScenes::Instance->levelInCity(), board->listNameLevelInCity());
    // The nameless one loads nothing.
    game::LoadingScenes::Instance->LoadingLevelGame("Alpha");
    // The loader was just set to Alpha as a marker, so finding Alpha there afterwards shows that
    // this press changed nothing.
    Find("Board/Nameless")->GetComponent<game::LevelInCity>()->EventButton();
    EXPECT_EQ(game::LoadingScenes::Instance->levelLoadingCurrent(), "Alpha");
}

}  // namespace
