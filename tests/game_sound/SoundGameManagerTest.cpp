/*
 * Tests the store of the global volume: it keeps the value within 0 to 1, saves it under "volume",
 * tells its listeners and allows one live Instance. Some tests spawn a bare store, others load a
 * scene whose crate subscribes to it. Instance is static and the fixture clears it before each
 * test, so the first store created becomes the live one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundFixture.h"
#include "engine/core/Log.h"

using engine::PlayerPrefs;
using game::SoundGameManager;
using game::SoundSFXGame2D;

namespace {

class SoundGameManagerTest : public test::SoundFixture {
protected:
    // No frame is needed afterwards: Instance and the volume are already set when AddComponent
    // returns.
    SoundGameManager* Spawn(const char* name = "Sound") { return rt.Make(name)->AddComponent<SoundGameManager>(); }
};

struct ClampCase {
    float given;
    float kept;
};

TEST_F(SoundGameManagerTest, TheVolumeIsClampedStoredAndAnnounced) {
    SoundGameManager* store = Spawn();
    std::vector<float> heard;
    store->AddUpdateVolume(nullptr, [&](float v) { heard.push_back(v); });
    // The store is new and nothing is saved, so the first value heard is the default of 1.
    ASSERT_EQ(heard, std::vector<float>{1.0f}) << "told at once on subscribing";
    for (const ClampCase& c : {ClampCase{1.7f, 1.0f}, ClampCase{-0.3f, 0.0f}, ClampCase{0.25f, 0.25f},
                               ClampCase{0.0f, 0.0f}, ClampCase{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.given);
        // Cleared each round so that the check below sees exactly one call. The first case leaves
        // the volume at 1, where it already was, and is still announced.
        heard.clear();
        store->CustomVolumeSound(c.given);
        EXPECT_FLOAT_EQ(store->GetVolumeCurrent(), c.kept);
        EXPECT_EQ(heard, std::vector<float>{c.kept});
        // The fallback of -1 lies outside the valid range, so a key that was never written cannot
        // pass.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume", -1.0f), c.kept);
    }
}

// When stored is false, value is ignored and the key stays absent.
struct StoredCase {
    const char* what;
    bool stored;
    float value;
    float read;
};

TEST_F(SoundGameManagerTest, ANewStoreReadsTheStoredVolumeClamped) {
    const StoredCase cases[] = {
        {"absent", false, 0.0f, 1.0f},
        {"in range", true, 0.3f, 0.3f},
        {"above 1", true, 4.0f, 1.0f},
        {"below 0", true, -2.0f, 0.0f},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the value left by the previous round; otherwise the "absent" case would depend
        // on the order of the list.
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetFloat("volume", c.value);
        SoundGameManager* store = Spawn();
        EXPECT_EQ(SoundGameManager::Instance, store);
        EXPECT_FLOAT_EQ(store->GetVolumeCurrent(), c.read);
        // Has to be immediate: while this store lives, the one spawned in the next round would
        // count as a second store and be removed.
        engine::Object::DestroyImmediate(&store->gameObject());
        EXPECT_EQ(SoundGameManager::Instance, nullptr);
    }
}

TEST_F(SoundGameManagerTest, TheVolumeSurvivesARestart) {
    Spawn()->CustomVolumeSound(0.4f);
    rt.runtime.reset();  // the game quits; the preferences stay
    // The new store must find no earlier Instance, or it would take itself for a copy.
    SoundGameManager::Instance = nullptr;
    test::TestRuntime next;
    auto* store = next.Make("Sound")->AddComponent<SoundGameManager>();
    EXPECT_FLOAT_EQ(store->GetVolumeCurrent(), 0.4f);
}

TEST_F(SoundGameManagerTest, ASecondStoreRemovesItsWholeObjectAndTheFirstKeepsItsVolume) {
    ASSERT_TRUE(Load(SceneText(), "Menu"));
    SoundGameManager* first = SoundGameManager::Instance;
    ASSERT_NE(first, nullptr);
    first->CustomVolumeSound(0.4f);
    // Live and saved volume now differ, 0.4 against 0.9, so a copy that read the preferences would
    // give itself away.
    PlayerPrefs::SetFloat("volume", 0.9f);  // the copy must not read this over the live volume
    EXPECT_EQ(first->gameObject().scene(), &rt->keptScene()) << "kept across scene loads";

    // The next scene brings its own store, on an object that holds more than the store.
    const std::string next = R"({"objects": [{"name": "Sound", "components": [
        {"type": "SoundGameManager"}, {"type": "AudioSource", "clip": "sounds/coin.json", "playOnAwake": true}]},
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "Crate", "components": [{"type": "SoundSFXGame2D"}]}]})";
    ASSERT_TRUE(Load(next, "Level"));
    EXPECT_EQ(SoundGameManager::Instance, first);
    EXPECT_FLOAT_EQ(first->GetVolumeCurrent(), 0.4f);
    // No frame has run since the load, so the copy must be removed during it, together with the
    // AudioSource that would play on awake.
    EXPECT_EQ(rt->activeScene().FindRoot("Sound"), nullptr) << "the copy's object is gone at once";
    EXPECT_EQ(rt->keptScene().roots().size(), 1u);
    EXPECT_FLOAT_EQ(crate().volumeGame(), 0.4f) << "players of the new scene hear the first store";
    rt.Frames(2);
    EXPECT_EQ(first->GetVolumeCurrent(), 0.4f);
}

TEST_F(SoundGameManagerTest, RemovedListenersAreNotCalledAgain) {
    SoundGameManager* store = Spawn();
    int calls = 0;
    const engine::ListenerId id = store->AddUpdateVolume(nullptr, [&](float) { ++calls; });
    store->CustomVolumeSound(0.5f);
    store->RemoveUpdateVolume(id);
    store->CustomVolumeSound(0.2f);
    // One call comes from subscribing and one from setting 0.5; the change to 0.2 comes after the
    // removal and adds none.
    EXPECT_EQ(calls, 2);
}

TEST_F(SoundGameManagerTest, PlayersAndStoresComeAndGoWithoutDanglingListeners) {
    ASSERT_TRUE(Load());
    SoundSFXGame2D& player = crate();

    // The store goes while the player is subscribed; a new one arrives with a listener of its own.
    engine::Object::DestroyImmediate(&store().gameObject());
    ASSERT_EQ(SoundGameManager::Instance, nullptr);
    SoundGameManager* second = Spawn("Sound 2");
    std::vector<float> heard;
    second->AddUpdateVolume(nullptr, [&](float v) { heard.push_back(v); });

    // The player leaves the old store's id behind: it must not unsubscribe the other listener.
    player.gameObject().SetActive(false);
    second->CustomVolumeSound(0.5f);
    // The two calls are the 1 on subscribing and the 0.5 just set. Had the player removed this
    // listener by its old id, the count would have stayed at 1.
    EXPECT_EQ(heard.size(), 2u);

    player.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(player.volumeGame(), 0.5f) << "joined the new store";

    // A destroyed player is skipped, not called.
    engine::Object::DestroyImmediate(&player.gameObject());
    // The player was subscribed when it was destroyed, so this announcement would reach a dead
    // object if the store did not drop it.
    second->CustomVolumeSound(0.7f);
    EXPECT_EQ(heard.back(), 0.7f);
}

}  // namespace
