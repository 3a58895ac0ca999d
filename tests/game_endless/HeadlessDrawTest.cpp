#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer2D.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/host/GameHost.h"

namespace {

struct Outcome {
    int points = 0;
    float playerX = 0, playerY = 0;
    int drawnInLastFrame = 0;
};

Outcome PlayEndless(bool draw, int frames) {
    game::GameManager::gameStatus = game::GameStatus::MenuGame;
    game::GameManager::stypeGamePlay = game::StypeGamePlay::EndLess;
    tools::HostOptions options;
    options.headless = true;
    options.drawHeadless = draw;
    options.inMemoryPrefs = true;
    options.assets = SKYLINE_TEST_ASSETS;
    options.scene = "Game Endless";
    options.seed = 11;
    options.width = 320;  // small: software drawing is slow
    options.height = 180;
    tools::GameHost host(options);
    EXPECT_TRUE(host.Start());
    tools::AutoplayBot bot(host.input(), host.ui());
    host.SetBeforeFrame([&](tools::GameHost&) { bot.Step(); });
    for (int i = 0; i < frames; ++i) host.Frame();
    Outcome out;
    if (auto* level = game::GameLevelManager::Instance) out.points = level->GetPoint();
    if (auto* player = game::PlayerProperty::Instance) {
        const auto p = player->gameObject().transform().position();
        out.playerX = p.x;
        out.playerY = p.y;
    }
    out.drawnInLastFrame = host.renderer()->lastFrame().drawn;
    return out;
}

// Without a picture to make, headless frames collect and batch nothing, and the run is the same
// run to the last bit as one that draws every frame.
TEST(HeadlessDraw, SkippingTheDrawLeavesTheSimulationAsItIs) {
    engine::Log::SetQuiet(true);
    const Outcome skipped = PlayEndless(false, 1200);
    const Outcome drawn = PlayEndless(true, 1200);
    engine::Log::SetQuiet(false);
    EXPECT_EQ(skipped.drawnInLastFrame, 0);
    EXPECT_GT(drawn.drawnInLastFrame, 5);
    EXPECT_GT(drawn.points, 5);
    EXPECT_EQ(skipped.points, drawn.points);
    EXPECT_EQ(skipped.playerX, drawn.playerX);
    EXPECT_EQ(skipped.playerY, drawn.playerY);
}

}  // namespace
