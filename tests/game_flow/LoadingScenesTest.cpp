/*
 * Checks how LoadingScenes picks the next level, unlocks it in PlayerPrefs and asks for a scene. A
 * level goes through the \"Scenes Loading Level\" scene while levelLoadingCurrent keeps the
 * level's own name; the menu is asked for directly. The project's scenes point at a file that does
 * not exist, so a request can be seen as pending, yet the loader under test is never replaced by a
 * loaded scene.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/LoadingScenes.h"
#include "support/TestRuntime.h"

using engine::PlayerPrefs;
using game::LoadingScenes;

namespace {

// Six scene names share one missing path. The names are what the tests compare; the file is never
// needed.
engine::Project ProjectWithScenes() {
    engine::Project p = engine::Project::Default();
    for (const char* name : {"Menu Game", "Scenes Loading Level", "Game Endless", "First", "Second", "Third"})
        p.scenes.push_back({name, "scenes/none.json"});
    return p;
}

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh store in memory, so levels unlocked by one test are not found by the next.
        PlayerPrefs::Use(engine::PrefsStore::InMemory());
        // Must be cleared before the loader is added: with an older Instance in place the new one
        // would remove itself, as SecondLoaderRemovesItself shows.
        LoadingScenes::Instance = nullptr;
        loader = rt.Make("Loader")->AddComponent<LoadingScenes>();
    }
    const std::vector<std::string> city{"First", "Second", "Third"};
    test::TestRuntime rt{ProjectWithScenes()};
    LoadingScenes* loader = nullptr;
};

// The level is loaded without a city list, so there is nothing to follow it: unlocking has no
// visible effect and next leads back to the same level.
TEST_F(Loader, EndlessHasNoSuccessorAndReloadsItself) {
    loader->LoadingLevelGame("Game Endless");
    EXPECT_TRUE(rt->SceneSwitchPending());
    EXPECT_FALSE(loader->CheckLevelNext());
    loader->UnlockLevelNext();
    loader->LoadingLevelNext();
    EXPECT_EQ(loader->levelLoadingCurrent(), "Game Endless");
}

TEST_F(Loader, MiddleOfACityUnlocksAndMovesToTheNext) {
    loader->LoadingLevelGame("Second", &city);
    EXPECT_TRUE(loader->CheckLevelNext());
    loader->UnlockLevelNext();
    // The default of -1 tells a missing key from a stored 0, which marks a level as open without
    // stars.
    EXPECT_EQ(PlayerPrefs::GetInt("Third", -1), 0);
    PlayerPrefs::SetInt("Third", 2);
    loader->UnlockLevelNext();
    EXPECT_EQ(PlayerPrefs::GetInt("Third", -1), 2);  // stars already earned stay
    loader->LoadingLevelNext();
    EXPECT_EQ(loader->levelLoadingCurrent(), "Third");
}

TEST_F(Loader, LastLevelHasNoSuccessorAndIsLoadedAgain) {
    loader->LoadingLevelGame("Third", &city);
    EXPECT_FALSE(loader->CheckLevelNext());
    loader->LoadingLevelNext();
    EXPECT_EQ(loader->levelLoadingCurrent(), "Third");
    // The last level does not wrap round to the first: nothing has been stored under its name.
    EXPECT_EQ(PlayerPrefs::GetInt("First", -1), -1);
}

TEST_F(Loader, EmptyNameChangesAndLoadsNothing) {
    loader->LoadingLevelGame("Second", &city);
    // Lets the first request run out, so that a pending switch afterwards could only come from the
    // empty name.
    rt.Frames(1);
    loader->LoadingLevelGame("");
    EXPECT_FALSE(rt->SceneSwitchPending());
    EXPECT_EQ(loader->levelLoadingCurrent(), "Second");
    EXPECT_EQ(loader->levelInCity().size(), 3u);
}

TEST_F(Loader, SecondLoaderRemovesItselfAndTheFirstKeepsItsLevel) {
    loader->LoadingLevelGame("Second", &city);
    // The Ref turns false once its object is gone, so the removal is seen without running a frame.
    engine::Ref<engine::GameObject> second(&rt.Make("Loader 2")->AddComponent<LoadingScenes>()->gameObject());
    EXPECT_FALSE(second);
    EXPECT_EQ(LoadingScenes::Instance, loader);
    EXPECT_EQ(loader->levelLoadingCurrent(), "Second");
}

// Every way on goes through the loading scene, except back to the menu; the asked-for scene is
// checked after another request was made, so that the one seen is the operation's own.
struct RequestCase {
    const char* name;
    const char* from;  // the level playing
    // A plain function pointer, so the lambdas in the table cannot capture and get the loader as
    // an argument.
    void (*op)(LoadingScenes& loader);
    const char* scene;
    const char* levelAfter;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// Loader already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class LoaderRequest : public Loader, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(LoaderRequest, AsksForTheRightScene) {
    loader->LoadingLevelGame(GetParam().from, &city);
    // No row expects this scene, so an operation that asks for nothing fails the comparison.
    engine::SceneManager::LoadScene("Game Endless");
    GetParam().op(*loader);
    ASSERT_FALSE(rt->PendingSceneName().empty());
    EXPECT_EQ(rt->PendingSceneName(), GetParam().scene);
    EXPECT_EQ(loader->levelLoadingCurrent(), GetParam().levelAfter);
}

const RequestCase kRequests[] = {
    {"NextFromTheMiddle", "Second", [](LoadingScenes& l) { l.LoadingLevelNext(); }, "Scenes Loading Level", "Third"},
    {"NextFromTheLast", "Third", [](LoadingScenes& l) { l.LoadingLevelNext(); }, "Scenes Loading Level", "Third"},
    {"Current", "Second", [](LoadingScenes& l) { l.LoadingLevelCurrent(); }, "Scenes Loading Level", "Second"},
    {"Menu", "Second", [](LoadingScenes& l) { l.LoadingMainMenu(); }, "Menu Game", "Second"},
    {"AGame", "Second", [](LoadingScenes& l) { l.LoadingLevelGame("First"); }, "Scenes Loading Level", "First"},
};

// The names become part of the test names, so they may hold letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(Table, LoaderRequest, ::testing::ValuesIn(kRequests),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// Which scene each way of loading asks for: the menu directly, every level through the loading scene.
TEST(LoaderAsks, EachLoadAsksForItsScene) {
    PlayerPrefs::Use(engine::PrefsStore::InMemory());
    LoadingScenes::Instance = nullptr;
    test::TestRuntime rt{ProjectWithScenes()};
    LoadingScenes* loader = rt.Make("Loader")->AddComponent<LoadingScenes>();
    const std::vector<std::string> city{"First", "Second", "Third"};
    struct Case {
        const char* what;
        std::function<void()> load;
        const char* scene;
        const char* current;
    };
    // The rows share one loader and depend on their order: replay and next start from the First
    // loaded by level, and home still reports the Second that next reached. The first row expects
    // an empty name because no level has been asked for yet.
    const Case cases[] = {
        {"menu", [&] { loader->LoadingMainMenu(); }, "Menu Game", ""},
        {"endless", [&] { loader->LoadingLevelGame("Game Endless"); }, "Scenes Loading Level", "Game Endless"},
        {"level", [&] { loader->LoadingLevelGame("First", &city); }, "Scenes Loading Level", "First"},
        {"replay", [&] { loader->LoadingLevelCurrent(); }, "Scenes Loading Level", "First"},
        {"next", [&] { loader->LoadingLevelNext(); }, "Scenes Loading Level", "Second"},
        {"home", [&] { loader->LoadingMainMenu(); }, "Menu Game", "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.load();
        ASSERT_FALSE(rt->PendingSceneName().empty());
        EXPECT_EQ(rt->PendingSceneName(), c.scene);
        EXPECT_EQ(loader->levelLoadingCurrent(), c.current);
        rt.Frames(1);  // the switch fails quietly (no such file) and the loader stays
    }
    loader->LoadingLevelGame("");
    EXPECT_TRUE(rt->PendingSceneName().empty());
    // The runtime and its loader end with this scope, so the static pointer must not outlive them.
    LoadingScenes::Instance = nullptr;
}

}  // namespace
