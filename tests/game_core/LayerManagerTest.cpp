/*
 * Checks the layer numbers and masks that LayerManager looks up from the project's layer names,
 * and the random tests of MathfGame at the ends of their ranges. The lookup happens when the
 * component is added, so no frame is run before the static fields are read.
 */
#include <gtest/gtest.h>

#include "game/core/LayerManager.h"
#include "game/core/MathfGame.h"
#include "support/TestRuntime.h"

using game::LayerManager;
using game::MathfGame;

namespace {

// Use a playerLayer outside 9 to 12, since the names set after it would overwrite "Player".
engine::Project ProjectWithPlayerOn(int playerLayer) {
    engine::Project p = engine::Project::Default();
    p.layers[static_cast<size_t>(playerLayer)] = "Player";
    p.layers[9] = "IgnorePlayer";
    p.layers[10] = "Enemy";
    p.layers[11] = "IgnoreEnemy";
    p.layers[12] = "Floor";
    return p;  // no "Items" layer
}

TEST(LayerManager, LooksUpEveryLayerAndTheOneBitPlayerMask) {
    test::TestRuntime rt(ProjectWithPlayerOn(8));
    rt.Make("Layers")->AddComponent<LayerManager>();
    EXPECT_EQ(LayerManager::layerPlayer, 8);
    // Bit 8 alone is set: 1 << 8 = 256.
    EXPECT_EQ(LayerManager::layerMaskPlayer, 256);
    EXPECT_EQ(LayerManager::layerIgnorePlayer, 9);
    EXPECT_EQ(LayerManager::layerEnemy, 10);
    EXPECT_EQ(LayerManager::layerIgnoreEnemy, 11);
    EXPECT_EQ(LayerManager::layerFloor, 12);
    EXPECT_EQ(LayerManager::layerItems, -1);  // a missing name never matches
}

TEST(LayerManager, MaskOfEdgeLayers) {
    EXPECT_EQ(LayerManager::MaskOf(0), 1);
    EXPECT_EQ(LayerManager::MaskOf(30), 1 << 30);
    EXPECT_EQ(LayerManager::MaskOf(-1), 0);
    // Layer 31 lands on the sign bit, so its mask is negative but still a single bit.
    EXPECT_EQ(LayerManager::MaskOf(31), INT32_MIN);
}

TEST(LayerManager, MissingPlayerLayerGivesMinusOneAndAnEmptyMask) {
    engine::Project p = engine::Project::Default();
    test::TestRuntime rt(p);
    rt.Make("Layers")->AddComponent<LayerManager>();
    EXPECT_EQ(LayerManager::layerPlayer, -1);
    EXPECT_EQ(LayerManager::layerMaskPlayer, 0);
}

struct RandomCase {
    int value, min, max;
    bool always;
};

TEST(MathfGame, IntTestsAtTheEdges) {
    test::TestRuntime rt;
    // These hold for a draw below max compared with "<": 0 to 99 is always below 100 and never
    // below 0.
    const RandomCase cases[] = {{1, 0, 1, true}, {0, 0, 100, false}, {100, 0, 100, true}};
    for (const auto& c : cases)
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(MathfGame::RandomValue(c.value, c.min, c.max), c.always);
}

TEST(MathfGame, FloatTestIsStrictlyBelow) {
    test::TestRuntime rt;
    // With both ends inclusive, a draw of exactly 1.0 fails "r < 1.0"; almost every other draw passes.
    int trues = 0;
    for (int i = 0; i < 5000; ++i) trues += MathfGame::RandomValue(1.0f, 0.0f, 1.0f) ? 1 : 0;
    EXPECT_GT(trues, 4990);
    // Equal ends fix the draw: 1.0 < 1.0 fails, while 0.0 < 1.0 below passes.
    EXPECT_FALSE(MathfGame::RandomValue(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(MathfGame::RandomValue(1.0f, 0.0f, 0.0f));
}

}  // namespace
