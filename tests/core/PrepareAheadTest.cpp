#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/AssetFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"

namespace {

using engine::AssetDatabase;

std::string Svg(int w, int h) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" + std::to_string(h) +
           "'><rect width='" + std::to_string(w) + "' height='" + std::to_string(h) + "' fill='#3a7'/></svg>";
}

std::string ShippedSound(const char* name) {
    std::ifstream in(std::filesystem::path(SKYLINE_TEST_ASSETS) / "sounds" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrepareAhead : public ::testing::Test {
protected:
    PrepareAhead() {
        folder.Write("sprites/a.svg", Svg(120, 40));
        folder.Write("sprites/b.svg", Svg(30, 90));
        folder.Write("sprites/broken.svg", "<svg width='10'>");
        folder.Write("sounds/coin.json", ShippedSound("coin.json"));
    }
    // Prepares ahead what a document written to `file` names.
    void PrepareFrom(AssetDatabase& db, const std::string& file, const char* text) {
        folder.Write(file, text);
        std::string error;
        ASSERT_TRUE(db.PrepareFrom(file, 4, error)) << error;
    }

    test::AssetFolder folder;
};

// What is prepared ahead is what a plain load makes, errors and all, and Load takes it once.
TEST_F(PrepareAhead, LoadTakesWhatWasPreparedAndItIsTheSame) {
    engine::Log::SetQuiet(true);
    AssetDatabase plain(folder.root), ahead(folder.root);
    PrepareFrom(ahead, "scenes/first.json",
                R"({"x": "sprites/a.svg", "y": ["sprites/b.svg", {"z": "sounds/coin.json"}],
                    "bad": "sprites/broken.svg", "missing": "sprites/none.svg",
                    "not an asset": "prefabs/p.json", "words": "just words"})");
    EXPECT_EQ(ahead.preparedCount(), 5u);  // the two sprites, the sound, the broken and the missing one
    for (const char* path : {"sprites/a.svg", "sprites/b.svg"}) {
        SCOPED_TRACE(path);
        std::string e1, e2;
        auto* a = plain.Load<engine::Sprite>(path, e1);
        auto* b = ahead.Load<engine::Sprite>(path, e2);
        ASSERT_TRUE(a && b) << e1 << e2;
        EXPECT_EQ(a->naturalWidth(), b->naturalWidth());
        EXPECT_EQ(a->naturalHeight(), b->naturalHeight());
        EXPECT_EQ(b->assetPath(), path);
        EXPECT_EQ(ahead.Load<engine::Sprite>(path, e2), b) << "loaded once";
    }
    std::string e1, e2;
    auto* coinA = plain.Load<engine::AudioClip>("sounds/coin.json", e1);
    auto* coinB = ahead.Load<engine::AudioClip>("sounds/coin.json", e2);
    ASSERT_TRUE(coinA && coinB) << e1 << e2;
    EXPECT_TRUE(coinA->pcm().samples == coinB->pcm().samples);
    for (const char* path : {"sprites/broken.svg", "sprites/none.svg"}) {
        SCOPED_TRACE(path);
        std::string plainError, aheadError;
        EXPECT_EQ(plain.Load<engine::Sprite>(path, plainError), nullptr);
        EXPECT_EQ(ahead.Load<engine::Sprite>(path, aheadError), nullptr);
        EXPECT_FALSE(aheadError.empty());
        EXPECT_EQ(aheadError, plainError);
    }
    EXPECT_EQ(ahead.preparedCount(), 0u);
    // What is loaded is not prepared again.
    PrepareFrom(ahead, "scenes/again.json", R"({"x": "sprites/a.svg", "z": "sounds/coin.json"})");
    EXPECT_EQ(ahead.preparedCount(), 0u);
    engine::Log::SetQuiet(false);
}

// Background loads prepare on their thread; a newer request, a load made at once, or the end of
// the runtime may come while the workers are busy. Nothing may crash or leak (the sanitizer run
// checks the leaks).
TEST_F(PrepareAhead, SceneSwitchesWhileWorkersPrepareAreSafe) {
    std::string objects;
    for (int i = 0; i < 40; ++i) {
        folder.Write("sprites/s" + std::to_string(i) + ".svg", Svg(20 + i, 30 + i));
        objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
                   R"(", "components": [{"type": "SpriteRenderer", "sprite": "sprites/s)" + std::to_string(i) +
                   R"(.svg"}, {"type": "AudioSource", "clip": "sounds/coin.json"}]})";
    }
    folder.Write("scenes/big.json", R"({"objects": [)" + objects + "]}");
    folder.Write("scenes/small.json", R"({"objects": [{"name": "Lonely"}]})");
    folder.Write("project.json", R"({"scenes": [{"name": "Big", "file": "scenes/big.json"},
                                                {"name": "Small", "file": "scenes/small.json"}]})");
    engine::RuntimeSettings settings;
    settings.assetRoot = folder.root;
    {
        engine::Runtime runtime(settings);
        ASSERT_TRUE(runtime.LoadSceneNow("Small"));
        auto first = runtime.LoadSceneAsync("Big");
        auto second = runtime.LoadSceneAsync("Small");  // a newer request while the first prepares
        EXPECT_TRUE(first->isDone);
        EXPECT_TRUE(first->failed);
        for (int frame = 0; frame < 600 && !second->isDone; ++frame) {
            runtime.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(second->isDone);
        EXPECT_EQ(runtime.activeScene().name(), "Small");

        auto third = runtime.LoadSceneAsync("Big");
        ASSERT_TRUE(runtime.LoadSceneNow("Big"));  // at once, while the thread still works
        EXPECT_NE(runtime.activeScene().FindRoot("O39"), nullptr);
        runtime.LoadSceneAsync("Big");  // and the runtime ends with one under way
    }
    SUCCEED();
}

// The first scene is prepared on a thread while the main thread opens the window (and may load
// assets of its own); the load that follows takes every prepared asset and builds the same scene.
TEST_F(PrepareAhead, APreparedSceneLoadsFromWhatWasPrepared) {
    std::string objects;
    for (int i = 0; i < 12; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
                   R"(", "components": [{"type": "SpriteRenderer", "sprite": "sprites/)" + (i % 2 ? "a" : "b") +
                   R"(.svg"}, {"type": "AudioSource", "clip": "sounds/coin.json"}]})";
    folder.Write("prefabs/sign.json", R"({"root": {"name": "Sign",
                                                   "components": [{"type": "SpriteRenderer", "sprite": "sprites/c.svg"}]}})");
    folder.Write("sprites/c.svg", Svg(50, 50));
    folder.Write("sprites/d.svg", Svg(16, 16));
    folder.Write("scenes/menu.json", R"({"objects": [)" + objects + R"(, {"prefab": "prefabs/sign.json"}]})");
    folder.Write("project.json", R"({"scenes": [{"name": "Menu", "file": "scenes/menu.json"}]})");
    engine::RuntimeSettings settings;
    settings.assetRoot = folder.root;
    engine::Runtime runtime(settings);
    std::thread early([&] {
        runtime.PrepareScene("Menu");
        runtime.PrepareScene("Nowhere");  // no such scene: nothing happens, the load will say so
    });
    std::string error;
    EXPECT_NE(runtime.assets().Load<engine::Sprite>("sprites/d.svg", error), nullptr) << error;  // the window icon
    early.join();
    EXPECT_EQ(runtime.assets().preparedCount(), 4u);  // a, b, the template's c, and the sound
    ASSERT_TRUE(runtime.LoadSceneNow("Menu"));
    EXPECT_EQ(runtime.assets().preparedCount(), 0u);
    EXPECT_NE(runtime.activeScene().FindRoot("O11"), nullptr);
}

// Reading ahead follows templates through templates (a cycle included) and prepares what each
// names as its document comes in; what it read is what the load then uses, parsed once: a file
// changed on disk afterwards is not read again. A broken template is only skipped here.
TEST_F(PrepareAhead, PrepareFromReadsEveryDocumentOnceAndPreparesWhatTheyName) {
    engine::Log::SetQuiet(true);
    folder.Write("sprites/c.svg", Svg(50, 50));
    folder.Write("sprites/deep.svg", Svg(8, 8));
    folder.Write("prefabs/outer.json", R"({"root": {"name": "Outer", "children": [{"prefab": "prefabs/inner.json"}],
        "components": [{"type": "SpriteRenderer", "sprite": "sprites/c.svg"}]}})");
    folder.Write("prefabs/inner.json", R"({"root": {"name": "Inner", "note": "prefabs/outer.json",
        "components": [{"type": "SpriteRenderer", "sprite": "sprites/deep.svg"},
                       {"type": "AudioSource", "clip": "sounds/coin.json"}]}})");
    folder.Write("prefabs/broken.json", R"({"root": )");
    folder.Write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/outer.json"}, {"prefab": "prefabs/broken.json"},
        {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprites/a.svg"}]}]})");
    AssetDatabase assets(folder.root);
    std::vector<float> heard;
    std::string error;
    ASSERT_TRUE(assets.PrepareFrom("scenes/s.json", 4, error, [&](float f) { heard.push_back(f); })) << error;
    EXPECT_EQ(assets.preparedCount(), 4u);  // a, c, deep and the sound, each once
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back(), 1.0f);
    for (float f : heard) EXPECT_TRUE(f >= 0.0f && f <= 1.0f) << f;

    folder.Write("prefabs/inner.json", R"({"root": {"name": "Changed"}})");
    const auto inner = assets.LoadJson("prefabs/inner.json", error);
    ASSERT_NE(inner, nullptr) << error;
    EXPECT_EQ((*inner)["root"]["name"], "Inner") << "read again instead of taking what was read ahead";
    // Asked again, it finds everything done.
    ASSERT_TRUE(assets.PrepareFrom("scenes/s.json", 4, error)) << error;
    EXPECT_EQ(assets.preparedCount(), 4u);
    EXPECT_EQ(assets.LoadJson("prefabs/broken.json", error), nullptr);
    EXPECT_NE(error.find("prefabs/broken.json: not valid JSON"), std::string::npos) << error;

    std::string missing;
    EXPECT_FALSE(assets.PrepareFrom("scenes/none.json", 4, missing));
    std::string direct;
    EXPECT_EQ(assets.LoadJson("scenes/none.json", direct), nullptr);
    EXPECT_EQ(missing, direct);
    engine::Log::SetQuiet(false);
}

}  // namespace
