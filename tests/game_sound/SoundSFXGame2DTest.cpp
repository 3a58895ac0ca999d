/*
 * Plays sounds through the crate and judges them by the voices the null backend reports, so no
 * sound device is needed. A call to PlaySoundSFX checks the range and the global volume once and
 * starts the clips of every type with that name. After that, frames adjust the loop's volume,
 * while one-shots keep theirs unless the global volume changes. Tests that play in rounds empty
 * the backend between them, because the Voice helper returns nullptr when two voices share a clip.
 */
#include <gtest/gtest.h>

#include <set>

#include "SoundFixture.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Log.h"

using engine::AudioMixer;
using engine::NullVoice;
using game::SoundGameManager;
using game::SoundSFXGame2D;

namespace test {

// Stands in for whatever fires a bound event in the game (a hit, a pickup, a button).
class SoundTrigger : public engine::Behaviour {
    // Gives the class a type name, so that a scene's JSON can create it like any other component.
    ENGINE_TYPE(SoundTrigger, engine::Behaviour)
public:
    void Fire() { _eventHit.Invoke(); }

private:
    engine::BoundEvent<> _eventHit;
};

// The name must equal the key in the scene's JSON, as the loader fills the event through it.
ENGINE_REGISTER(SoundTrigger) { t.Field("_eventHit", &SoundTrigger::_eventHit); }

}  // namespace test

namespace {

class SoundSFXGame2DTest : public test::SoundFixture {
protected:
    // The base set-up goes first because it adds the audio system and clears the old Instance,
    // both of which the scene needs while loading. If the load fails here, GoogleTest skips the
    // test body.
    void SetUp() override {
        SoundFixture::SetUp();
        ASSERT_TRUE(Load());
    }
};

struct RangeCase {
    float x, y;
    bool heard;
};

// The crate is at the origin with a range of 10. A camera at (7, 7) is about 9.90 away and hears
// it; at (6, 8) it is exactly 10 away and does not. Depth must not count: the camera stays at z =
// -10, so with it even (0, 0) would be out of range.
TEST_F(SoundSFXGame2DTest, HeardOnlyWhileTheCameraIsStrictlyInsideTheRange) {
    const RangeCase cases[] = {
        {0, 0, true}, {9.99f, 0, true}, {7, 7, true},
        {10, 0, false}, {6, 8, false}, {-6, -8, false}, {0, -10, false}, {30, 0, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera at " << c.x << ", " << c.y);
        MoveCamera(c.x, c.y);
        crate().PlaySoundSFX("Hit");
        crate().PlaySoundSFX("Hum");
        EXPECT_EQ(Voice("sounds/coin.json") != nullptr, c.heard);
        EXPECT_EQ(Voice("sounds/swing_whoosh.json") != nullptr, c.heard);
        // A loop asked for out of range is not started muted; it does not start at all.
        EXPECT_EQ(crate().IsSoundLoop(), c.heard);
        crate().StopSoundSFX();
        rt.Frames(60);  // let the one-shot run out
        // Stops the test if a voice is left over, since it would spoil the lookups of the next
        // round.
        ASSERT_TRUE(playing().empty());
    }
}

// An inactive camera counts as none, and without a listener both one-shots and loops are refused.
TEST_F(SoundSFXGame2DTest, NothingIsHeardWithoutACamera) {
    rt->activeScene().Find("Main Camera")->SetActive(false);
    crate().PlaySoundSFX("Hit");
    crate().PlaySoundSFX("Hum");
    EXPECT_TRUE(playing().empty());
}

TEST_F(SoundSFXGame2DTest, PlaysAtTheClipVolumeTimesTheGlobalVolume) {
    store().CustomVolumeSound(0.5f);
    crate().PlaySoundSFX("Hit");
    ASSERT_NE(Voice("sounds/coin.json"), nullptr);
    EXPECT_FLOAT_EQ(Voice("sounds/coin.json")->volume, 0.25f);
    EXPECT_TRUE(Voice("sounds/coin.json")->oneShot);
    rt.Frames(60);
    crate().PlaySoundSFX("Hum");
    ASSERT_NE(Voice("sounds/swing_whoosh.json"), nullptr);
    EXPECT_FLOAT_EQ(Voice("sounds/swing_whoosh.json")->volume, 0.3f);
    EXPECT_TRUE(Voice("sounds/swing_whoosh.json")->loop);
    // Each frame sets the loop's volume again, so this checks that the global factor is not
    // applied twice.
    rt.Frames(1);
    EXPECT_FLOAT_EQ(Voice("sounds/swing_whoosh.json")->volume, 0.3f) << "in range, the frame keeps it";
}

// The loop's volume (0.6) is its own; a one-shot over it sounds at its clip's volume (0.5).
TEST_F(SoundSFXGame2DTest, AOneShotOverALoopKeepsItsOwnVolume) {
    struct Case {
        const char* what;
        float global;
        float cameraX;  // 20: the loop is out of range and muted
    };
    for (const Case& c : {Case{"in range", 1.0f, 0.0f}, Case{"half volume", 0.5f, 0.0f}, Case{"loop muted", 1.0f, 20.0f}}) {
        SCOPED_TRACE(c.what);
        store().CustomVolumeSound(c.global);
        crate().PlaySoundSFX("Hum");
        ASSERT_NE(Voice("sounds/swing_whoosh.json"), nullptr);
        MoveCamera(c.cameraX, 0.0f);
        // The frame with the camera away mutes the loop. The camera then returns without another
        // frame, so in the third case the loop is still at 0 when the one-shot starts.
        rt.Frames(1);
        MoveCamera(0.0f, 0.0f);
        crate().PlaySoundSFX("Hit");
        ASSERT_NE(Voice("sounds/coin.json"), nullptr);
        // The one-shot must not be scaled by the loop's current volume. At half volume it gets 0.5
        // × 0.5 = 0.25 beside a loop at 0.3, and in the muted case 0.5 beside a loop at 0.
        EXPECT_FLOAT_EQ(Voice("sounds/coin.json")->volume, 0.5f * c.global);
        EXPECT_FLOAT_EQ(Voice("sounds/swing_whoosh.json")->volume, c.cameraX > 0.0f ? 0.0f : 0.6f * c.global);
        rt.Frames(1);  // the loop comes back into range; the one-shot keeps its volume
        EXPECT_FLOAT_EQ(Voice("sounds/coin.json")->volume, 0.5f * c.global);
        EXPECT_FLOAT_EQ(Voice("sounds/swing_whoosh.json")->volume, 0.6f * c.global);
        // Ends both voices so that the next round finds one of each clip again.
        crate().StopSoundSFX();
    }
}

// A request made at volume zero is dropped and not remembered, so turning the sound up later
// brings nothing back.
TEST_F(SoundSFXGame2DTest, AtGlobalVolumeZeroNothingPlaysAndALoopAskedForThenNeverStarts) {
    store().CustomVolumeSound(0.0f);
    crate().PlaySoundSFX("Hit");
    crate().PlaySoundSFX("Hum");
    EXPECT_TRUE(playing().empty());
    EXPECT_FALSE(crate().IsSoundLoop());
    store().CustomVolumeSound(1.0f);
    rt.Frames(3);
    EXPECT_TRUE(playing().empty());
    // Counts every start and not just what plays now, which rules out a voice that started muted
    // and ended again.
    EXPECT_EQ(backend().startCount(), 0);
}

TEST_F(SoundSFXGame2DTest, ALoopIsMutedTheFrameAfterItLeavesTheRangeAndComesBackFull) {
    crate().PlaySoundSFX("Hum");
    const NullVoice* loop = Voice("sounds/swing_whoosh.json");
    ASSERT_NE(loop, nullptr);
    // Kept to compare after the frames: the same id means the same voice went on, while a restart
    // would give a new one.
    const engine::VoiceId id = loop->id;
    EXPECT_FLOAT_EQ(loop->volume, 0.6f);

    rt->activeScene().Find("Crate")->transform().SetPosition({10, 0, 0});  // exactly at the edge: out
    rt.Frames(1);
    ASSERT_NE(Voice("sounds/swing_whoosh.json"), nullptr);
    EXPECT_EQ(Voice("sounds/swing_whoosh.json")->id, id) << "muted, not stopped";
    EXPECT_FLOAT_EQ(Voice("sounds/swing_whoosh.json")->volume, 0.0f);
    EXPECT_TRUE(crate().IsSoundLoop());

    // The crate is at x = 10, so a camera at 4 is 6 away and inside the range again. Moving either
    // of the two has the same effect.
    MoveCamera(4, 0);
    rt.Frames(1);
    EXPECT_FLOAT_EQ(Voice("sounds/swing_whoosh.json")->volume, 0.6f);
    EXPECT_EQ(Voice("sounds/swing_whoosh.json")->id, id);
}

// The crate lists "Sparkle" twice with two clips each. One call starts both entries, and each
// draws a clip from its own list only.
TEST_F(SoundSFXGame2DTest, EveryTypeOfTheNamePlaysWithItsOwnDrawnClip) {
    std::set<std::string> heard;
    // Repeated because a single round can show just one clip of each entry; the set collects what
    // was drawn over all rounds.
    for (int round = 0; round < 12; ++round) {
        crate().PlaySoundSFX("Sparkle");
        ASSERT_EQ(playing().size(), 2u);
        const std::set<std::string> first = {"sounds/star.json", "sounds/pickup.json"};
        const std::set<std::string> second = {"sounds/button_click.json", "sounds/purchase.json"};
        // The voices appear in the order of the types in the list, so index 0 belongs to the first
        // entry and index 1 to the second.
        EXPECT_TRUE(first.count(playing()[0].clip)) << playing()[0].clip;
        EXPECT_TRUE(second.count(playing()[1].clip)) << playing()[1].clip;
        for (const NullVoice& v : playing()) {
            EXPECT_TRUE(v.oneShot);
            heard.insert(v.clip);
        }
        rt.Frames(150);  // the longest of them is over
        ASSERT_TRUE(playing().empty());
    }
    // Two entries with two clips each make four, provided that every clip was drawn at least once.
    EXPECT_EQ(heard.size(), 4u) << "each type draws from all of its clips";

    crate().PlaySoundSFX("Missing");
    crate().PlaySoundSFX("sparkle");  // names are exact
    EXPECT_TRUE(playing().empty());
}

struct MuteCase {
    const char* type;
    const char* clip;
};

TEST_F(SoundSFXGame2DTest, SwitchingTheSoundOffMutesWhatPlaysAtOnce) {
    for (const MuteCase& c : {MuteCase{"Hit", "sounds/coin.json"}, MuteCase{"Hum", "sounds/swing_whoosh.json"}}) {
        SCOPED_TRACE(c.type);
        store().CustomVolumeSound(1.0f);
        crate().PlaySoundSFX(c.type);
        ASSERT_NE(Voice(c.clip), nullptr);
        // The value is read before any frame, so the mute has to come from the store's
        // announcement and not from the update of each frame. This holds for the one-shot as well
        // as for the loop.
        store().CustomVolumeSound(0.0f);
        EXPECT_FLOAT_EQ(Voice(c.clip)->volume, 0.0f) << "before any frame";
        EXPECT_FLOAT_EQ(crate().volumeGame(), 0.0f);
        crate().StopSoundSFX();
        rt.Frames(60);
    }
}

// The last "Hit" must sound at 0.5 × 1 = 0.5 although the source was left at 0. The volume of a
// one-shot therefore may not depend on what the source kept from an earlier loop.
TEST_F(SoundSFXGame2DTest, OneShotsKeepTheirVolumeAfterTheSoundWasOffAndOnWhileIdle) {
    crate().PlaySoundSFX("Hit");
    rt.Frames(60);
    ASSERT_TRUE(playing().empty());
    crate().PlaySoundSFX("Hum");
    store().CustomVolumeSound(0.0f);  // the source's volume goes to 0 while the loop plays
    crate().StopSoundSFX();
    store().CustomVolumeSound(1.0f);  // nothing plays now: the source keeps its 0
    crate().PlaySoundSFX("Hit");
    ASSERT_NE(Voice("sounds/coin.json"), nullptr);
    EXPECT_FLOAT_EQ(Voice("sounds/coin.json")->volume, 0.5f);
}

TEST_F(SoundSFXGame2DTest, StopSilencesTheLoopAndTheOneShots) {
    crate().PlaySoundSFX("Hum");
    crate().PlaySoundSFX("Hit");
    crate().PlaySoundSFX("Sparkle");
    // One voice for "Hum", one for "Hit" and two for "Sparkle", which is listed twice.
    ASSERT_EQ(playing().size(), 4u);
    crate().StopSoundSFX();
    EXPECT_FALSE(crate().IsSoundLoop());
    EXPECT_TRUE(playing().empty());
    crate().PlaySoundSFX("Hit");
    EXPECT_NE(Voice("sounds/coin.json"), nullptr) << "it plays again afterwards";

    crate().PlaySoundSFX("Hum");
    crate().PlaySoundSFX("Hum");  // a loop replaces the one playing
    // The helper returns nullptr if the clip plays twice, so a result proves that the second loop
    // took the place of the first.
    EXPECT_NE(Voice("sounds/swing_whoosh.json"), nullptr);
}

// Switching the object off stops the voices and forgets the loop, so switching it on again
// restores the subscription to the volume but no sound.
TEST_F(SoundSFXGame2DTest, DeactivatingTheObjectEndsTheLoopForGood) {
    crate().PlaySoundSFX("Hum");
    crate().PlaySoundSFX("Hit");
    engine::GameObject* object = rt->activeScene().Find("Crate");
    object->SetActive(false);
    EXPECT_FALSE(crate().IsSoundLoop());
    EXPECT_TRUE(playing().empty());
    object->SetActive(true);
    // Gives a loop that was only paused the chance to come back before the check.
    rt.Frames(2);
    EXPECT_TRUE(playing().empty());
    EXPECT_FLOAT_EQ(crate().volumeGame(), 1.0f) << "subscribed again on enable";
    crate().PlaySoundSFX("Hit");
    EXPECT_NE(Voice("sounds/coin.json"), nullptr);
}

TEST_F(SoundSFXGame2DTest, ATypeWhoseDrawnEntryHasNoClipPlaysNothingAudible) {
    // Three ways of having no clip: an entry with only a volume, a looping type with an empty
    // entry, and a type without any list.
    for (const char* type : {"Blank", "BlankLoop", "Default"}) {
        SCOPED_TRACE(type);
        crate().PlaySoundSFX(type);
        rt.Frames(2);
        EXPECT_TRUE(playing().empty());
    }
    // A clip-less loop still replaces the loop before it.
    crate().PlaySoundSFX("Hum");
    crate().PlaySoundSFX("BlankLoop");
    EXPECT_TRUE(playing().empty());
}

// Runs the player and the store through events bound in the scene's JSON, which covers finding the
// target, picking the method by name and passing a text, a number or no argument.
TEST_F(SoundSFXGame2DTest, ScenesWireTheOperationsToBoundEvents) {
    const std::string trigger = R"({"name": "Trigger", "components": [{"type": "SoundTrigger", "_eventHit": [
        {"target": "Crate", "component": "SoundSFXGame2D", "method": "AddSoundMixer", "arg": "SFX"},
        {"target": "Crate", "component": "SoundSFXGame2D", "method": "PlaySoundSFX", "arg": "Hum"},
        {"target": "Crate", "component": "SoundSFXGame2D", "method": "PlaySoundSFX", "arg": "Hit"}]}]},
      {"name": "Mute", "components": [{"type": "SoundTrigger", "_eventHit": [
        {"target": "Sound", "component": "SoundGameManager", "method": "CustomVolumeSound", "arg": 0}]}]},
      {"name": "Quiet", "components": [{"type": "SoundTrigger", "_eventHit": [
        {"target": "Crate", "component": "SoundSFXGame2D", "method": "StopSoundSFX"}]}]})";
    // The store of the scene loaded in SetUp is kept across loads. If it were still the Instance,
    // the new scene's "Sound" object would be removed as a copy and the "Mute" event would lose
    // its target.
    SoundGameManager::Instance = nullptr;
    ASSERT_TRUE(Load(SceneText(true, trigger), "Wired"));
    // The group halves what is routed to it: "Hum" comes to 0.6 × 0.5 = 0.3 and "Hit" to 0.5 × 0.5
    // = 0.25. Unrouted voices would stay at 0.6 and 0.5.
    AudioMixer::SetGroupVolume("SFX", 0.5f);
    const auto fire = [&](const char* name) { rt->activeScene().Find(name)->GetComponent<test::SoundTrigger>()->Fire(); };

    fire("Trigger");
    ASSERT_NE(Voice("sounds/swing_whoosh.json"), nullptr);
    ASSERT_NE(Voice("sounds/coin.json"), nullptr);
    EXPECT_FLOAT_EQ(Voice("sounds/swing_whoosh.json")->volume, 0.3f) << "routed to SFX";
    EXPECT_FLOAT_EQ(Voice("sounds/coin.json")->volume, 0.25f) << "the one-shots too";
    fire("Mute");
    EXPECT_FLOAT_EQ(store().GetVolumeCurrent(), 0.0f);
    // Still no frame since the event fired, so both voices are muted within the call.
    EXPECT_FLOAT_EQ(Voice("sounds/coin.json")->volume, 0.0f);
    EXPECT_FLOAT_EQ(Voice("sounds/swing_whoosh.json")->volume, 0.0f);
    fire("Quiet");
    EXPECT_TRUE(playing().empty());
}

// A plain test without the fixture, because this scene must have no store at all.
TEST(SoundSFXGame2DStoreless, APlayerWithoutAVolumeStoreLogsOnceAndStaysSilent) {
    test::TestRuntime rt;
    engine::AudioSystem audio(std::make_unique<engine::NullAudioBackend>());
    rt->AddSystem(&audio);
    SoundGameManager::Instance = nullptr;
    // Has to exist before the load, as the error is logged while the scene comes up.
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    const std::string text = R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "Crate", "components": [{"type": "SoundSFXGame2D", "_listTypeSound": )" +
                             std::string(test::kCrateTypes) + "}]}]}";
    ASSERT_TRUE(rt->LoadSceneFromJson(engine::Json::parse(text), "Level"));
    engine::Log::SetQuiet(false);
    // Exactly one error for the missing store, logged by the load alone, before anything is
    // played.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("SoundGameManager", engine::LogLevel::Error));

    auto* crate = rt->activeScene().Find("Crate")->GetComponent<SoundSFXGame2D>();
    crate->PlaySoundSFX("Hit");
    crate->PlaySoundSFX("Hum");
    rt.Frames(3);
    // Disabling has to work as well, although the player never had a store to unsubscribe from.
    crate->gameObject().SetActive(false);
    rt.Frames(1);
    EXPECT_EQ(audio.nullBackend()->startCount(), 0);
}

}  // namespace
