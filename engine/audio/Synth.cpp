/*
 * Turns a JSON description of an effect or a music loop into 16-bit mono samples. The Reader
 * checks the description into Layer, Track, Effect and Music values; a walk then expands these
 * into Voice placements, which are first counted against a work budget and then rendered one after
 * another into a buffer of doubles. Finish scales that buffer to the asked peak. Reading has to
 * succeed before a walk starts, since the walks and the renderer rely on the ranges checked there.
 * Noise comes from seeds derived from a voice's position in the description, so the same
 * description gives the same noise.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string_view>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {

float PcmBuffer::Seconds() const {
    // The guard avoids a division by zero for a buffer whose format was not filled in.
    if (sampleRate <= 0 || channels <= 0) return 0.0f;
    // samples counts every channel's values, so dividing by channels gives frames: 88200 samples
    // in 2 channels at 44100 Hz last 1 second.
    return static_cast<float>(static_cast<double>(samples.size()) / channels / sampleRate);
}

namespace {

using nlohmann::json;

// The one rate used for all rendering; times in seconds become sample indices by multiplying with
// it.
constexpr int sampleRate = 44100;
// Limits a single envelope stage, a layer's envelope as a whole and the finished effect alike.
constexpr double maxEffectSeconds = 10.0;
constexpr double maxMusicSeconds = 60.0;
// Sum of every voice's length in samples: bounds the work, whatever the file asks.
constexpr double maxVoiceSamples = 32.0e6;
// Attacks and releases are never shorter than this, so nothing starts or stops with a click.
constexpr double minFadeSeconds = 0.001;
// Keeps the phase step of a tone below half a cycle per sample (20000 / 44100 is about 0.45), so
// the two edge windows in PolyBlep cannot overlap.
constexpr double maxToneHz = 20000.0;
// Equal to the sample rate, where the step reaches 1 and noise draws a new value for each sample.
constexpr double maxNoiseHz = 44100.0;
// 1 MiB. Checked against the file's size before memory is set aside for the text.
constexpr size_t maxFileBytes = 1 << 20;
constexpr int maxLayers = 32;
// Also the limit for one kit entry. It must stay at 16 or below, because ForEachMusicVoice packs
// the layer index into a seed as k * 16 + l.
constexpr int maxInstrumentLayers = 8;
constexpr int maxTracks = 16;
constexpr int maxKitEntries = 32;
// Counts rests as well as notes; bar marks are free.
constexpr int maxTokens = 4096;
// Names in one token, not notes in a track.
constexpr int maxChordNotes = 8;
constexpr int maxRepeat = 64;

// ---------------------------------------------------------------- model

enum class Wave { Sine, Square, Triangle, Saw, Noise };
// ReadLayer casts the index of a word in its choice list to this enum, so the order here must
// match that list, and its default of 1 means Exponential.
enum class Sweep { Linear, Exponential };

// Level over time: a straight rise to 1 in attack, a curved fall to sustain in decay, a steady
// level until the gate, then a curved fall to zero in release. The values here are the defaults
// for fields a description leaves out.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.5;  // level, 0..1
    double hold = 0.1;     // seconds at the sustain level (effects only; notes hold for their length)
    double release = 0.1;
};

// The recipe for one sound source, as read. For an effect, freq and freqEnd give the pitch; for an
// instrument they stay unused and the pitch comes from the note and transpose.
struct Layer {
    Wave wave = Wave::Sine;
    // Share of the cycle a square wave spends high; other waves may not set it.
    double duty = 0.5;
    double freq = 440.0;
    // Reading defaults this to freq, which makes the sweep a steady pitch.
    double freqEnd = 440.0;
    Sweep sweep = Sweep::Exponential;
    double sweepTime = 0.0;  // 0: the sweep spans the whole voice
    double vibratoDepth = 0.0;  // semitones
    double vibratoRate = 6.0;
    double vibratoDelay = 0.0;
    Envelope envelope;
    double volume = 1.0;
    double start = 0.0;
    double lowPass = 0.0;  // 0: off
    // Reading defaults this to lowPass, so the cutoff stands still unless an end is given.
    double lowPassEnd = 0.0;
    double highPass = 0.0;  // 0: off
    int repeatCount = 1;
    double repeatInterval = 0.1;
    // Pitch offset of each copy, used in a cycle when there are more copies than entries; empty
    // means no offset.
    std::vector<double> repeatSemitones;
    // Gain factor from one copy to the next: 0.5 gives 1, 0.5, 0.25.
    double repeatFade = 1.0;
    double transpose = 0.0;  // instruments only, semitones
};

// One sounding copy of a layer, placed in time.
struct Voice {
    // Borrowed from the Effect or Music being walked, which must outlive the voice and keep its
    // layer vectors unchanged meanwhile.
    const Layer* layer = nullptr;
    double freqStart = 440.0;
    double freqEnd = 440.0;
    // For an effect this is attack + decay + hold; for an instrument note it is the note's length.
    double gate = 0.0;  // seconds until the release starts
    double gain = 1.0;
    uint64_t seed = 0;
    int64_t start = 0;  // sample index
};

int64_t VoiceSamples(const Layer& layer, double gate) {
    // A voice sounds on through its release after the gate, and a part sample counts as a whole
    // one. A gate of 0.5 s with a release of 0.1 s takes 26460 samples. The budget, the length of
    // an effect and the renderer all use this one count, so they agree.
    return static_cast<int64_t>(std::ceil((gate + layer.envelope.release) * sampleRate));
}

// One token of a pattern. Rests make no event; they only move the beat of what follows.
struct Event {
    double beat = 0.0;
    double beats = 0.0;
    // Which meaning applies depends on the track's isKit.
    std::vector<int> keys;  // MIDI note numbers, or kit entry indices
};

// Either instrument or kit is filled, as isKit tells. The events describe one pass of the pattern,
// and repeats passes of patternBeats each fill the loop.
struct Track {
    bool isKit = false;
    std::vector<Layer> instrument;
    // One list of layers for each hit; an event's key is an index into it.
    std::vector<std::vector<Layer>> kit;
    double volume = 1.0;
    std::vector<Event> events;
    double patternBeats = 0.0;
    int repeats = 1;
};

struct Effect {
    std::vector<Layer> layers;
};

struct Music {
    double tempo = 120.0;
    int bars = 4;
    int beatsPerBar = 4;
    std::vector<Track> tracks;
};

// ---------------------------------------------------------------- reading

struct Range {
    double low;
    double high;
    const char* unit;
};

// Ten significant digits, so whole limits such as 44100 print without a fraction or an exponent in
// messages.
std::string FormatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    std::ostringstream out;
    out.precision(10);
    out << value;
    return out.str();
}

// Short text for what was found, for use in fault messages. Objects and arrays are named rather
// than printed, since they can be large.
std::string Describe(const json& value) {
    if (value.is_number_float()) return FormatNumber(value.get<double>());
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array of " + std::to_string(value.size()) + " items";
    std::string text = value.dump();
    // 37 characters and three dots keep the text at 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string Expected(const Range& range, bool whole) {
    std::string text = std::string(whole ? "a whole number" : "a number") + " from " + FormatNumber(range.low) +
                       " to " + FormatNumber(range.high);
    if (range.unit[0] != '\0') text += std::string(" (") + range.unit + ")";
    return text;
}

// Builds slash-separated paths such as /tracks/0/notes, which tell the writer of a description
// where the fault lies.
std::string Child(const std::string& path, std::string_view key) { return path + "/" + std::string(key); }
std::string Child(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

// Reads description fields; keeps the first fault, after which every read is a no-op.
class Reader {
public:
    // An empty text stands for no fault. Fail always writes at least a path and a colon, so a
    // recorded fault is never mistaken for success.
    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    void Fail(const std::string& path, const std::string& message) {
        // Later faults are dropped: they are often mere consequences of the first. The root has an
        // empty path and is shown as a slash.
        if (_error.empty()) _error = (path.empty() ? std::string("/") : path) + ": " + message;
    }

    // Unknown fields are faults: a misspelt "atack" would otherwise be silently ignored.
    bool ExpectObject(const json& value, const std::string& path, std::initializer_list<std::string_view> fields,
                      const std::string& what = "an object") {
        if (!Ok()) return false;
        if (!value.is_object()) {
            Fail(path, "expected " + what + ", got " + Describe(value));
            return false;
        }
        // Stops at the first unknown key and lists the accepted ones, so a typing error can be put
        // right from the message alone.
        for (const auto& item : value.items()) {
            if (std::find(fields.begin(), fields.end(), item.key()) != fields.end()) continue;
            std::string known;
            for (std::string_view field : fields) known += (known.empty() ? "" : ", ") + std::string(field);
            Fail(Child(path, item.key()), "unknown field; expected one of " + known);
            return false;
        }
        return true;
    }

    // fallback empty: the field is required.
    double Number(const json& object, const std::string& path, const char* key, Range range,
                  std::optional<double> fallback) {
        // A null covers three cases: the field is absent and optional, it is absent and a fault
        // was just recorded, or an earlier fault stands. The value returned then is a placeholder
        // in the last two, so callers must check Ok before relying on it.
        const json* value = Field(object, path, key, fallback.has_value(), Expected(range, false));
        if (value == nullptr) return fallback.value_or(range.low);
        // The type is tested first because get<double> throws on a value that is not a number. The
        // fallback itself is not range-checked, which lets a default such as 0 for lowPass mean
        // off although a file may not write 0 there.
        if (!value->is_number() || !std::isfinite(value->get<double>()) || value->get<double>() < range.low ||
            value->get<double>() > range.high) {
            Fail(Child(path, key), "expected " + Expected(range, false) + ", got " + Describe(*value));
            return fallback.value_or(range.low);
        }
        return value->get<double>();
    }

    int64_t Integer(const json& object, const std::string& path, const char* key, Range range,
                    std::optional<int64_t> fallback) {
        const json* value = Field(object, path, key, fallback.has_value(), Expected(range, true));
        if (value == nullptr) return fallback.value_or(static_cast<int64_t>(range.low));
        // NaN stands in for anything that is not a number and fails the finite test below, so one
        // condition covers the wrong type, fractions and range. A number written as 4.0 passes as
        // 4.
        const double number = value->is_number() ? value->get<double>() : std::nan("");
        if (!std::isfinite(number) || number != std::floor(number) || number < range.low || number > range.high) {
            Fail(Child(path, key), "expected " + Expected(range, true) + ", got " + Describe(*value));
            return fallback.value_or(static_cast<int64_t>(range.low));
        }
        return static_cast<int64_t>(number);
    }

    // Index into choices of the given text; fallback empty: required.
    int Choice(const json& object, const std::string& path, const char* key,
               std::initializer_list<std::string_view> choices, std::optional<int> fallback) {
        // The list of words is built before the lookup because both a missing field and a wrong
        // one need it in their message.
        std::string expected;
        for (std::string_view choice : choices)
            expected += (expected.empty() ? "one of \"" : ", \"") + std::string(choice) + "\"";
        const json* value = Field(object, path, key, fallback.has_value(), expected);
        if (value == nullptr) return fallback.value_or(0);
        if (value->is_string()) {
            const auto& text = value->get_ref<const std::string&>();
            const auto found = std::find(choices.begin(), choices.end(), text);
            // The position in choices is the result, so callers that cast it to an enum depend on
            // the order of their list.
            if (found != choices.end()) return static_cast<int>(std::distance(choices.begin(), found));
        }
        Fail(Child(path, key), "expected " + expected + ", got " + Describe(*value));
        return fallback.value_or(0);
    }

    // Null when absent and optional; a fault when absent and required.
    const json* Field(const json& object, const std::string& path, const char* key, bool optional,
                      const std::string& expected) {
        // Makes every read after a fault a no-op, which lets callers read many fields in a row and
        // check Ok once.
        if (!Ok()) return nullptr;
        const auto found = object.find(key);
        // The pointer leads into the description, which must stay alive and unchanged while it is
        // used.
        if (found != object.end()) return &*found;
        if (!optional) Fail(Child(path, key), "missing; expected " + expected);
        return nullptr;
    }

    // An array of at most maxCount items, or a single object standing for one.
    std::vector<const json*> OneOrMany(const json& value, const std::string& path, int maxCount,
                                       bool& isArray) {
        // Holds pointers into value rather than copies. isArray tells the caller whether an index
        // belongs in the path of an item.
        std::vector<const json*> items;
        isArray = value.is_array();
        if (!Ok()) return items;
        if (!isArray) {
            items.push_back(&value);
            return items;
        }
        // An empty array is a fault: a sound without layers would have nothing to play.
        if (value.empty() || value.size() > static_cast<size_t>(maxCount)) {
            Fail(path, "expected 1 to " + std::to_string(maxCount) + " layers, got " + std::to_string(value.size()));
            return items;
        }
        for (const json& item : value) items.push_back(&item);
        return items;
    }

private:
    std::string _error;
};

// Effects carry their own pitch, start, hold and repeats; instruments take pitch and length from
// the notes. The two therefore accept different fields.
enum class LayerUse { Effect, Instrument };

void ReadEnvelope(Reader& reader, const json& layer, const std::string& layerPath, LayerUse use, Envelope& out) {
    const json* value = reader.Field(layer, layerPath, "envelope", true, "");
    // Without an envelope the defaults already in out stay, including the hold that only effects
    // use.
    if (value == nullptr) return;
    const std::string path = Child(layerPath, "envelope");
    if (use == LayerUse::Effect) {
        if (!reader.ExpectObject(*value, path, {"attack", "decay", "sustain", "hold", "release"})) return;
    } else if (value->is_object() && value->contains("hold")) {
        // Caught before the general field check so that the message can say why hold has no place
        // here.
        reader.Fail(Child(path, "hold"), "an instrument holds each note for its length; remove hold");
        return;
    } else if (!reader.ExpectObject(*value, path, {"attack", "decay", "sustain", "release"})) {
        return;
    }
    const Range seconds{0.0, maxEffectSeconds, "seconds"};
    // The present value of out serves as the default, so a description may give just the stages it
    // wants to change. Raising the result to the minimum also keeps the attack division in
    // EnvelopeBeforeRelease away from zero.
    out.attack = std::max(minFadeSeconds, reader.Number(*value, path, "attack", seconds, out.attack));
    out.decay = reader.Number(*value, path, "decay", seconds, out.decay);
    out.sustain = reader.Number(*value, path, "sustain", {0.0, 1.0, "level"}, out.sustain);
    // Zero keeps the default hold out of an instrument's total below.
    out.hold = use == LayerUse::Effect ? reader.Number(*value, path, "hold", seconds, out.hold) : 0.0;
    out.release = std::max(minFadeSeconds, reader.Number(*value, path, "release", seconds, out.release));
    // Checked as a sum because each stage alone may be 10 s long. For an instrument this leaves
    // out the note's own length.
    const double total = out.attack + out.decay + out.hold + out.release;
    if (reader.Ok() && total > maxEffectSeconds)
        reader.Fail(path, "lasts " + FormatNumber(total) + " s; a layer may last at most 10 s");
}

void ReadLayer(Reader& reader, const json& value, const std::string& path, LayerUse use, Layer& out) {
    const bool effect = use == LayerUse::Effect;
    const bool fieldsOk =
        effect ? reader.ExpectObject(value, path,
                                     {"wave", "duty", "freq", "freqEnd", "sweep", "sweepTime", "vibrato", "envelope",
                                      "volume", "start", "lowPass", "lowPassEnd", "highPass", "repeat"},
                                     "a layer object")
               : reader.ExpectObject(value, path,
                                     {"wave", "duty", "transpose", "vibrato", "envelope", "volume", "lowPass",
                                      "lowPassEnd", "highPass"},
                                     "a layer object");
    if (!fieldsOk) return;

    // The words stand in the order of the Wave enum, as the cast requires. After a fault the index
    // is 0, a valid value, and the reads that follow do nothing.
    out.wave = static_cast<Wave>(
        reader.Choice(value, path, "wave", {"sine", "square", "triangle", "saw", "noise"}, std::nullopt));
    // Asks for the field's presence, because the Number call below gives 0.5 whether or not it was
    // written.
    if (value.contains("duty") && out.wave != Wave::Square && reader.Ok())
        reader.Fail(Child(path, "duty"), "only a square wave has a duty");
    out.duty = reader.Number(value, path, "duty", {0.05, 0.95, "share of the cycle"}, 0.5);

    if (effect) {
        // A noise layer's frequency is how often it picks a new random value: 44100 is white noise.
        const Range hz{1.0, out.wave == Wave::Noise ? maxNoiseHz : maxToneHz, "Hz"};
        out.freq = reader.Number(value, path, "freq", hz, std::nullopt);
        // Uses the frequency just read as its default, so freq must be read first.
        out.freqEnd = reader.Number(value, path, "freqEnd", hz, out.freq);
        out.sweep = static_cast<Sweep>(reader.Choice(value, path, "sweep", {"linear", "exponential"}, 1));
        out.sweepTime = reader.Number(value, path, "sweepTime", {0.0, maxEffectSeconds, "seconds"}, 0.0);
        out.start = reader.Number(value, path, "start", {0.0, maxEffectSeconds, "seconds"}, 0.0);
    } else {
        out.transpose = reader.Number(value, path, "transpose", {-48.0, 48.0, "semitones"}, 0.0);
    }

    if (const json* vibrato = reader.Field(value, path, "vibrato", true, "")) {
        const std::string vibratoPath = Child(path, "vibrato");
        if (reader.ExpectObject(*vibrato, vibratoPath, {"depth", "rate", "delay"})) {
            // Depth and rate are required once a vibrato is given; only the delay has a default.
            out.vibratoDepth = reader.Number(*vibrato, vibratoPath, "depth", {0.0, 12.0, "semitones"}, std::nullopt);
            out.vibratoRate = reader.Number(*vibrato, vibratoPath, "rate", {0.0, 50.0, "Hz"}, std::nullopt);
            out.vibratoDelay = reader.Number(*vibrato, vibratoPath, "delay", {0.0, maxEffectSeconds, "seconds"}, 0.0);
        }
    }

    ReadEnvelope(reader, value, path, use, out.envelope);
    out.volume = reader.Number(value, path, "volume", {0.0, 1.0, "gain"}, 1.0);

    // The range applies to values in the file. The default of 0 lies outside it and switches the
    // filter off.
    const Range cutoff{10.0, 22050.0, "Hz"};
    out.lowPass = reader.Number(value, path, "lowPass", cutoff, 0.0);
    // Without this the end cutoff would be accepted and then ignored, since the renderer filters
    // only when lowPass is above 0.
    if (value.contains("lowPassEnd") && !value.contains("lowPass") && reader.Ok())
        reader.Fail(Child(path, "lowPassEnd"), "needs lowPass, the cutoff it sweeps from");
    out.lowPassEnd = reader.Number(value, path, "lowPassEnd", cutoff, out.lowPass);
    out.highPass = reader.Number(value, path, "highPass", cutoff, 0.0);

    // For an instrument the field was refused above, so the null merely skips the block.
    if (const json* repeat = effect ? reader.Field(value, path, "repeat", true, "") : nullptr) {
        const std::string repeatPath = Child(path, "repeat");
        if (reader.ExpectObject(*repeat, repeatPath, {"count", "interval", "semitones", "fade"})) {
            // Count includes the first sounding, so 1 means no repetition.
            out.repeatCount = static_cast<int>(
                reader.Integer(*repeat, repeatPath, "count", {1.0, maxRepeat, "copies"}, std::nullopt));
            out.repeatInterval =
                reader.Number(*repeat, repeatPath, "interval", {0.001, maxEffectSeconds, "seconds"}, std::nullopt);
            out.repeatFade = reader.Number(*repeat, repeatPath, "fade", {0.0, 1.0, "gain per copy"}, 1.0);
            if (const json* semitones = reader.Field(*repeat, repeatPath, "semitones", true, "")) {
                const std::string semitonesPath = Child(repeatPath, "semitones");
                // The array need not match count: a shorter one is cycled through, and entries
                // beyond count go unused.
                if (!semitones->is_array() || semitones->empty() || semitones->size() > maxRepeat) {
                    reader.Fail(semitonesPath, "expected an array of 1 to 64 numbers, got " + Describe(*semitones));
                } else {
                    // Stops at the first bad entry, whose index ends up in the path.
                    for (size_t i = 0; i < semitones->size() && reader.Ok(); ++i) {
                        const json& step = (*semitones)[i];
                        const bool good = step.is_number() && std::isfinite(step.get<double>()) &&
                                          std::abs(step.get<double>()) <= 48.0;
                        if (!good) {
                            reader.Fail(Child(semitonesPath, i),
                                        "expected a number from -48 to 48 (semitones), got " + Describe(step));
                        } else {
                            out.repeatSemitones.push_back(step.get<double>());
                        }
                    }
                }
            }
        }
    }
}

std::vector<Layer> ReadLayers(Reader& reader, const json& value, const std::string& path, LayerUse use,
                              int maxCount) {
    std::vector<Layer> layers;
    bool isArray = false;
    const std::vector<const json*> items = reader.OneOrMany(value, path, maxCount, isArray);
    for (size_t i = 0; i < items.size() && reader.Ok(); ++i) {
        layers.emplace_back();
        // A single object is reported under the field's own path, an array item under its index:
        // /tracks/0/instrument against /tracks/0/instrument/0. The reference to the new element is
        // used just within this pass, before the vector can grow again.
        ReadLayer(reader, *items[i], isArray ? Child(path, i) : path, use, layers.back());
    }
    return layers;
}

// "C4", "F#3", "Bb2" -> MIDI note number (C4 = 60, A4 = 440 Hz = 69).
std::optional<int> NoteNumber(std::string_view name) {
    // A letter and an octave are the least a note needs; this also makes the look at the second
    // character safe to index.
    if (name.size() < 2) return std::nullopt;
    // Semitones above C in the same octave, indexed by letter. A and B are high because the octave
    // number changes at C.
    static constexpr int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = offsets[letter - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
    // The whole rest of the name must be the octave, so C4x and C# are refused.
    if (error != std::errc() || end != name.data() + name.size() || at == name.size()) return std::nullopt;
    if (octave < 0 || octave > 8) return std::nullopt;
    // F#3 gives 12 * 4 + 5 + 1 = 54. The accidental may cross an octave: Cb4 gives 59, the same
    // key as B3.
    return 12 * (octave + 1) + semitone;
}

std::optional<double> ParseBeats(std::string_view text) {
    // Takes a whole part or nothing: trailing characters fail, and so do the infinities and NaN
    // that from_chars can read.
    auto parse = [](std::string_view part) -> std::optional<double> {
        double value = 0.0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    };
    // Fractions allow lengths without an exact decimal form, such as 1/3 for a triplet. A second
    // slash fails, because it stays in the bottom part.
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return parse(text);
    const auto top = parse(text.substr(0, slash));
    const auto bottom = parse(text.substr(slash + 1));
    if (!top || !bottom || *bottom == 0.0) return std::nullopt;
    return *top / *bottom;
}

// Notes are "NAME:BEATS" tokens, NAME being a note (C4, F#3, Bb2), a kit entry, "r" for a
// rest, or several names joined by "+" to sound together. "|" marks bars and is skipped.
void ReadNotes(Reader& reader, const json& track, const std::string& trackPath,
               const std::function<std::optional<int>(std::string_view)>& resolve, const std::string& namesHint,
               Track& out) {
    const json* value = reader.Field(track, trackPath, "notes", false, "a string of notes like \"C4:1 r:0.5 E4:0.5\"");
    if (value == nullptr) return;
    const std::string path = Child(trackPath, "notes");
    if (!value->is_string()) {
        reader.Fail(path, "expected a string of notes like \"C4:1 r:0.5 E4:0.5\", got " + Describe(*value));
        return;
    }
    std::istringstream words(value->get<std::string>());
    std::string token;
    int count = 0;
    // Where the next token starts, in beats from the start of the pattern.
    double beat = 0.0;
    // Splits at any white space, so a pattern may run over several lines of text.
    while (reader.Ok() && words >> token) {
        if (token == "|") continue;
        if (++count > maxTokens) {
            reader.Fail(path, "more than " + std::to_string(maxTokens) + " notes");
            return;
        }
        // Faults quote the token and its running number, which counts rests but not bar marks.
        // Long tokens are cut to 24 characters.
        const std::string where = "\"" + (token.size() > 24 ? token.substr(0, 21) + "..." : token) + "\" (note " +
                                  std::to_string(count) + ")";
        const size_t colon = token.find(':');
        if (colon == std::string::npos) {
            reader.Fail(path, where + ": expected NAME:BEATS, like C4:1");
            return;
        }
        const auto beats = ParseBeats(std::string_view(token).substr(colon + 1));
        // The lower limit keeps the beat moving forward, so a pattern that passes has a length
        // above zero for ReadTrack to divide by.
        if (!beats || *beats < 1.0 / 64.0 || *beats > 64.0) {
            reader.Fail(path, where + ": the length must be a number of beats from 1/64 to 64");
            return;
        }
        Event event{beat, *beats, {}};
        // A view into token, valid until the loop reads the next word.
        const std::string_view names = std::string_view(token).substr(0, colon);
        // A rest must stand alone: in r+C4 the r goes to resolve, which has no such name.
        if (names != "r") {
            size_t from = 0;
            while (reader.Ok()) {
                const size_t plus = names.find('+', from);
                // Passing npos as the length takes the rest of the text, which is the last or only
                // name. An empty name, as in C4+, is handed to resolve like any other.
                const std::string_view name = names.substr(from, plus == std::string_view::npos ? plus : plus - from);
                const auto key = resolve(name);
                if (!key) {
                    reader.Fail(path, where + ": \"" + std::string(name) + "\" is not " + namesHint);
                } else if (event.keys.size() >= maxChordNotes) {
                    reader.Fail(path, where + ": at most 8 names can sound together");
                } else {
                    event.keys.push_back(*key);
                }
                if (plus == std::string_view::npos) break;
                from = plus + 1;
            }
            out.events.push_back(std::move(event));
        }
        // Rests advance the beat too, which is their whole effect.
        beat += *beats;
    }
    // A text of nothing but bar marks or spaces lands here. A pattern of rests alone is accepted
    // and gives silence.
    if (reader.Ok() && count == 0) reader.Fail(path, "expected at least one note");
    // Includes rests at the end, so a pattern can be filled up to full bars with them.
    out.patternBeats = beat;
}

void ReadTrack(Reader& reader, const json& value, const std::string& path, double loopBeats, Track& out) {
    if (!reader.ExpectObject(value, path, {"name", "instrument", "kit", "notes", "volume"}, "a track object")) return;
    // The name is checked for its type but not kept; it serves the reader of the description.
    if (const json* name = reader.Field(value, path, "name", true, "")) {
        if (!name->is_string()) reader.Fail(Child(path, "name"), "expected a string, got " + Describe(*name));
    }
    out.volume = reader.Number(value, path, "volume", {0.0, 1.0, "gain"}, 1.0);
    const bool hasInstrument = value.contains("instrument");
    const bool hasKit = value.contains("kit");
    // Needed before the test below, which would otherwise work on a track that has already failed.
    if (!reader.Ok()) return;
    // Equal flags mean both or neither, and both cases are faults.
    if (hasInstrument == hasKit) {
        reader.Fail(path, hasKit ? "has both instrument and kit; expected one of them"
                                 : "missing; expected an instrument (for notes) or a kit (for drum hits)");
        return;
    }
    out.isKit = hasKit;

    std::vector<std::string> kitNames;
    if (hasInstrument) {
        out.instrument = ReadLayers(reader, value["instrument"], Child(path, "instrument"), LayerUse::Instrument,
                                    maxInstrumentLayers);
    } else {
        const json& kit = value["kit"];
        const std::string kitPath = Child(path, "kit");
        if (!kit.is_object() || kit.empty() || kit.size() > maxKitEntries) {
            reader.Fail(kitPath, "expected an object of 1 to 32 named hits, got " + Describe(kit));
            return;
        }
        for (const auto& item : kit.items()) {
            const std::string& name = item.key();
            // The name r is reserved for rests, and the permitted characters leave out the plus,
            // colon and bar that have a meaning in notes.
            const bool goodName = !name.empty() && name != "r" && std::all_of(name.begin(), name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
            });
            if (!goodName) {
                reader.Fail(Child(kitPath, name), "a hit name is lower-case letters, digits and _, and not r");
                return;
            }
            // kitNames and out.kit grow together, so a position in one is the index in the other.
            // ReadNotes stores that position as the event's key.
            kitNames.push_back(name);
            out.kit.push_back(
                ReadLayers(reader, item.value(), Child(kitPath, name), LayerUse::Effect, maxInstrumentLayers));
            if (!reader.Ok()) return;
        }
    }
    if (!reader.Ok()) return;

    if (out.isKit) {
        std::string hint = "in this track's kit (";
        for (size_t i = 0; i < kitNames.size(); ++i) hint += (i ? ", " : "") + kitNames[i];
        hint += ") nor r for a rest";
        // The lambda borrows kitNames, which is fine because ReadNotes calls it only while it
        // runs.
        ReadNotes(
            reader, value, path,
            [&kitNames](std::string_view name) -> std::optional<int> {
                const auto found = std::find(kitNames.begin(), kitNames.end(), name);
                if (found == kitNames.end()) return std::nullopt;
                return static_cast<int>(found - kitNames.begin());
            },
            hint, out);
    } else {
        ReadNotes(reader, value, path, NoteNumber, "a note like C4, F#3 or Bb2 (octaves 0 to 8) nor r for a rest",
                  out);
    }
    if (!reader.Ok()) return;

    // A pattern shorter than the loop repeats, so a one-bar drum groove need not be written out.
    const double repeats = loopBeats / out.patternBeats;
    // A 16-beat loop with a 4-beat pattern gives 4 repeats. With a 5-beat pattern it gives 3.2,
    // which is 0.2 away from 3 and refused. The small tolerance accepts sums of fractions such as
    // thirds that miss a whole number by rounding. A result below 1 means the pattern is longer
    // than the loop.
    const double whole = std::round(repeats);
    if (whole < 1.0 || std::abs(repeats - whole) > 1e-6 * whole) {
        reader.Fail(Child(path, "notes"), "the notes last " + FormatNumber(out.patternBeats) + " beats; the loop is " +
                                              FormatNumber(loopBeats) +
                                              " beats, which a shorter pattern must divide evenly");
        return;
    }
    out.repeats = static_cast<int>(whole);
}

Music ReadMusic(Reader& reader, const json& value) {
    Music music;
    if (!reader.ExpectObject(value, "", {"kind", "seed", "volume", "tempo", "bars", "beatsPerBar", "tracks"})) return music;
    music.tempo = reader.Number(value, "", "tempo", {30.0, 300.0, "beats per minute"}, std::nullopt);
    music.bars = static_cast<int>(reader.Integer(value, "", "bars", {1.0, 64.0, "bars"}, std::nullopt));
    music.beatsPerBar = static_cast<int>(reader.Integer(value, "", "beatsPerBar", {1.0, 16.0, "beats"}, 4));
    // Bars and tempo are used in a calculation next, so they have to be valid here.
    if (!reader.Ok()) return music;
    const double loopBeats = static_cast<double>(music.bars) * music.beatsPerBar;
    // 4 bars of 4 beats at 120 beats per minute last 16 * 60 / 120 = 8 s. Checked before the
    // tracks, so the fault names the bars rather than something further in.
    const double seconds = loopBeats * 60.0 / music.tempo;
    if (seconds > maxMusicSeconds) {
        reader.Fail("/bars", "the loop lasts " + FormatNumber(seconds) + " s (" + std::to_string(music.bars) +
                                 " bars of " + std::to_string(music.beatsPerBar) + " beats at " +
                                 FormatNumber(music.tempo) + " BPM); music may last at most 60 s");
        return music;
    }
    const json* tracks = reader.Field(value, "", "tracks", false, "an array of tracks");
    if (tracks == nullptr) return music;
    if (!tracks->is_array() || tracks->empty() || tracks->size() > maxTracks) {
        reader.Fail("/tracks", "expected an array of 1 to 16 tracks, got " + Describe(*tracks));
        return music;
    }
    for (size_t i = 0; i < tracks->size() && reader.Ok(); ++i) {
        music.tracks.emplace_back();
        // The length of the loop goes along because each track has to work out how often its own
        // pattern fits.
        ReadTrack(reader, (*tracks)[i], Child("/tracks", i), loopBeats, music.tracks.back());
    }
    return music;
}

Effect ReadEffect(Reader& reader, const json& value) {
    Effect effect;
    if (!reader.ExpectObject(value, "", {"kind", "seed", "volume", "layers"})) return effect;
    const json* layers = reader.Field(value, "", "layers", false, "an array of layers");
    if (layers == nullptr) return effect;
    // Asks for an array here, although ReadLayers would also take a single object.
    if (!layers->is_array() || layers->empty() || layers->size() > maxLayers) {
        reader.Fail("/layers", "expected an array of 1 to 32 layers, got " + Describe(*layers));
        return effect;
    }
    effect.layers = ReadLayers(reader, *layers, "/layers", LayerUse::Effect, maxLayers);
    return effect;
}

// ---------------------------------------------------------------- rendering

uint64_t SplitMix(uint64_t& state) {
    // Adds a fixed odd number to the state and scrambles the sum, so neighbouring states give
    // unrelated results. The arithmetic relies on unsigned wrap-around. The constants decide how
    // every noise sounds, so changing one changes existing sounds.
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t MixSeed(uint64_t seed, uint64_t salt) {
    // Derives a seed for a part of a sound from that of the whole. Nested calls, for track,
    // repeat, event and layer in turn, give each voice its own noise that does not depend on the
    // order of rendering.
    uint64_t state = seed ^ (salt * 0xd1b54a32d192ed03ULL);
    return SplitMix(state);
}

// Our own generator, so noise is the same on every platform and library version.
class Random {
public:
    // Each voice makes its own generator, so no random state is shared between voices.
    explicit Random(uint64_t seed) : _state(seed) {}
    // The top 53 bits fill a double exactly; times 2 to the power of -52 they span 0 up to but not
    // including 2, and subtracting 1 centres them.
    double Next() { return static_cast<double>(SplitMix(_state) >> 11) * 0x1.0p-52 - 1.0; }  // [-1, 1)

private:
    uint64_t _state;
};

// Smooths the jump of a square or saw edge over one sample, which keeps high notes from buzzing.
double PolyBlep(double phase, double step) {
    // Just after the edge: the correction runs from -1 at the edge to 0 one step later. Both phase
    // and step are in cycles.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    // Just before the edge at the end of the cycle: t runs from -1 to 0 and the correction from 0
    // up to 1. A tone so high that a cycle is a few samples long is corrected during much of it.
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double EnvelopeBeforeRelease(const Envelope& envelope, double t) {
    // Straight rise from 0 to 1.
    if (t < envelope.attack) return t / envelope.attack;
    t -= envelope.attack;
    // With a decay of 0 this is never true, which also avoids dividing by it.
    if (t < envelope.decay) {
        const double rest = 1.0 - t / envelope.decay;
        // With a sustain of 0.5 the level halfway through the decay is 0.5 + 0.5 * 0.25 = 0.625,
        // already three quarters of the way down.
        return envelope.sustain + (1.0 - envelope.sustain) * rest * rest;  // falls fast first, as struck things do
    }
    return envelope.sustain;
}

double EnvelopeLevel(const Envelope& envelope, double t, double gate) {
    if (t < gate) return EnvelopeBeforeRelease(envelope, t);
    // Runs from 1 at the gate to 0 at the end of the release.
    const double rest = 1.0 - (t - gate) / envelope.release;
    if (rest <= 0.0) return 0.0;
    // Starts from the level reached at the gate, not from sustain. A note shorter than its attack
    // therefore fades from where it got to, without a jump.
    return EnvelopeBeforeRelease(envelope, gate) * rest * rest;
}

double OnePoleCoefficient(double cutoff) {
    // Share of the remaining distance the filter state moves towards its input in one sample:
    // about 0.13 for a cutoff of 1000 Hz, and closer to 1 for higher cutoffs.
    return 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / sampleRate);
}

// Adds the voice into mix; wrap makes samples past the end land at the start (music loops).
void RenderVoice(const Voice& voice, std::vector<double>& mix, bool wrap) {
    const Layer& layer = *voice.layer;
    const int64_t count = VoiceSamples(layer, voice.gate);
    // In seconds, release included. It is above zero because a release read from a file lasts at
    // least a millisecond.
    const double length = static_cast<double>(count) / sampleRate;
    const double sweepTime = layer.sweepTime > 0.0 ? layer.sweepTime : length;
    // The logarithm of the ratio is taken once, so each sample needs just one exp. Both
    // frequencies are positive: the range check starts at 1 Hz, and notes and semitone offsets
    // multiply by powers of two.
    const double sweepLog = std::log(voice.freqEnd / voice.freqStart);
    const double lowPassLog = layer.lowPass > 0.0 ? std::log(layer.lowPassEnd / layer.lowPass) : 0.0;
    // The high-pass cutoff does not move, so its coefficient is computed once; that of the low
    // pass depends on time and is computed in the loop.
    const double highPassCoefficient = layer.highPass > 0.0 ? OnePoleCoefficient(layer.highPass) : 0.0;
    const double maxHz = layer.wave == Wave::Noise ? maxNoiseHz : maxToneHz;
    const auto size = static_cast<int64_t>(mix.size());

    Random random(voice.seed);
    double phase = 0.0;
    // Two neighbouring random values, between which slower noise moves in a straight line. They
    // are drawn for tones as well, where they are not used.
    double noiseFrom = random.Next();
    double noiseTo = random.Next();
    double lowPassState = 0.0;
    double highPassState = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        int64_t index = voice.start + i;
        if (wrap) {
            // The remainder also handles a voice that starts after the end or is longer than the
            // whole loop.
            index %= size;
        } else if (index >= size) {
            break;
        }
        const double t = static_cast<double>(i) / sampleRate;
        // Stays at 1 after the sweep time, so the voice holds its end pitch.
        const double x = std::min(t / sweepTime, 1.0);
        // From 440 to 880 Hz, the halfway pitch is 660 Hz when linear and about 622 Hz when
        // exponential, which is the even step to the ear.
        double hz = layer.sweep == Sweep::Linear ? voice.freqStart + (voice.freqEnd - voice.freqStart) * x
                                                 : voice.freqStart * std::exp(sweepLog * x);
        // The wobble is measured from the end of the delay, so it starts at zero and the pitch
        // does not jump when it sets in.
        if (layer.vibratoDepth > 0.0 && t >= layer.vibratoDelay) {
            const double wobble = std::sin(2.0 * std::numbers::pi * layer.vibratoRate * (t - layer.vibratoDelay));
            hz *= std::exp2(layer.vibratoDepth * wobble / 12.0);
        }
        // Cycles per sample. The limit is applied here, after sweep, vibrato and semitone offsets,
        // because these can lift a permitted frequency above it.
        const double step = std::min(hz, maxHz) / sampleRate;

        double sample = 0.0;
        switch (layer.wave) {
            case Wave::Sine: sample = std::sin(2.0 * std::numbers::pi * phase); break;
            case Wave::Triangle: {
                const double shifted = phase + 0.25 - std::floor(phase + 0.25);  // starts at zero, rising
                // Phase 0 gives 0, a quarter gives 1 and three quarters give -1.
                sample = 1.0 - 4.0 * std::abs(shifted - 0.5);
                break;
            }
            case Wave::Saw: sample = 2.0 * phase - 1.0 - PolyBlep(phase, step); break;
            case Wave::Square: {
                // The phase counted from the falling edge: it is 0 where phase equals duty, so
                // PolyBlep can smooth that edge like the rising one.
                const double fall = phase + 1.0 - layer.duty - std::floor(phase + 1.0 - layer.duty);
                sample = (phase < layer.duty ? 1.0 : -1.0) + PolyBlep(phase, step) - PolyBlep(fall, step);
                // The mean of the raw wave is 2 * duty - 1. With a duty of 0.25 that is -0.5, and
                // the two levels become 1.5 and -0.5.
                sample -= 2.0 * layer.duty - 1.0;  // a narrow pulse would otherwise sit off centre
                break;
            }
            case Wave::Noise:
                // At the full sample rate there is nothing to move between: each sample is a fresh
                // random value.
                if (step >= 1.0) {
                    sample = random.Next();
                } else {
                    if (phase + step >= 1.0) {
                        noiseFrom = noiseTo;
                        noiseTo = random.Next();
                    }
                    sample = noiseFrom + (noiseTo - noiseFrom) * phase;
                }
                break;
        }
        // Adding up steps, instead of computing the phase from t, keeps the wave continuous while
        // its frequency changes. The whole cycles are dropped so that the phase stays in [0, 1).
        phase += step;
        phase -= std::floor(phase);

        if (layer.lowPass > 0.0) {
            // The cutoff moves exponentially over the whole voice, release included, whatever the
            // sweep time of the pitch.
            const double cutoff = layer.lowPass * std::exp(lowPassLog * (t / length));
            lowPassState += OnePoleCoefficient(cutoff) * (sample - lowPassState);
            sample = lowPassState;
        }
        if (layer.highPass > 0.0) {
            // Follows the slow part of the signal, and the line after takes that part away,
            // leaving the high part. It works on what the low pass let through, so both together
            // form a band.
            highPassState += highPassCoefficient * (sample - highPassState);
            sample -= highPassState;
        }
        // Adds rather than assigns, as voices overlap. The sum may go far beyond 1; Finish brings
        // it back into range.
        mix[static_cast<size_t>(index)] += sample * EnvelopeLevel(layer.envelope, t, voice.gate) * voice.gain;
    }
}

// Calls visit for every copy of an effect layer (its repeats), starting at startSeconds.
// visit returns false to stop early.
bool ForEachLayerCopy(const Layer& layer, double startSeconds, double gain, uint64_t seed,
                      const std::function<bool(const Voice&)>& visit) {
    const Envelope& envelope = layer.envelope;
    // An effect has no note length, so its release starts once the other stages are through.
    const double gate = envelope.attack + envelope.decay + envelope.hold;
    for (int copy = 0; copy < layer.repeatCount; ++copy) {
        // Offsets of 0 and 12 with three copies give 0, 12 and 0.
        const double semitones =
            layer.repeatSemitones.empty() ? 0.0 : layer.repeatSemitones[copy % layer.repeatSemitones.size()];
        const double ratio = std::exp2(semitones / 12.0);
        Voice voice;
        voice.layer = &layer;
        voice.freqStart = layer.freq * ratio;
        voice.freqEnd = layer.freqEnd * ratio;
        voice.gate = gate;
        // The first copy has the full gain even with a fade of 0, since pow gives 1 for an
        // exponent of 0.
        voice.gain = gain * layer.volume * std::pow(layer.repeatFade, copy);
        // Each copy gets its own noise, so repeats of a noise layer are not identical.
        voice.seed = MixSeed(seed, static_cast<uint64_t>(copy));
        // Each start is computed from zero, so rounding does not add up over the copies. With an
        // interval of 0.1 s they lie 4410 samples apart.
        voice.start = std::llround((startSeconds + layer.start + copy * layer.repeatInterval) * sampleRate);
        if (!visit(voice)) return false;
    }
    return true;
}

void ForEachEffectVoice(const Effect& effect, uint64_t seed, const std::function<bool(const Voice&)>& visit) {
    // Passes the stop on: once visit has refused a voice, no further layer is walked.
    for (size_t i = 0; i < effect.layers.size(); ++i)
        if (!ForEachLayerCopy(effect.layers[i], 0.0, 1.0, MixSeed(seed, i), visit)) return;
}

void ForEachMusicVoice(const Music& music, uint64_t seed, const std::function<bool(const Voice&)>& visit) {
    const double secondsPerBeat = 60.0 / music.tempo;
    // Stays a fraction; just the final start of a voice is rounded, so long loops do not drift
    // away from the beat.
    const double samplesPerBeat = secondsPerBeat * sampleRate;
    for (size_t t = 0; t < music.tracks.size(); ++t) {
        const Track& track = music.tracks[t];
        for (int repeat = 0; repeat < track.repeats; ++repeat) {
            for (size_t e = 0; e < track.events.size(); ++e) {
                const Event& event = track.events[e];
                // Beats from the start of the loop: the third pass (repeat 2) of a 4-beat pattern
                // puts its beat 1.5 at 9.5.
                const double beat = repeat * track.patternBeats + event.beat;
                // The repeat is part of the seed, so a noise hit differs a little from one pass of
                // the pattern to the next.
                const uint64_t eventSeed = MixSeed(MixSeed(MixSeed(seed, t), static_cast<uint64_t>(repeat)), e);
                for (size_t k = 0; k < event.keys.size(); ++k) {
                    const int key = event.keys[k];
                    // The length written for a kit hit only places the next token; how long it
                    // sounds comes from the envelope of its layers.
                    if (track.isKit) {
                        const auto& layers = track.kit[static_cast<size_t>(key)];
                        for (size_t l = 0; l < layers.size(); ++l)
                            if (!ForEachLayerCopy(layers[l], beat * secondsPerBeat, track.volume,
                                                  MixSeed(eventSeed, k * 16 + l), visit))
                                return;
                        continue;
                    }
                    for (size_t l = 0; l < track.instrument.size(); ++l) {
                        const Layer& layer = track.instrument[l];
                        Voice voice;
                        voice.layer = &layer;
                        // A4 is key 69 at 440 Hz and each semitone is a twelfth of an octave: C4,
                        // key 60, gives about 261.6 Hz. Transpose may be a fraction, for slightly
                        // detuned layers.
                        voice.freqStart = 440.0 * std::exp2((key - 69 + layer.transpose) / 12.0);
                        voice.freqEnd = voice.freqStart;
                        // The note sounds for its written length, and the release then runs on
                        // past it into whatever follows.
                        voice.gate = event.beats * secondsPerBeat;
                        voice.gain = track.volume * layer.volume;
                        voice.seed = MixSeed(eventSeed, k * 16 + l);
                        voice.start = std::llround(beat * samplesPerBeat);
                        if (!visit(voice)) return;
                    }
                }
            }
        }
    }
}

using VoiceWalk = std::function<void(const std::function<bool(const Voice&)>&)>;

// Refuses work past the budget before any of it is done.
bool CheckBudget(Reader& reader, const std::string& path, const VoiceWalk& walk) {
    // A double, so the sum can pass the limit without overflow.
    double total = 0.0;
    walk([&total](const Voice& voice) {
        total += static_cast<double>(VoiceSamples(*voice.layer, voice.gate));
        // Stops the walk as soon as the limit is passed, so even counting stays short for a huge
        // description.
        return total <= maxVoiceSamples;
    });
    if (total > maxVoiceSamples) {
        reader.Fail(path, "too much to render: more than " + FormatNumber(maxVoiceSamples) +
                              " voice samples (fewer notes, layers or repeats, or shorter ones)");
        return false;
    }
    return true;
}

PcmBuffer Finish(const std::vector<double>& mix, double volume) {
    double peak = 0.0;
    for (double sample : mix) peak = std::max(peak, std::abs(sample));
    // The loudest sample lands exactly on the asked level: no clipping, and levels are set per file.
    const double gain = peak > 1e-12 ? volume / peak : 0.0;
    PcmBuffer pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = 1;
    pcm.samples.reserve(mix.size());
    for (double sample : mix) {
        // With a volume of 0.8 the peak becomes 26214. The range is kept symmetric, so -32768 does
        // not occur.
        const double scaled = std::clamp(std::round(sample * gain * 32767.0), -32767.0, 32767.0);
        pcm.samples.push_back(static_cast<int16_t>(scaled));
    }
    return pcm;
}

SynthResult Synthesize(const json& description) {
    Reader reader;
    // Comes first because the reads below look up fields, which makes sense only for an object.
    if (!description.is_object()) {
        reader.Fail("", "expected an object with \"kind\": \"effect\" or \"music\", got " + Describe(description));
        return {std::nullopt, reader.Error()};
    }
    // Index 1 is music. A missing or wrong kind gives 0, and the Ok check below catches that
    // before the effect path is taken.
    const bool isMusic = reader.Choice(description, "", "kind", {"effect", "music"}, std::nullopt) == 1;
    const auto seed = static_cast<uint64_t>(reader.Integer(description, "", "seed", {0.0, 4294967295.0, ""}, 0));
    // The level of the loudest sample in the result, not a factor on the layers: making all layers
    // louder by the same amount changes nothing.
    const double volume = reader.Number(description, "", "volume", {0.01, 1.0, "peak level"}, 0.8);
    if (!reader.Ok()) return {std::nullopt, reader.Error()};

    std::vector<double> mix;
    if (isMusic) {
        const Music music = ReadMusic(reader, description);
        // The walk is kept as a function so that the budget and the rendering go through the very
        // same voices. It borrows music and seed, both of which outlive it here.
        const VoiceWalk walk = [&](const auto& visit) { ForEachMusicVoice(music, seed, visit); };
        // The order matters: after a failed read the tracks may be half filled, so they must not
        // be walked.
        if (!reader.Ok() || !CheckBudget(reader, "/tracks", walk)) return {std::nullopt, reader.Error()};
        // The loop is exactly bars x beats long; tails past its end wrap to its start.
        const double beats = static_cast<double>(music.bars) * music.beatsPerBar;
        // 16 beats at 120 beats per minute make 8 s, or 352800 samples.
        mix.assign(static_cast<size_t>(std::llround(beats * 60.0 / music.tempo * sampleRate)), 0.0);
        walk([&mix](const Voice& voice) {
            RenderVoice(voice, mix, true);
            return true;
        });
    } else {
        const Effect effect = ReadEffect(reader, description);
        const VoiceWalk walk = [&](const auto& visit) { ForEachEffectVoice(effect, seed, visit); };
        if (!reader.Ok() || !CheckBudget(reader, "/layers", walk)) return {std::nullopt, reader.Error()};
        // A first walk finds the end of the voice that stops last, start offsets and repeats
        // included, so the buffer fits every voice of the second walk.
        int64_t end = 0;
        walk([&end](const Voice& voice) {
            end = std::max(end, voice.start + VoiceSamples(*voice.layer, voice.gate));
            return true;
        });
        const double seconds = static_cast<double>(end) / sampleRate;
        // Layers that are each within the limit can pass it through their start or repeats. The
        // margin leaves room for fades raised to the minimum and for rounding up. The test stands
        // before the buffer is set up, which bounds its size.
        if (seconds > maxEffectSeconds + 0.01) {
            reader.Fail("/layers", "the sound lasts " + FormatNumber(seconds) + " s; an effect may last at most 10 s");
            return {std::nullopt, reader.Error()};
        }
        mix.assign(static_cast<size_t>(end), 0.0);
        walk([&mix](const Voice& voice) {
            RenderVoice(voice, mix, false);
            return true;
        });
    }
    return {Finish(mix, volume), {}};
}

}  // namespace

SynthResult SynthesizeSound(const nlohmann::json& description) {
    // Callers get each failure derived from std::exception as a text in the result, with pcm left
    // empty. Nothing is logged here; SynthesizeSoundFile does that for files.
    try {
        return Synthesize(description);
    } catch (const std::exception& error) {
        // Every field is checked before it is used; this only guards against running out of memory.
        return {std::nullopt, std::string("/: could not synthesise: ") + error.what()};
    }
}

SynthResult SynthesizeSoundFile(const std::filesystem::path& file) {
    // Puts the file's name in front, logs the line and returns it as the result, so the log and
    // the caller see the same text.
    auto fail = [&file](const std::string& message) {
        SynthResult result{std::nullopt, file.string() + ": " + message};
        Log::Error(result.error);
        return result;
    };
    std::error_code code;
    // With an error code the call does not throw for a missing or unreadable file; code must be
    // checked before size means anything.
    const auto size = std::filesystem::file_size(file, code);
    if (code) return fail("cannot read the sound file (" + code.message() + ")");
    if (size > maxFileBytes) return fail("the sound file is " + std::to_string(size) + " bytes; at most 1 MiB");
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // Asks for exactly the size found above, so a file that has become shorter since, or that did
    // not open, fails here.
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return fail("cannot read the sound file");

    std::string why;
    const std::optional<json> description = ParseJson(text, why);  // comments allowed, for notes on the sound
    if (!description) return fail("not valid JSON: " + why);
    SynthResult result = SynthesizeSound(*description);
    // The fault so far holds only a path within the description; fail adds the file.
    if (!result.pcm) return fail(result.error);
    return result;
}

}  // namespace engine
