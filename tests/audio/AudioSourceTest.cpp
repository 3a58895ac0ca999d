/*
 * Drives AudioSources on a runtime with the null audio backend and checks the voices they start:
 * which play, at what volume, and when they end. A source has one main clip, which Play replaces,
 * and any number of one-shots beside it, which Play and Stop leave alone. Calls on the source or
 * the mixer show in the backend at once, while clips run out and deferred destruction happens only
 * as the tests run frames. Mixer volumes and the time scale are global; the fixture resets both
 * after each test, and loops over cases clean up between rounds themselves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AudioFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::AudioMixer;
using engine::AudioSource;
using engine::NullVoice;

namespace {

class AudioSourceTest : public test::AudioFixture {};

// Replacing means stopping the old voice and starting a new one with a new id. SetClip alone
// changes nothing that is heard.
TEST_F(AudioSourceTest, PlayStartsFromTheBeginningAndReplacesTheMainClip) {
    AudioSource* source = MakeSource();
    source->SetClip(hum.get());
    source->SetLoop(true);
    source->Play();
    ASSERT_NE(Voice("hum"), nullptr);
    EXPECT_TRUE(Voice("hum")->loop);
    EXPECT_FALSE(Voice("hum")->oneShot);
    // Kept so that the stopped voice can still be looked up in the backend after the second Play.
    const engine::VoiceId first = Voice("hum")->id;
    // Lets some time pass, so that a start time above zero proves the second voice began later.
    rt.Frames(10);

    source->Play();  // again: a fresh start, not a second copy
    ASSERT_EQ(backend().Playing().size(), 1u);
    EXPECT_NE(Voice("hum")->id, first);
    EXPECT_GT(Voice("hum")->startedAt, 0.0);
    EXPECT_FALSE(backend().Find(first)->finished);  // stopped, not run out

    source->SetClip(blip.get());
    EXPECT_NE(Voice("hum"), nullptr) << "a new clip waits for the next Play";
    source->Play();
    EXPECT_EQ(Voice("hum"), nullptr);
    EXPECT_NE(Voice("blip"), nullptr);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndOutlivePlayAndStop) {
    AudioSource* source = MakeSource();
    source->SetClip(hum.get());
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(blip.get(), 0.5f);
    // With two voices of the same clip the Voice helper would return null, so this test counts
    // them through PlayingOf.
    source->PlayOneShot(blip.get(), 0.5f);
    EXPECT_EQ(backend().PlayingOf("blip").size(), 2u);
    EXPECT_TRUE(backend().PlayingOf("blip")[0]->oneShot);

    source->Play();
    EXPECT_EQ(backend().PlayingOf("blip").size(), 2u) << "Play replaces only the main clip";
    source->Stop();
    EXPECT_FALSE(source->isPlaying()) << "isPlaying is about the main clip";
    EXPECT_EQ(backend().PlayingOf("hum").size(), 0u);
    EXPECT_EQ(source->playingOneShotCount(), 2);

    rt.Frames(40);  // 0.67 s: the 0.5 s one-shots have run out
    EXPECT_EQ(source->playingOneShotCount(), 0);
    // The history also holds voices that have ended. Only those that ran to their end are marked
    // finished: both blips, and neither of the two hums, which were cut off by Play and Stop.
    for (const NullVoice& v : backend().History())
        EXPECT_EQ(v.finished, v.clip == "blip") << v.clip << " " << v.id;  // the mains were stopped
    EXPECT_EQ(audio->activeSourceCount(), 0u) << "a silent source is no longer tracked";
}

// Unlike Stop, this also ends the one-shots. It does not shut the source down, so a later one-shot
// plays as usual.
TEST_F(AudioSourceTest, StopAllSilencesTheOneShotsToo) {
    AudioSource* source = MakeSource();
    source->SetClip(hum.get());
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(blip.get(), 0.5f);
    source->StopAll();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->playingOneShotCount(), 0);
    EXPECT_TRUE(backend().Playing().empty());
    source->PlayOneShot(blip.get(), 0.5f);
    EXPECT_EQ(source->playingOneShotCount(), 1) << "it still plays afterwards";
}

struct EndCase {
    bool loop;
    float timeScale;
    bool playingAfter;
};

TEST_F(AudioSourceTest, TheMainClipEndsAfterItsLengthInRealTimeUnlessItLoops) {
    // The rows with time scale 0 show that sound runs on real time: the clip still ends although
    // game time stands still. The blip lasts 0.5 s, so it is checked at 0.4 s and again at 0.6 s.
    const EndCase cases[] = {{false, 1.0f, false}, {false, 0.0f, false}, {true, 1.0f, true}, {true, 0.0f, true}};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", time scale " << c.timeScale);
        engine::Time::SetTimeScale(c.timeScale);
        AudioSource* source = MakeSource();
        source->SetClip(blip.get());
        source->SetLoop(c.loop);
        source->Play();
        rt.Frames(24);  // 0.4 s
        EXPECT_TRUE(source->isPlaying());
        rt.Frames(12);  // 0.6 s
        EXPECT_EQ(source->isPlaying(), c.playingAfter);
        // Ends the looping voices too, so the next round starts with nothing playing.
        engine::Object::DestroyImmediate(&source->gameObject());
    }
}

// One row of volume settings and the results expected for the main clip and for a one-shot from
// the same source.
struct VolumeCase {
    const char* what;
    float sourceVolume;
    float oneShotScale;
    const char* group;  // nullptr: no group (Master)
    float groupVolume;
    float masterVolume;
    bool mute;
    float mainExpected;
    float oneShotExpected;
};

TEST_F(AudioSourceTest, VolumeIsSourceTimesScaleTimesGroupTimesMaster) {
    // SFX under Master is 0.5 * 0.5 * 0.5 = 0.125. In the Music row the main clip gets 1 * 0.25 *
    // 1 = 0.25 and the one-shot half of that. A source in the Master group itself has that volume
    // applied once, so 0.5 and not 0.25. Source volume and one-shot scale are each limited to at
    // most 1 before they are multiplied, and a negative source volume counts as 0.
    const VolumeCase cases[] = {
        {"plain", 1.0f, 1.0f, nullptr, 1.0f, 1.0f, false, 1.0f, 1.0f},
        {"source and scale", 0.5f, 0.5f, nullptr, 1.0f, 1.0f, false, 0.5f, 0.25f},
        {"no group takes Master", 0.8f, 1.0f, nullptr, 1.0f, 0.5f, false, 0.4f, 0.4f},
        {"SFX under Master", 0.5f, 1.0f, "SFX", 0.5f, 0.5f, false, 0.125f, 0.125f},
        {"Music under Master", 1.0f, 0.5f, "Music", 0.25f, 1.0f, false, 0.25f, 0.125f},
        {"Master group itself", 1.0f, 1.0f, "Master", 0.5f, 0.5f, false, 0.5f, 0.5f},
        {"muted", 1.0f, 1.0f, "SFX", 1.0f, 1.0f, true, 0.0f, 0.0f},
        {"scale above 1 is capped", 1.0f, 3.0f, nullptr, 1.0f, 1.0f, false, 1.0f, 1.0f},
        {"out of range source volume", 7.0f, 1.0f, nullptr, 1.0f, 1.0f, false, 1.0f, 1.0f},
        {"negative source volume", -1.0f, 1.0f, nullptr, 1.0f, 1.0f, false, 0.0f, 0.0f},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the volumes and the mute left by the row before.
        AudioMixer::ResetToDefaults();
        if (c.group) {
            ASSERT_TRUE(AudioMixer::SetGroupVolume(c.group, c.groupVolume));
        }
        // For the Master row the volume was already set above as the group's own. A null group is
        // replaced by an empty text because a string_view cannot be made from a null pointer.
        if (std::string_view(c.group ? c.group : "") != "Master") AudioMixer::SetGroupVolume("Master", c.masterVolume);
        AudioMixer::SetMasterMute(c.mute);
        AudioSource* source = MakeSource();
        source->SetOutputAudioMixerGroup(c.group ? AudioMixer::FindGroup(c.group) : nullptr);
        source->SetVolume(c.sourceVolume);
        source->SetClip(hum.get());
        source->Play();
        source->PlayOneShot(blip.get(), c.oneShotScale);
        ASSERT_NE(Voice("hum"), nullptr);
        ASSERT_NE(Voice("blip"), nullptr);
        EXPECT_FLOAT_EQ(Voice("hum")->volume, c.mainExpected);
        EXPECT_FLOAT_EQ(Voice("blip")->volume, c.oneShotExpected);
        // The next round needs exactly one hum and one blip for Voice to find them.
        engine::Object::DestroyImmediate(&source->gameObject());
    }
}

TEST_F(AudioSourceTest, VolumeAndMixerChangesReachWhatPlaysAtOnce) {
    AudioSource* source = MakeSource();
    source->SetOutputAudioMixerGroup(&AudioMixer::SFX());
    source->SetClip(hum.get());
    source->Play();
    source->PlayOneShot(blip.get(), 0.5f);
    // Looks the voices up again on every call, so it shows their current volumes. Both clips must
    // have exactly one voice playing, since the result is not checked for null.
    const auto volumes = [&] { return std::make_pair(Voice("hum")->volume, Voice("blip")->volume); };

    source->SetVolume(0.5f);
    // The one-shot keeps its own scale of 0.5 on top of the source volume: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(volumes(), std::make_pair(0.5f, 0.25f));
    AudioMixer::SetGroupVolume("SFX", 0.5f);
    EXPECT_EQ(volumes(), std::make_pair(0.25f, 0.125f));
    AudioMixer::SetMasterMute(true);
    EXPECT_EQ(volumes(), std::make_pair(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("SFX"), 0.5f) << "muting leaves the groups alone";
    AudioMixer::SetMasterMute(false);
    EXPECT_EQ(volumes(), std::make_pair(0.25f, 0.125f));
    AudioMixer::SetGroupVolume("Music", 0.2f);
    source->SetOutputAudioMixerGroup(&AudioMixer::Music());
    // The new group's factor takes the place of the old one: 0.5 * 0.2 = 0.1, and 0.05 for the
    // one-shot. Comparing for equality works because halving a float is exact.
    EXPECT_EQ(volumes(), std::make_pair(0.1f, 0.05f));
}

TEST_F(AudioSourceTest, GroupVolumesAreClampedAndUnknownGroupsRefused) {
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    // A value out of range is limited to 0 to 1 and still counts as success; false is returned for
    // a group that does not exist.
    EXPECT_TRUE(AudioMixer::SetGroupVolume("SFX", 4.0f));
    EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("SFX"), 1.0f);
    EXPECT_TRUE(AudioMixer::SetGroupVolume("Music", -1.0f));
    EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("Music"), 0.0f);
    EXPECT_FALSE(AudioMixer::SetGroupVolume("Voices", 0.5f));
    EXPECT_TRUE(log.Contains("Voices", engine::LogLevel::Error));
    EXPECT_EQ(AudioMixer::FindGroup("sfx"), nullptr) << "names are exact";
    engine::Log::SetQuiet(false);
}

// A way to silence a source. It may destroy the source, so the test does not touch it after the
// call.
struct SilenceCase {
    const char* what;
    std::function<void(AudioSource&)> act;
};

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsEverythingItPlays) {
    const SilenceCase cases[] = {
        {"source disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        {"object deactivated", [](AudioSource& s) { s.gameObject().SetActive(false); }},
        {"parent deactivated", [](AudioSource& s) { s.gameObject().Parent()->SetActive(false); }},
        {"object destroyed", [](AudioSource& s) { engine::Object::DestroyImmediate(&s.gameObject()); }},
        {"source destroyed at the end of the frame", [](AudioSource& s) { engine::Object::Destroy(&s); }},
    };
    for (const SilenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* parent = rt.Make("Parent");
        AudioSource* source = MakeSource("Speaker", parent);
        source->SetClip(hum.get());
        source->SetLoop(true);
        source->Play();
        source->PlayOneShot(blip.get());
        ASSERT_EQ(backend().Playing().size(), 2u);
        c.act(*source);
        // Needed for the last case, where Destroy takes effect only at the end of the frame.
        rt.Frames(1);
        EXPECT_TRUE(backend().Playing().empty());
        EXPECT_EQ(audio->activeSourceCount(), 0u);
        // Takes the speaker with it if it still exists, so every round begins without sources.
        engine::Object::DestroyImmediate(parent);
        rt.Frames(1);
    }
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    AudioSource* quiet = MakeSource("Quiet");
    quiet->SetClip(hum.get());
    EXPECT_FALSE(quiet->playOnAwake());
    EXPECT_FALSE(quiet->isPlaying());

    AudioSource* source = MakeSource("Radio");
    source->SetClip(hum.get());
    // The source was already enabled when it was created, before this was set, so the object is
    // switched off and on to give it a new enabling.
    source->SetPlayOnAwake(true);
    source->gameObject().SetActive(false);
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    // One start from reactivating the object and one from enabling the source again. The quiet
    // source added none.
    EXPECT_EQ(backend().startCount(), 2);
}

TEST_F(AudioSourceTest, ADisabledSourceOrAMissingClipPlaysNothing) {
    AudioSource* source = MakeSource();
    source->SetClip(hum.get());
    // The start count, unlike the list of playing voices, would also reveal a voice that was
    // started and stopped again.
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(blip.get());
    EXPECT_EQ(backend().startCount(), 0);

    source->SetEnabled(true);
    source->Play();
    ASSERT_TRUE(source->isPlaying());
    source->SetClip(nullptr);
    source->Play();  // nothing to play: the old clip still goes
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend().Playing().empty());
}

TEST_F(AudioSourceTest, WithoutAnAudioSystemSourcesKeepTheirSettingsAndStaySilent) {
    AudioSource* source = MakeSource();
    source->SetClip(hum.get());
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(blip.get());
    ASSERT_EQ(backend().Playing().size(), 2u);

    // The runtime was given a plain pointer, so the system is taken out before it is destroyed.
    // From the reset until a new system is made, backend() must not be called, as it goes through
    // audio.
    rt->RemoveSystem(audio.get());
    audio.reset();  // the voices go with it
    EXPECT_EQ(engine::AudioSystem::Current(), nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->playingOneShotCount(), 0);
    // Without a system these calls must do no harm: the volume is stored, and the play and stop
    // requests have no effect.
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(blip.get());
    source->Stop();
    rt.Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->clip(), hum.get());
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);

    // A system arriving later plays nothing until asked.
    audio = std::make_unique<engine::AudioSystem>(std::make_unique<engine::NullAudioBackend>());
    rt->AddSystem(audio.get());
    rt.Frames(1);
    // The looping hum that was playing before does not resume by itself.
    EXPECT_TRUE(backend().Playing().empty());
    source->Play();
    ASSERT_NE(Voice("hum"), nullptr);
    // The volume was set while there was no system, and the new voice starts with it.
    EXPECT_FLOAT_EQ(Voice("hum")->volume, 0.5f);
}

}  // namespace
