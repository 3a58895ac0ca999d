#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "EndlessOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer2D.h"
#include "game/core/GameLevelManager.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerProperty.h"
#include "prefs/TempFolder.h"
#include "support/Picture.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/host/GameHost.h"

namespace {

struct Outcome {
    int points = 0;
    float playerX = 0, playerY = 0;
    int drawnInLastFrame = 0;
    int framesDrawn = 0;
};

Outcome PlayEndless(bool draw, int frames, std::optional<std::filesystem::path> screenshot = std::nullopt) {
    tools::HostOptions options = test::EndlessOptions(11);
    options.drawHeadless = draw;
    options.width = 320;  // small: software drawing is slow
    options.height = 180;
    options.screenshot = screenshot;
    options.frames = frames;
    tools::GameHost host(options);
    EXPECT_TRUE(host.Start());
    tools::AutoplayBot bot(host.input(), host.ui());
    host.SetBeforeFrame([&](tools::GameHost&) { bot.Step(); });
    while (host.Frame()) {
    }
    Outcome out;
    if (auto* level = game::GameLevelManager::Instance) out.points = level->GetPoint();
    if (auto* player = game::PlayerProperty::Instance) {
        const auto p = player->gameObject().transform().position();
        out.playerX = p.x;
        out.playerY = p.y;
    }
    out.drawnInLastFrame = host.renderer()->lastFrame().drawn;
    out.framesDrawn = host.renderer()->framesDrawn();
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

// The share of pixels of two pictures of one size that differ by more than a little; 1 when
// either cannot be read or the sizes differ.
double ShareDiffering(const std::filesystem::path& a, const std::filesystem::path& b) {
    const test::Picture x(a), y(b);
    if (x.w != y.w || x.h != y.h || x.w == 0 || x.h == 0) return 1.0;
    int differing = 0;
    for (size_t i = 0; i < x.pixels.size(); i += 4)
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(x.pixels[i + c] - y.pixels[i + c]) > 16) {
                ++differing;
                break;
            }
    return static_cast<double>(differing) / (x.w * x.h);
}

// A headless screenshot draws only its own frame, and shows what drawing every frame shows (but
// for a sprite or two rasterised at another size: drawn every frame, an icon keeps the raster
// made for the larger copy an earlier screen showed).
TEST(HeadlessDraw, AScreenshotRunDrawsOnlyTheLastFrameAndItLooksTheSame) {
    const TempFolder dir;
    engine::Log::SetQuiet(true);
    const Outcome once = PlayEndless(false, 240, dir / "once.png");
    const Outcome every = PlayEndless(true, 240, dir / "every.png");
    engine::Log::SetQuiet(false);
    EXPECT_EQ(once.framesDrawn, 1);
    EXPECT_EQ(every.framesDrawn, 240);
    EXPECT_LT(ShareDiffering(dir / "once.png", dir / "every.png"), 0.005);
}

}  // namespace
