#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreensFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "game/core/LoadingScenes.h"
#include "game/core/ScenesLoadingLevel.h"
#include "prefs/TempFolder.h"

using game::LoadingScenes;

namespace {

// A loading scene and three levels in a scratch assets folder: one that loads, one whose file is
// broken, and one the scene list does not know. Loads finish at the end of the frame that asked.
class LoadingBar : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "scenes");
        TempFolder::Write(folder / "scenes/loading.json", R"({"objects": [
            {"name": "Loader", "components": [{"type": "ScenesLoadingLevel", "_imageLoading": {"ref": "Bar"}}]},
            {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.4}]}]})");
        TempFolder::Write(folder / "scenes/level.json", R"({"objects": [{"name": "Level Root"}]})");
        TempFolder::Write(folder / "scenes/broken.json", R"({"objects": [{"name": "Broken", "components": [{"type": "NoSuchThing"}]}]})");

        engine::Project project = engine::Project::Default();
        project.scenes = {{"Scenes Loading Level", "scenes/loading.json"}, {"Level A", "scenes/level.json"},
                          {"Broken Level", "scenes/broken.json"}};
        engine::RuntimeSettings settings;
        settings.assetRoot = folder.Path();
        settings.project = project;
        settings.deterministicLoads = true;
        runtime = std::make_unique<engine::Runtime>(std::move(settings));
        LoadingScenes::Instance = nullptr;
        ASSERT_TRUE(runtime->LoadSceneFromJson(engine::Json::parse(R"({"objects": [{"name": "Loader Of The Run",
            "components": [{"type": "LoadingScenes"}]}]})"), "Boot"));
    }
    void TearDown() override { runtime.reset(); }

    void Frame() { runtime->Step(1.0f / 60.0f); }
    // Asks for a level the way a level button does, and runs the frame that brings the loading scene.
    void GoTo(const std::string& level) {
        LoadingScenes::Instance->LoadingLevelGame(level);
        Frame();
        ASSERT_EQ(runtime->activeScene().name(), "Scenes Loading Level");
        bar = runtime->activeScene().Find("Bar")->GetComponent<engine::Image>();
    }

    TempFolder folder;
    std::unique_ptr<engine::Runtime> runtime;
    engine::Ref<engine::Image> bar;
};

TEST_F(LoadingBar, LoadingALevelEndsInIt) {
    GoTo("Level A");
    Frame();
    EXPECT_EQ(runtime->activeScene().name(), "Level A");
    EXPECT_NE(runtime->activeScene().Find("Level Root"), nullptr);
    EXPECT_FALSE(bar);  // the loading scene is gone
}

TEST_F(LoadingBar, BarStartsEmptyFollowsTheLoadAndEndsFull) {
    // A level that cannot be built keeps the loading scene, so the whole run of the bar shows.
    GoTo("Broken Level");
    bar->SetFillAmount(1.0f);
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    Frame();  // the routine's first step: from 0 to the progress so far
    const float during = bar->fillAmount();
    Frame();  // the load has reported done
    engine::Log::SetQuiet(false);
    EXPECT_GE(during, 0.0f);
    EXPECT_LT(during, 1.0f);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_EQ(runtime->activeScene().name(), "Scenes Loading Level");
    EXPECT_TRUE(log.Contains("Broken Level", engine::LogLevel::Error));
}

// The bar shows the load's own progress, frame by frame, whatever it is.
TEST_F(LoadingBar, BarShowsTheProgressOfTheLoadItFollows) {
    runtime->LoadSceneNow("Scenes Loading Level");  // no level asked for: the loader stays idle
    bar = runtime->activeScene().Find("Bar")->GetComponent<engine::Image>();
    auto* loader = runtime->activeScene().Find("Loader")->GetComponent<game::ScenesLoadingLevel>();
    auto load = std::make_shared<engine::AsyncOperation>();
    load->progress = 0.25f;
    loader->StartCoroutine(loader->FollowLoad(load));
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
    for (float progress : {0.5f, 0.5f, 0.75f, 0.9f}) {
        load->progress = progress;
        Frame();
        EXPECT_FLOAT_EQ(bar->fillAmount(), progress);
    }
    load->isDone = true;
    Frame();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_EQ(runtime->RoutineCount(), 0u);
}

TEST_F(LoadingBar, LoadOverAtOnceLeavesTheBarAsTheSceneDrewIt) {
    GoTo("Missing");
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    for (int i = 0; i < 3; ++i) Frame();
    engine::Log::SetQuiet(false);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.4f);
    EXPECT_EQ(runtime->activeScene().name(), "Scenes Loading Level");
    EXPECT_TRUE(log.Contains("Missing", engine::LogLevel::Error));
}

TEST_F(LoadingBar, NoLevelToLoadLeavesTheLoadingSceneIdle) {
    // Reached without a level (the loader's name is empty): nothing starts.
    runtime->LoadSceneNow("Scenes Loading Level");
    bar = runtime->activeScene().Find("Bar")->GetComponent<engine::Image>();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.4f);
    EXPECT_EQ(runtime->activeScene().name(), "Scenes Loading Level");
    EXPECT_FALSE(runtime->SceneSwitchPending());
}

// The shipped loading template: its bar is wired and starts empty.
class LoadingTemplate : public test::ScreensTest {};

TEST_F(LoadingTemplate, BarIsWiredAndStartsEmpty) {
    Load(std::string(test::kManagers) + R"(,
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
       "children": [{"prefab": "prefabs/menus/loading.json", "name": "Loading"}]})");
    rt.Frames(2);
    EXPECT_TRUE(Shown("Canvas/Loading/Bar/Fill"));
    EXPECT_FLOAT_EQ(ImageOf("Canvas/Loading/Bar/Fill")->fillAmount(), 0.0f);
}

}  // namespace
