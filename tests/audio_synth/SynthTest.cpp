/*
 * Renders JSON sound descriptions to 16-bit samples and measures the result instead of comparing
 * it with stored audio. Small builders produce valid descriptions, which tests render as they are
 * or alter in one place, and Peak, Rms and Frequency turn the samples into numbers to check. One
 * table holds the game's sound files to length and loudness limits; another breaks valid
 * descriptions and checks that the error names the place and the problem. The remaining tests
 * cover files and logging, then length, pitch, filtering and the looping of music.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::PcmBuffer;
using engine::SynthesizeSound;
using engine::SynthesizeSoundFile;
using nlohmann::json;

const std::filesystem::path soundsDir = std::filesystem::path(SKYLINE_TEST_ASSETS) / "sounds";

// Gives the largest absolute sample in [from, to), where 1.0 stands for 32767. The end is clamped
// to the buffer, so the default covers everything, and an empty range gives 0. A sample of -32768
// comes out slightly above 1.
double Peak(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    double peak = 0.0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(samples[i] / 32767.0));
    return peak;
}

// Root mean square over the same clamped, half-open range as Peak. An empty or reversed range
// returns 0, which also keeps the unsigned to - from from wrapping.
double Rms(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, samples.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += (samples[i] / 32767.0) * (samples[i] / 32767.0);
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Pitch from upward zero crossings over [from, to).
double Frequency(const std::vector<int16_t>& samples, size_t from, size_t to) {
    // Zero counts as non-negative, so a wave that touches zero on its way up is counted once. Over
    // 18000 samples a 1000 Hz tone has about 408 crossings, which gives 999.6 Hz; one crossing
    // more or less moves the result by 2.45 Hz. Unlike Peak, this does not clamp the range: the
    // caller must keep `to` within the buffer.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    return crossings * 44100.0 / static_cast<double>(to - from);
}

// For descriptions that must succeed. A failure is recorded but does not end the calling test,
// which then gets an empty buffer, so callers that index into the samples check the size first.
PcmBuffer Render(const json& description) {
    engine::SynthResult result = SynthesizeSound(description);
    EXPECT_TRUE(result.pcm.has_value()) << result.error;
    EXPECT_TRUE(result.error.empty()) << result.error;
    return result.pcm.value_or(PcmBuffer{});
}

json Tone(const char* wave, double freq, double hold) {
    return {{"wave", wave},
            {"freq", freq},
            {"envelope", {{"attack", 0.01}, {"decay", 0.0}, {"sustain", 1.0}, {"hold", hold}, {"release", 0.01}}}};
}

// The layers must be a JSON array, even when there is just one.
json Effect(json layers) { return {{"kind", "effect"}, {"layers", std::move(layers)}}; }

json Music(double tempo, int bars, int beatsPerBar, json tracks) {
    return {{"kind", "music"}, {"tempo", tempo}, {"bars", bars}, {"beatsPerBar", beatsPerBar}, {"tracks", tracks}};
}

// The instrument has no frequency and no hold, because each note supplies pitch and length; the
// broken cases below show that both fields are refused here. A longer release lets a note ring
// past its written end.
json SineTrack(const std::string& notes, double release = 0.05) {
    return {{"instrument",
             {{"wave", "sine"}, {"envelope", {{"attack", 0.01}, {"decay", 0.0}, {"sustain", 1.0}, {"release", release}}}}},
            {"notes", notes}};
}

// ---------------------------------------------------------------- the game's sounds

struct GameSound {
    // Serves as the file name without its extension and as the test's name, so it must be unique
    // and keep to letters, digits and underscores.
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// Every sound the game plays; effects stay short, jingles a little longer, music loops 8 to 16 s.
const GameSound gameSounds[] = {
    {"rope_shot", 0.05, 0.5},      {"rope_release", 0.05, 0.5},  {"swing_whoosh", 0.2, 1.0},
    {"bullet_fired", 0.05, 0.4},   {"enemy_hit", 0.05, 0.4},     {"enemy_killed", 0.15, 0.8},
    {"player_hurt", 0.1, 0.6},     {"player_killed", 0.6, 2.0},  {"coin", 0.1, 0.6},
    {"pickup", 0.1, 0.6},          {"powerup_start", 0.3, 1.2},  {"powerup_end", 0.3, 1.2},
    {"shield_strike", 0.1, 0.8},   {"explosion", 0.4, 1.5},      {"rock_fall", 0.3, 1.5},
    {"bomb_tick", 4.5, 5.5},       {"blade", 0.2, 1.0},
    {"step_drop", 0.05, 0.3},      {"button_click", 0.02, 0.15}, {"purchase", 0.3, 1.2},
    {"star", 0.2, 1.0},            {"gift_box_open", 0.3, 1.2},  {"level_finished", 0.8, 2.5},
    {"game_over", 1.0, 2.5},       {"music_menu", 8.0, 16.0},    {"music_play", 8.0, 16.0},
    {"enemy_shot", 0.05, 0.4},     {"enemy_jump", 0.05, 0.4},
    {"heal", 0.2, 1.0},            {"life_up", 0.3, 1.2},        {"magnet_start", 0.2, 1.0},
    {"shield_up", 0.2, 1.0},
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const GameSound& sound, std::ostream* out) { *out << sound.name; }

class GameSoundTest : public testing::TestWithParam<GameSound> {};

// The limits work from both sides: the peak catches a sound that is too loud, the RMS one that is
// nearly silent although its length is right.
TEST_P(GameSoundTest, RendersWithinItsLengthAndBelowClipping) {
    const GameSound& sound = GetParam();
    const auto result = SynthesizeSoundFile(soundsDir / (std::string(sound.name) + ".json"));
    ASSERT_TRUE(result.pcm) << result.error;
    const PcmBuffer& pcm = *result.pcm;
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_GE(pcm.Seconds(), sound.minSeconds);
    EXPECT_LE(pcm.Seconds(), sound.maxSeconds);
    EXPECT_LE(Peak(pcm.samples), 0.9) << "headroom for the mixer";
    EXPECT_GT(Rms(pcm.samples), 0.02) << "audible";
}

INSTANTIATE_TEST_SUITE_P(Assets, GameSoundTest, testing::ValuesIn(gameSounds),
                         [](const testing::TestParamInfo<GameSound>& item) { return std::string(item.param.name); });

// Comparing two sets catches both directions: a file that the table does not list, and a table
// entry without a file. A new sound therefore needs its file and its row together.
TEST(GameSoundsTest, TheFolderHoldsExactlyTheGameSoundsInSnakeCase) {
    std::set<std::string> expected;
    for (const GameSound& sound : gameSounds) expected.insert(std::string(sound.name) + ".json");
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(soundsDir)) {
        const std::string name = entry.path().filename().string();
        found.insert(name);
        EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                                [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'; }))
            << name;
    }
    EXPECT_EQ(found, expected);
}

TEST(GameSoundsTest, MusicLoopsLastExactlyTheirBars) {
    for (const char* name : {"music_menu", "music_play"}) {
        std::ifstream in(soundsDir / (std::string(name) + ".json"));
        ASSERT_TRUE(in) << name;
        // The last argument lets the parser skip comments, which sound files may contain.
        const json description = json::parse(in, nullptr, true, true);
        // The fallback of 4 has to match the synthesiser's own default, or a file without
        // beatsPerBar would fail the length check.
        const double beats = description["bars"].get<double>() * description.value("beatsPerBar", 4);
        const auto result = SynthesizeSoundFile(soundsDir / (std::string(name) + ".json"));
        ASSERT_TRUE(result.pcm) << result.error;
        // The length must be exact to the sample, since any surplus or gap would be heard each
        // time the loop comes round. For instance, 16 beats at 120 BPM last 8 s, which is 352800
        // samples.
        EXPECT_EQ(result.pcm->samples.size(),
                  static_cast<size_t>(std::llround(beats * 60.0 / description["tempo"].get<double>() * 44100.0)))
            << name;
    }
}

// ---------------------------------------------------------------- broken descriptions

json ValidEffect() {
    // Base for the broken effects. It has duty, an envelope and repeats so that a case can spoil
    // any of them with one change; switching the wave to sine, for example, is enough to make duty
    // wrong. One pass lasts 0.16 s and the repeat starts 0.05 s later, 0.21 s in all, so a start
    // of 9.9 ends at 10.11 s, past the 10 s limit.
    return json::parse(R"({
        "kind": "effect", "seed": 3,
        "layers": [ { "wave": "square", "duty": 0.25, "freq": 440, "freqEnd": 880,
                      "envelope": { "attack": 0.01, "decay": 0.05, "sustain": 0.5, "hold": 0.05, "release": 0.05 },
                      "repeat": { "count": 2, "interval": 0.05, "semitones": [0, 7] } } ] })");
}

json ValidMusic() {
    // Base for the broken music: 2 bars of 4 beats make a loop of 8. The first track's notes add
    // up to 1+1+2+2+2 = 8 beats, and the second track's 2 beats repeat four times. The cases
    // address tracks by index, so the instrument must stay at 0 and the kit at 1.
    return json::parse(R"({
        "kind": "music", "tempo": 120, "bars": 2,
        "tracks": [
          { "instrument": { "wave": "triangle", "envelope": { "attack": 0.01, "decay": 0.1, "sustain": 0.5, "release": 0.1 } },
            "notes": "C4:1 E4:1 G4:2 | r:2 C5:2" },
          { "kit": { "kick": { "wave": "sine", "freq": 120, "freqEnd": 50,
                               "envelope": { "attack": 0.001, "decay": 0.1, "sustain": 0, "hold": 0, "release": 0.02 } } },
            "notes": "kick:1 r:1" } ] })");
}

struct BrokenCase {
    const char* name;
    // A function, so the JSON is built when the test runs and not while the table is being set up.
    std::function<json()> make;
    std::vector<std::string> mentions;  // the error must name the place and the problem
};

// The base is taken by value, so the caller's own description stays as it was and can be rendered
// for comparison.
json Changed(json base, const std::function<void(json&)>& change) {
    change(base);
    return base;
}

// With 5000 notes of a quarter beat the pattern is also 1250 beats long, far over the loop. The
// case still expects the complaint about the count, so that limit has to be hit before the length
// is judged.
std::string ManyNotes(int count) {
    std::string notes;
    for (int i = 0; i < count; ++i) notes += "C4:0.25 ";
    return notes;
}

// Each row makes one description and lists the texts its error must contain, usually the JSON
// pointer to the faulty value first. The "/:" of the first row is the document root followed by a
// colon. A row's name becomes a test name, so it must be unique and without spaces.
const BrokenCase brokenCases[] = {
    {"NotAnObject", [] { return json::array({1, 2}); }, {"/:", "expected an object", "array"}},
    {"MissingKind", [] { return Changed(ValidEffect(), [](json& d) { d.erase("kind"); }); }, {"/kind", "missing"}},
    {"UnknownKind", [] { return Changed(ValidEffect(), [](json& d) { d["kind"] = "song"; }); }, {"/kind", "\"song\""}},
    {"UnknownWaveform",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["wave"] = "sawtooth"; }); },
     {"/layers/0/wave", "\"sawtooth\"", "sine"}},
    {"MissingFreq",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0].erase("freq"); }); },
     {"/layers/0/freq", "missing"}},
    {"FreqAsText",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["freq"] = "440"; }); },
     {"/layers/0/freq", "expected a number", "\"440\""}},
    {"FreqNaN",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["freq"] = std::nan(""); }); },
     {"/layers/0/freq", "NaN"}},
    {"FreqInfinite",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["freqEnd"] = INFINITY; }); },
     {"/layers/0/freqEnd", "infinity"}},
    {"FreqAboveHearing",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["freq"] = 50000; }); },
     {"/layers/0/freq", "50000"}},
    {"NegativeDecay",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["envelope"]["decay"] = -0.5; }); },
     {"/layers/0/envelope/decay", "-0.5"}},
    {"TenMinuteHold",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["envelope"]["hold"] = 600; }); },
     {"/layers/0/envelope/hold", "600"}},
    {"LayerLongerThanTenSeconds",
     [] {
         // The parts add up to 4+4+4+1 = 13 s. The error is expected at the envelope as a whole,
         // not at one of its fields, because it is the sum that goes over the limit.
         return Changed(ValidEffect(), [](json& d) {
             d["layers"][0]["envelope"] = {{"attack", 4}, {"decay", 4}, {"hold", 4}, {"release", 1}};
         });
     },
     {"/layers/0/envelope", "13", "10 s"}},
    {"SoundLongerThanTenSeconds",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["start"] = 9.9; }); },
     {"/layers", "lasts", "10 s"}},
    {"MisspeltField",
     [] {
         // The wrong spelling is the point: the key is added beside the correct ones and must be
         // reported, not ignored.
         return Changed(ValidEffect(), [](json& d) { d["layers"][0]["envelope"]["atack"] = 0.1; });
     },
     {"/layers/0/envelope/atack", "unknown field"}},
    {"DutyOnSine",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["wave"] = "sine"; }); },
     {"/layers/0/duty", "square"}},
    {"LowPassEndAlone",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["lowPassEnd"] = 500; }); },
     {"/layers/0/lowPassEnd", "lowPass"}},
    {"NoLayers", [] { return Changed(ValidEffect(), [](json& d) { d["layers"] = json::array(); }); }, {"/layers", "1 to 32"}},
    {"LayersNotArray", [] { return Changed(ValidEffect(), [](json& d) { d["layers"] = 5; }); }, {"/layers", "5"}},
    {"TooManyLayers",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"] = json::array(); for (int i = 0; i < 40; ++i) d["layers"].push_back(Tone("sine", 440, 0.1)); }); },
     {"/layers", "1 to 32", "40"}},
    {"BillionRepeats",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["repeat"]["count"] = 1e9; }); },
     {"/layers/0/repeat/count", "1000000000"}},
    {"FractionalRepeats",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["repeat"]["count"] = 2.5; }); },
     {"/layers/0/repeat/count", "whole number"}},
    {"SemitoneNotNumber",
     [] { return Changed(ValidEffect(), [](json& d) { d["layers"][0]["repeat"]["semitones"][1] = true; }); },
     {"/layers/0/repeat/semitones/1", "true"}},
    {"TooMuchWork",
     [] {
         // Lasts about 9.08 s with its repeats, and ten layers are within the limit of 32, so
         // neither length nor layer count is to blame. The work is what counts: 10 layers times 64
         // repeats times 9.02 s is about 5773 s of tone, or some 255 million samples.
         json layer = Tone("noise", 44100, 9.0);
         layer["repeat"] = {{"count", 64}, {"interval", 0.001}};
         return Effect(json::array({layer, layer, layer, layer, layer, layer, layer, layer, layer, layer}));
     },
     {"/layers", "too much to render"}},
    {"VolumeAsBool", [] { return Changed(ValidEffect(), [](json& d) { d["volume"] = true; }); }, {"/volume", "true"}},
    {"SeedNegative", [] { return Changed(ValidEffect(), [](json& d) { d["seed"] = -1; }); }, {"/seed", "-1"}},

    {"MissingTempo", [] { return Changed(ValidMusic(), [](json& d) { d.erase("tempo"); }); }, {"/tempo", "missing"}},
    {"ZeroTempo", [] { return Changed(ValidMusic(), [](json& d) { d["tempo"] = 0; }); }, {"/tempo", "0"}},
    {"FractionalBars", [] { return Changed(ValidMusic(), [](json& d) { d["bars"] = 2.5; }); }, {"/bars", "whole number"}},
    {"TenMinuteLoop",
     [] { return Changed(ValidMusic(), [](json& d) { d["bars"] = 64; d["tempo"] = 30; d["beatsPerBar"] = 10; }); },
     {"/bars", "1280 s", "60 s"}},
    {"NoTracks", [] { return Changed(ValidMusic(), [](json& d) { d["tracks"] = json::array(); }); }, {"/tracks", "1 to 16"}},
    {"UnknownNote",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["notes"] = "C4:2 H4:2 C4:4"; }); },
     {"/tracks/0/notes", "H4", "note 2"}},
    {"NegativeNoteLength",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["notes"] = "C4:-1 C4:9"; }); },
     {"/tracks/0/notes", "C4:-1", "beats"}},
    {"NoteWithoutLength",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["notes"] = "C4 C4:4"; }); },
     {"/tracks/0/notes", "NAME:BEATS"}},
    {"NotesNotText",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["notes"] = json::array({"C4:1"}); }); },
     {"/tracks/0/notes", "string"}},
    {"NotesDoNotDivideLoop",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["notes"] = "C4:3"; }); },
     {"/tracks/0/notes", "3 beats", "8 beats"}},
    {"NotesLongerThanLoop",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["notes"] = "C4:8 D4:1"; }); },
     {"/tracks/0/notes", "9 beats"}},
    {"FarTooManyNotes",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["notes"] = ManyNotes(5000); }); },
     {"/tracks/0/notes", "more than 4096"}},
    {"UnknownHit",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][1]["notes"] = "kick:1 clap:1"; }); },
     {"/tracks/1/notes", "clap", "kick"}},
    {"InstrumentAndKit",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["kit"] = d["tracks"][1]["kit"]; }); },
     {"/tracks/0", "both"}},
    {"NeitherInstrumentNorKit",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0].erase("instrument"); }); },
     {"/tracks/0", "instrument", "kit"}},
    {"HoldInInstrument",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["instrument"]["envelope"]["hold"] = 1; }); },
     {"/tracks/0/instrument/envelope/hold"}},
    {"FreqInInstrument",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][0]["instrument"]["freq"] = 440; }); },
     {"/tracks/0/instrument/freq", "unknown field"}},
    {"HitWithoutFreq",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][1]["kit"]["kick"].erase("freq"); }); },
     {"/tracks/1/kit/kick/freq", "missing"}},
    {"BadHitName",
     [] { return Changed(ValidMusic(), [](json& d) { d["tracks"][1]["kit"]["Big Drum"] = d["tracks"][1]["kit"]["kick"]; }); },
     {"/tracks/1/kit/Big Drum"}},
};

void PrintTo(const BrokenCase& item, std::ostream* out) { *out << item.name; }

class BrokenDescriptionTest : public testing::TestWithParam<BrokenCase> {};

// A refused description must give no samples at all, and all of the listed texts must appear in
// its one error message.
TEST_P(BrokenDescriptionTest, GivesAnErrorThatNamesTheProblemAndNoSound) {
    const engine::SynthResult result = SynthesizeSound(GetParam().make());
    EXPECT_FALSE(result.pcm.has_value());
    ASSERT_FALSE(result.error.empty());
    for (const std::string& mention : GetParam().mentions)
        EXPECT_NE(result.error.find(mention), std::string::npos) << "\"" << mention << "\" not in: " << result.error;
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenDescriptionTest, testing::ValuesIn(brokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& item) { return std::string(item.param.name); });

// If a base were itself invalid, a case could fail for a reason other than its own change, so both
// must render without an error.
TEST(BrokenDescriptionTest, TheValidBasesRender) {
    Render(ValidEffect());
    Render(ValidMusic());
}

// ---------------------------------------------------------------- sound files

class SoundFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a folder.
        _dir = std::filesystem::temp_directory_path() /
               ("skyline_synth_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(_dir);
        engine::Log::SetQuiet(true);
    }
    void TearDown() override {
        // The quiet flag is global. TearDown also runs after a failed assertion, so the flag is
        // restored for later tests either way.
        engine::Log::SetQuiet(false);
        std::filesystem::remove_all(_dir);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = _dir / name;
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path _dir;
};

TEST_F(SoundFileTest, ErrorsNameTheFileAndReachTheLog) {
    // The table writes its files while it is being built, which works because SetUp has already
    // created the folder. The last row passes the folder itself, which exists but cannot be read
    // as a file.
    const struct {
        std::filesystem::path file;
        std::string mention;
    } cases[] = {
        {_dir / "absent.json", "cannot read"},
        {Write("broken.json", "{ \"kind\": \"effect\", \"layers\": [ }"), "not valid JSON: parse error at line 1"},
        {Write("wrong.json", R"({ "kind": "effect", "layers": [ { "wave": "tri", "freq": 440 } ] })"),
         "/layers/0/wave"},
        {_dir, "cannot read"},
    };
    for (const auto& item : cases) {
        // A new capture for each case keeps an earlier case's message from satisfying the log
        // check.
        engine::LogCapture capture;
        const auto result = SynthesizeSoundFile(item.file);
        EXPECT_FALSE(result.pcm);
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(result.error.rfind(item.file.string() + ": ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(item.mention), std::string::npos) << result.error;
        EXPECT_TRUE(capture.Contains(result.error, engine::LogLevel::Error)) << result.error;
    }
}

TEST_F(SoundFileTest, CommentsAreAllowed) {
    const auto file = Write("commented.json", R"(// a quiet beep
        { "kind": "effect", /* one layer */ "layers": [ { "wave": "sine", "freq": 440 } ] })");
    const auto result = SynthesizeSoundFile(file);
    EXPECT_TRUE(result.pcm) << result.error;
}

// ---------------------------------------------------------------- rendering

TEST(SynthTest, SameDescriptionGivesIdenticalSamples) {
    // The first and second renders have a different sound between them, so a noise generator that
    // carried on from its last state would give different samples.
    for (const auto& name : {"explosion", "swing_whoosh", "music_play"}) {
        const auto first = SynthesizeSoundFile(soundsDir / (std::string(name) + ".json"));
        SynthesizeSoundFile(soundsDir / "rock_fall.json");  // no state carries over between renders
        const auto second = SynthesizeSoundFile(soundsDir / (std::string(name) + ".json"));
        ASSERT_TRUE(first.pcm && second.pcm);
        EXPECT_EQ(first.pcm->samples, second.pcm->samples) << name;
    }
}

TEST(SynthTest, TheSeedChangesTheNoise) {
    json noisy = Effect(json::array({Tone("noise", 44100, 0.2)}));
    noisy["seed"] = 1;
    const PcmBuffer one = Render(noisy);
    noisy["seed"] = 2;
    const PcmBuffer two = Render(noisy);
    // The seed may change the values of the samples but not how many there are.
    EXPECT_EQ(one.samples.size(), two.samples.size());
    EXPECT_NE(one.samples, two.samples);
}

// A layer lasts start + envelope + (count - 1) times interval. The plain tone takes 0.01 + 0.2 +
// 0.01 = 0.22 s, or 9702 samples. A start of 0.5 s moves its end to 0.72 s, and so do three
// repeats, as the last one begins at 2 × 0.25 = 0.5 s. The two samples of tolerance allow for
// rounding.
TEST(SynthTest, EffectLengthFollowsStartEnvelopeAndRepeats) {
    const struct {
        const char* name;
        json layer;
        double seconds;
    } cases[] = {
        {"envelope", Tone("sine", 440, 0.2), 0.22},
        {"start", Changed(Tone("sine", 440, 0.2), [](json& l) { l["start"] = 0.5; }), 0.72},
        {"repeat", Changed(Tone("sine", 440, 0.2), [](json& l) { l["repeat"] = {{"count", 3}, {"interval", 0.25}}; }), 0.72},
    };
    for (const auto& item : cases) {
        const PcmBuffer pcm = Render(Effect(json::array({item.layer})));
        EXPECT_NEAR(static_cast<double>(pcm.samples.size()), item.seconds * 44100.0, 2.0) << item.name;
    }
}

TEST(SynthTest, PeakLandsOnTheVolumeHoweverManyLayersStack) {
    // Identical square waves add up in step, so 32 of them would reach 32 times the level of one
    // if the mix were not scaled. Both counts must end at 0.5, give or take one 16-bit step, since
    // 0.5 × 32767 is not a whole number.
    for (int layers : {1, 32}) {
        json description = Effect(json::array());
        for (int i = 0; i < layers; ++i) description["layers"].push_back(Tone("square", 220, 0.1));
        description["volume"] = 0.5;
        const PcmBuffer pcm = Render(description);
        EXPECT_NEAR(Peak(pcm.samples), 0.5, 1.0 / 32767.0) << layers << " layers";
        EXPECT_EQ(std::count(pcm.samples.begin(), pcm.samples.end(), int16_t{-32768}), 0);
    }
}

TEST(SynthTest, SilentLayersGiveSilenceNotNoise) {
    // The volume of the layer is zero, not that of the sound, so the mix has a peak of zero and
    // gives nothing to scale by. The result must be exact zeros at the usual length.
    json description = Effect(json::array({Changed(Tone("sine", 440, 0.1), [](json& l) { l["volume"] = 0; })}));
    const PcmBuffer pcm = Render(description);
    EXPECT_FALSE(pcm.samples.empty());
    EXPECT_EQ(Peak(pcm.samples), 0.0);
}

TEST(SynthTest, PitchesComeOutRight) {
    const struct {
        const char* name;
        json description;
        // Notes follow equal temperament from A4 = 440 Hz: C5 is three semitones higher, 440 ×
        // 2^(3/12) = 523.25. A3 is 220 Hz, and a transpose of 12 semitones doubles it.
        double hz;
    } cases[] = {
        {"sine", Effect(json::array({Tone("sine", 1000, 0.5)})), 1000.0},
        {"saw", Effect(json::array({Tone("saw", 300, 0.5)})), 300.0},
        {"square", Effect(json::array({Tone("square", 150, 0.5)})), 150.0},
        {"A4", Music(60, 1, 1, json::array({SineTrack("A4:1")})), 440.0},
        {"C5", Music(60, 1, 1, json::array({SineTrack("C5:1")})), 523.25},
        {"F#3", Music(60, 1, 1, json::array({SineTrack("F#3:1")})), 185.0},
        {"Bb2", Music(60, 1, 1, json::array({SineTrack("Bb2:1")})), 116.54},
        {"transposed", Music(60, 1, 1, json::array({Changed(SineTrack("A3:1"), [](json& t) { t["instrument"]["transpose"] = 12; })})), 440.0},
    };
    for (const auto& item : cases) {
        const PcmBuffer pcm = Render(item.description);
        // Frequency reads up to sample 20000 without checking. The effects have 22932 samples and
        // the one-beat loops 44100.
        ASSERT_GT(pcm.samples.size(), 20000u) << item.name;
        // Measuring from sample 2000 leaves out the 10 ms attack. The fixed 3 Hz covers one
        // miscounted crossing, worth 2.45 Hz; even for Bb2 the total of about 4.2 Hz is less than
        // a semitone, so a neighbouring note would fail.
        EXPECT_NEAR(Frequency(pcm.samples, 2000, 20000), item.hz, item.hz * 0.01 + 3.0) << item.name;
    }
}

TEST(SynthTest, SweepsRiseAndVibratoStaysCentred) {
    json sweep = Tone("sine", 200, 1.0);
    sweep["freqEnd"] = 800;
    const PcmBuffer rising = Render(Effect(json::array({sweep})));
    // Each window is a tenth of a second, so one crossing is worth 10 Hz and the limits are loose.
    // Over 1.02 s, the first window averages about 229 Hz if the pitch rises evenly and about 214
    // Hz if it rises by equal ratios; both stay under 260.
    EXPECT_LT(Frequency(rising.samples, 0, 4410), 260.0);
    EXPECT_GT(Frequency(rising.samples, rising.samples.size() - 4410, rising.samples.size()), 700.0);

    json wobble = Tone("sine", 500, 1.0);
    wobble["vibrato"] = {{"depth", 1.0}, {"rate", 5.0}};
    const PcmBuffer vibrato = Render(Effect(json::array({wobble})));
    // Measured over a whole second, the raised and lowered stretches should cancel out, which
    // leaves the base pitch.
    EXPECT_NEAR(Frequency(vibrato.samples, 0, 44100), 500.0, 10.0);
}

TEST(SynthTest, LowPassDarkensNoise) {
    json bright = Tone("noise", 44100, 0.5);
    json dark = Changed(bright, [](json& l) { l["lowPass"] = 300; });
    // A darker signal crosses zero less often.
    EXPECT_LT(Frequency(Render(Effect(json::array({dark}))).samples, 0, 20000),
              Frequency(Render(Effect(json::array({bright}))).samples, 0, 20000) / 4.0);
}

TEST(MusicTest, LoopLengthIsBarsTimesBeatsAtTheTempo) {
    // The tempos include some that do not divide evenly: 12 beats at 137 BPM come to 231766.4
    // samples and round down, 14 beats at 61 BPM come to 607278.7 and round up.
    const struct {
        double tempo;
        int bars;
        int beatsPerBar;
    } cases[] = {{120, 4, 4}, {90, 4, 4}, {137, 3, 4}, {150, 8, 4}, {100, 5, 3}, {61, 2, 7}};
    for (const auto& item : cases) {
        const double beats = static_cast<double>(item.bars) * item.beatsPerBar;
        // A single note as long as one bar fits the loop whatever the number of bars, so the
        // pattern is accepted in each case.
        const json description = Music(item.tempo, item.bars, item.beatsPerBar,
                                       json::array({SineTrack("C4:" + std::to_string(item.beatsPerBar))}));
        const PcmBuffer pcm = Render(description);
        EXPECT_EQ(pcm.samples.size(), static_cast<size_t>(std::llround(beats * 60.0 / item.tempo * 44100.0)))
            << item.tempo << " BPM, " << item.bars << " bars of " << item.beatsPerBar;
    }
}

TEST(MusicTest, TailsPastTheEndWrapToTheStart) {
    // 2 s loop; the note ends with the loop and its 0.4 s release must sound at the start.
    const PcmBuffer pcm = Render(Music(120, 1, 4, json::array({SineTrack("r:3 C4:1", 0.4)})));
    // Four beats at 120 BPM are 2 s, and the note starts on the last beat, at 1.5 s. Its wrapped
    // release fills the first 0.4 s, so the stretch between must be silent; the range checked
    // below keeps 10 ms clear of either sound.
    ASSERT_EQ(pcm.samples.size(), 88200u);
    EXPECT_GT(Rms(pcm.samples, 0, 4410), 0.1);
    EXPECT_EQ(Peak(pcm.samples, static_cast<size_t>(0.41 * 44100), static_cast<size_t>(1.49 * 44100)), 0.0);
    // Across the seam the wave goes on as if the loop had not ended.
    const double step = std::abs(pcm.samples.back() - pcm.samples.front()) / 32767.0;
    // C4 is about 262 Hz, so a smooth sine moves at most about 0.037 of its amplitude from one
    // sample to the next. A limit of 0.05 lets that through but catches a jump that would click.
    EXPECT_LT(step, 0.05 * Peak(pcm.samples));
}

TEST(MusicTest, AShortPatternRepeatsToFillTheLoop) {
    // The pattern is 0.5 + 0.5 + 1 = 2 beats in a loop of 8, so it plays four times. The
    // written-out version also has a bar line in the middle, which must take no time and leave the
    // samples the same.
    const PcmBuffer shortPattern = Render(Music(120, 2, 4, json::array({SineTrack("C4:0.5 r:0.5 E4:1")})));
    const PcmBuffer written = Render(
        Music(120, 2, 4, json::array({SineTrack("C4:0.5 r:0.5 E4:1 C4:0.5 r:0.5 E4:1 | C4:0.5 r:0.5 E4:1 C4:0.5 r:0.5 E4:1")})));
    EXPECT_EQ(shortPattern.samples, written.samples);
}

TEST(MusicTest, ChordsSoundTogetherAndKitsPlayTheirHits) {
    const PcmBuffer chord = Render(Music(60, 1, 1, json::array({SineTrack("C4+E4+G4:1")})));
    const PcmBuffer single = Render(Music(60, 1, 1, json::array({SineTrack("C4:1")})));
    // Both are normalised, so a three-note chord shows as a busier waveform, not a louder one.
    EXPECT_NE(chord.samples, single.samples);

    // The hit has its own frequency and a hold of zero, so the note text decides only when it
    // sounds.
    json kit = json::parse(R"({ "kit": { "tick": { "wave": "sine", "freq": 1000,
        "envelope": { "attack": 0.001, "decay": 0.05, "sustain": 0, "hold": 0, "release": 0.01 } } },
        "notes": "r:1 tick:1 r:2" })");
    // A beat at 120 BPM is 22050 samples, so the hit starts there. Its 0.061 s come to about 2690
    // samples, and the silence is checked from 4410 samples after its start; a hit stretched to
    // fill its one-beat note would still be sounding.
    const PcmBuffer hits = Render(Music(120, 1, 4, json::array({kit})));
    ASSERT_EQ(hits.samples.size(), 88200u);
    EXPECT_EQ(Peak(hits.samples, 0, 22050), 0.0);              // the rest
    EXPECT_GT(Peak(hits.samples, 22050, 22050 + 2205), 0.5);   // the hit, on beat 2
    EXPECT_EQ(Peak(hits.samples, 22050 + 4410, 88200), 0.0);   // the hit is a one-shot, 61 ms
}

}  // namespace
