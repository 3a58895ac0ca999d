/*
 * Checks how the camera sizes its view, places its walls, scrolls and scores, and how an obstacle
 * pushes the bodies resting on it. CameraTest loads a small JSON scene, runs one frame so that the
 * camera takes its place, and then steps time with chosen frame lengths, which lets distances and
 * points be worked out by hand. ObstacleTest runs fixed physics steps instead, in a world added to
 * the runtime as a system. Point updates go to the shared Recorder journal, which Load empties
 * last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer2D.h"
#include "game/camera/MainCamera.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game_level/GameTestSupport.h"
#include "support/TestRuntime.h"

using engine::Vector2;
using game::GameStatus;
using game::MainCamera;
using test::Recorder;

namespace {

// The camera with its three walls, placed from the map's camera start (3, -1, 7).
std::string CameraScene(const std::string& cameraFields) {
    // The text of cameraFields lands right after the component's type, so it must be empty or
    // begin with a comma; the comma that follows it is already in the scene.
    return R"({"objects": [
      {"name": "Layers", "components": [{"type": "LayerManager"}]},
      {"name": "Level", "components": [{"type": "GameLevelManager"}]},
      {"name": "Map", "components": [{"type": "MapManager", "_tfStartCamera": {"ref": "CameraStart"}}]},
      {"name": "CameraStart", "position": [3, -1, 7]},
      {"name": "Camera", "components": [{"type": "Camera"}, {"type": "MainCamera")" + cameraFields + R"(,
          "tfObstanceRight": {"ref": "Camera/Right"}, "tfObstanceLeft": {"ref": "Camera/Left"},
          "tfObstanceUpper": {"ref": "Camera/Upper"}}],
       "children": [
        {"name": "Right", "layer": "Wall", "components": [{"type": "BoxCollider2D"}]},
        {"name": "Left", "layer": "Wall", "components": [{"type": "BoxCollider2D"}]},
        {"name": "Upper", "layer": "Wall", "components": [{"type": "BoxCollider2D"}]}]}
    ]})";
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetGameStatics(); }
    // The runtime goes first and then the renderer, while the backend the renderer was built on is
    // still alive. The backend stays until the fixture itself is destroyed or the next Load
    // replaces it.
    void TearDown() override {
        rt.reset();
        renderer.reset();
        test::ResetGameStatics();
    }
    // A screen of w × h pixels; the first frame places the camera.
    void Load(int width, int height, const std::string& fields = R"(, "_withCamera": 8, "speedMove": 2)") {
        backend = std::make_unique<engine::NullRenderBackend>(width, height);
        renderer = std::make_unique<engine::Renderer2D>(*backend);
        rt = std::make_unique<test::TestRuntime>(test::GameProject());
        ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(CameraScene(fields)), "Camera"));
        rt->Frames(1);
        Recorder::Journal().clear();
    }
    MainCamera& camera() { return *MainCamera::Instance; }
    engine::Vector3 position() { return camera().transform().position(); }
    engine::GameObject* Find(const char* path) { return (*rt)->activeScene().Find(path); }
    // Notes each total as "point:<n>". The journals expected below begin with "point:0", before a
    // single unit has been travelled.
    void ListenPoints() {
        game::GameLevelManager::Instance->AddEventUpdatePoint(
            [](int p) { Recorder::Journal().push_back("point:" + std::to_string(p)); });
    }

    std::unique_ptr<engine::NullRenderBackend> backend;
    std::unique_ptr<engine::Renderer2D> renderer;
    std::unique_ptr<test::TestRuntime> rt;
};

struct ScreenCase {
    const char* name;
    int width, height;
    std::string fields;
    Vector2 size;  // half-width, half-height
};
// gtest finds this by argument-dependent lookup and uses it to print the row in failure messages,
// so it has to stay in the namespace of ScreenCase.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class CameraScreenTest : public CameraTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraScreenTest, SizesTheViewAndPlacesTheWallsAnchorAndLimits) {
    const ScreenCase& c = GetParam();
    Load(c.width, c.height, c.fields);
    const float sx = c.size.x, sy = c.size.y;

    EXPECT_FLOAT_EQ(camera().sizeCamera().x, sx);
    EXPECT_NEAR(camera().sizeCamera().y, sy, 1e-4f);
    EXPECT_NEAR(Find("Camera")->GetComponent<engine::Camera>()->orthographicSize, sy, 1e-4f);
    EXPECT_EQ(position().x, 3.0f);
    EXPECT_EQ(position().y, -1.0f);
    // The camera start has z 7, but just its x and y are taken over; the camera itself is expected
    // at z -10.
    EXPECT_EQ(position().z, -10.0f);

    // The rope anchor and the upper limit both lie 2 above the top edge of the view, and the lower
    // limit 2 below the bottom edge. In the landscape row that gives 5.5 and -7.5, with the side
    // limits at 11 and -5.
    const engine::Vector2 anchor = camera().GetLocalSetPointRopeLacet();
    EXPECT_FLOAT_EQ(anchor.x, 3.0f);
    EXPECT_NEAR(anchor.y, -1.0f + sy + 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera().GetLimitRight(), 3.0f + sx);
    EXPECT_FLOAT_EQ(camera().GetLimitLeft(), 3.0f - sx);
    EXPECT_NEAR(camera().GetLimitUpper(), -1.0f + sy + 2.0f, 1e-4f);
    EXPECT_NEAR(camera().GetLimitDown(), -1.0f - sy - 2.0f, 1e-4f);

    struct Wall {
        const char* path;
        Vector2 local, size;
    };
    // Places are local to the camera. The side walls are centred on the view's edges and reach 2.5
    // past it at both ends, while the upper wall sits 1 above the top edge. For the landscape row
    // the side walls are 14 tall, and the upper one is 16 wide at height 5.5.
    const Wall walls[] = {{"Camera/Right", {sx, 0}, {0.5f, 2 * sy + 5}},
                          {"Camera/Left", {-sx, 0}, {0.5f, 2 * sy + 5}},
                          {"Camera/Upper", {0, sy + 1}, {2 * sx, 0.5f}}};
    for (const Wall& w : walls) {
        SCOPED_TRACE(w.path);
        engine::GameObject* go = Find(w.path);
        EXPECT_NEAR(go->transform().localPosition().x, w.local.x, 1e-4f);
        EXPECT_NEAR(go->transform().localPosition().y, w.local.y, 1e-4f);
        EXPECT_NEAR(go->GetComponent<engine::BoxCollider2D>()->size().x, w.size.x, 1e-4f);
        EXPECT_NEAR(go->GetComponent<engine::BoxCollider2D>()->size().y, w.size.y, 1e-4f);
    }
}

// The half-width comes from _withCamera, or is 6 when the field is left out, and the half-height
// follows from the screen's shape: 8 * 1080 / 1920 = 4.5, 8 * 1920 / 1080 = 14.2222 and 6 * 720 /
// 1280 = 3.375.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraScreenTest,
    ::testing::Values(ScreenCase{"Landscape", 1920, 1080, R"(, "_withCamera": 8)", {8.0f, 4.5f}},
                      ScreenCase{"Portrait", 1080, 1920, R"(, "_withCamera": 8)", {8.0f, 14.2222f}},
                      ScreenCase{"DefaultWidth", 1280, 720, "", {6.0f, 3.375f}}),
    [](const ::testing::TestParamInfo<ScreenCase>& row) { return std::string(row.param.name); });

TEST_F(CameraTest, TheLimitsFollowTheCameraAsItMoves) {
    Load(1920, 1080);
    game::GameManager::gameStatus = GameStatus::Playing;
    rt->Frames(10, 0.1f);  // 2 units
    EXPECT_NEAR(camera().GetLimitRight(), position().x + 8.0f, 1e-5f);
    EXPECT_NEAR(camera().GetLimitLeft(), position().x - 8.0f, 1e-5f);
    EXPECT_NEAR(camera().GetLocalSetPointRopeLacet().x, position().x, 1e-5f);
    EXPECT_NEAR(position().x, 5.0f, 1e-4f);
}

class CameraStatusTest : public CameraTest, public ::testing::WithParamInterface<GameStatus> {};

TEST_P(CameraStatusTest, ScrollsAndScoresOnlyWhilePlaying) {
    Load(1920, 1080);
    game::GameManager::gameStatus = GetParam();
    const bool playing = GetParam() == GameStatus::Playing;
    // 0.0625 is a power of two, so each step of 0.125 units is exact in a float and the places can
    // be compared with EXPECT_EQ. A step of 0.1 s would need a tolerance.
    rt->Frames(24, 0.0625f);  // 1.5 s: 3 units at speed 2
    EXPECT_EQ(position().x, playing ? 6.0f : 3.0f);
    EXPECT_EQ(position().y, -1.0f);
    EXPECT_EQ(game::GameLevelManager::Instance->GetPoint(), playing ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, CameraStatusTest,
                         ::testing::Values(GameStatus::Playing, GameStatus::MenuLevel, GameStatus::Pause,
                                           GameStatus::Result));

TEST_F(CameraTest, FiveSecondsSevenOfPlayAtSpeedTwoScoreEleven) {
    Load(1920, 1080);
    game::GameManager::gameStatus = GameStatus::Playing;
    // 5.7 s at speed 2 make 11.4 units; the score counts whole units, so the last 0.4 earns
    // nothing yet.
    rt->Frames(57, 0.1f);
    EXPECT_NEAR(position().x - 3.0f, 11.4f, 1e-3f);
    EXPECT_EQ(game::GameLevelManager::Instance->GetPoint(), 11);
}

// The total is reported once for a frame, however many whole units it crosses. The first frame
// ends at 9.9 and reports 9; the second ends at 12.1 and reports 12, with no entries for 10 and
// 11.
TEST_F(CameraTest, AFrameThatCrossesSeveralUnitsAddsThemInOneBatch) {
    Load(1920, 1080, R"(, "_withCamera": 8, "speedMove": 11)");
    ListenPoints();
    game::GameManager::gameStatus = GameStatus::Playing;
    rt->Frames(1, 0.9f);  // to 9.9
    rt->Frames(1, 0.2f);  // to 12.1
    EXPECT_EQ(Recorder::Take(), (std::vector<std::string>{"point:0", "point:9", "point:12"}));
}

TEST_F(CameraTest, APauseAddsNoDistanceAndNoPoints) {
    Load(1920, 1080);
    ListenPoints();
    game::GameManager::gameStatus = GameStatus::Playing;
    rt->Frames(5, 0.25f);  // 2.5 units
    game::GameLevelManager::Instance->EventONPauseGame();
    const float x = position().x;
    rt->Frames(40, 0.25f);
    EXPECT_EQ(position().x, x);
    game::GameLevelManager::Instance->EventOFFPauseGame();
    rt->Frames(1, 0.25f);  // to 3
    EXPECT_EQ(Recorder::Take(), (std::vector<std::string>{"point:0", "point:1", "point:2", "point:3"}));
}

// --- the obstacle push -------------------------------------------------------------------------

// Three 1 kg boxes resting on one frictionless obstacle that pushes with (100, 0).
class ObstacleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetGameStatics();
        rt = std::make_unique<test::TestRuntime>(test::GameProject());
        world = std::make_unique<engine::PhysicsWorld>();
        (*rt)->AddSystem(world.get());
        // The obstacle's top is at 0.5 and the boxes are 0.25 from centre to edge, so they would
        // rest at 0.75. Starting at 0.76 leaves a small gap, which makes the contact begin during
        // the steps instead of existing from the start. Frozen rotation keeps the push from
        // tipping them.
        ASSERT_TRUE((*rt)->LoadSceneFromJson(engine::Json::parse(R"({"objects": [
          {"name": "Layers", "components": [{"type": "LayerManager"}]},
          {"name": "Obstacle", "components": [{"type": "BoxCollider2D", "size": [30, 1], "friction": 0},
            {"type": "ObstacleCamera", "force": [100, 0]}]},
          {"name": "Player", "layer": "Player", "position": [-8, 0.76], "components": [
            {"type": "Rigidbody2D", "freezeRotation": true}, {"type": "BoxCollider2D", "size": [0.5, 0.5], "friction": 0}]},
          {"name": "Invulnerable", "layer": "IgnorePlayer", "position": [0, 0.76], "components": [
            {"type": "Rigidbody2D", "freezeRotation": true}, {"type": "BoxCollider2D", "size": [0.5, 0.5], "friction": 0}]},
          {"name": "Enemy", "layer": "Enemy", "position": [8, 0.76], "components": [
            {"type": "Rigidbody2D", "freezeRotation": true}, {"type": "BoxCollider2D", "size": [0.5, 0.5], "friction": 0}]}
        ]})"), "Obstacle"));
    }
    void TearDown() override {
        world.reset();
        rt.reset();
        test::ResetGameStatics();
    }
    float SpeedX(const char* name) {
        return (*rt)->activeScene().Find(name)->GetComponent<engine::Rigidbody2D>()->velocity().x;
    }
    std::unique_ptr<test::TestRuntime> rt;
    std::unique_ptr<engine::PhysicsWorld> world;
};

TEST_F(ObstacleTest, PushesABodyOnEitherPlayerLayerOnceAndNotAnEnemy) {
    // Ten steps leave time to fall through the gap and touch. With no friction the speed then
    // stays as the push left it, so a push repeated at every step would show as a multiple of 2.
    rt->FixedFrames(10);
    // 100 N on 1 kg over one 0.02 s step.
    EXPECT_NEAR(SpeedX("Player"), 2.0f, 1e-3f);
    EXPECT_NEAR(SpeedX("Invulnerable"), 2.0f, 1e-3f);
    EXPECT_EQ(SpeedX("Enemy"), 0.0f);
    // At speed 2 these steps carry a box 0.8 units, so it is still well inside the 30 wide
    // obstacle.
    rt->FixedFrames(20);  // resting on it: no new push
    EXPECT_NEAR(SpeedX("Player"), 2.0f, 1e-3f);
    EXPECT_NEAR(SpeedX("Invulnerable"), 2.0f, 1e-3f);
}

}  // namespace
