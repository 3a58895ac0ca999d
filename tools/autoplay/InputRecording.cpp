/*
 * Turns recordings into JSON lines and back, checking everything on the way in. Load reads a file
 * and hands its text to Parse, which splits it into lines, checks the header, then takes events
 * until the end line. The helpers return false with a reason, and each caller adds its own
 * context: Parse the line number, Load the path. Saving goes the other way through HeaderLine,
 * EventLine and EndLine, so the keys written there and the keys read in ParseHeader and ParseEvent
 * have to change together.
 */
#include "tools/autoplay/InputRecording.h"

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/platform/OutputFile.h"

namespace tools {
namespace {

using Json = nlohmann::json;
using engine::InputEventKind;

// Serves both directions, KindName and KindFromName. A kind without an entry here would be written
// as "?", which KindFromName does not know, so the file would no longer parse.
constexpr std::array<std::pair<InputEventKind, std::string_view>, 7> kKindNames{{
    {InputEventKind::PointerDown, "pointerDown"},
    {InputEventKind::PointerUp, "pointerUp"},
    {InputEventKind::PointerMove, "pointerMove"},
    {InputEventKind::KeyDown, "keyDown"},
    {InputEventKind::KeyUp, "keyUp"},
    {InputEventKind::ButtonDown, "buttonDown"},
    {InputEventKind::ButtonUp, "buttonUp"},
}};

bool IsKey(InputEventKind kind) { return kind == InputEventKind::KeyDown || kind == InputEventKind::KeyUp; }
bool IsButton(InputEventKind kind) { return kind == InputEventKind::ButtonDown || kind == InputEventKind::ButtonUp; }

// Leaves out untouched on failure. The parser stores non-negative integers as unsigned, so
// 9223372036854775808 arrives as a valid uint64 and would turn negative in the conversion; the
// range test refuses it first. A number written as 1.0 is a float and is refused too.
bool ReadInt64(const Json& doc, const char* key, std::int64_t& out) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
    out = it->get<std::int64_t>();
    return true;
}

// Reads 64 bits first so that a value outside int is refused instead of cut down: 4294967297 would
// otherwise become 1.
bool ReadInt(const Json& doc, const char* key, int& out) {
    std::int64_t wide = 0;
    if (!ReadInt64(doc, key, wide) || wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(wide);
    return true;
}

// Accepts integers as well as decimals. The range is checked before the cast because converting a
// double beyond float's range is undefined; 1e39 is refused here.
bool ReadFloat(const Json& doc, const char* key, float& out) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number()) return false;
    const double value = it->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool ReadString(const Json& doc, const char* key, std::string& out) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Splits on '\n', dropping a '\r' before it (files edited on Windows).
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The <= lets the text after the last newline count as a line, even when it is empty: "a\n"
    // gives "a" and "", and empty text gives one empty line. When no newline is left, end is the
    // text's size, so start moves one past it and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Names come from the command line and SDL: never let a stray byte throw.
std::string Dump(const Json& doc) { return doc.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool Blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The order of the checks decides which message the user gets. The format name comes first, so a
// foreign file is called that, and the version comes before the remaining fields, so a newer
// recording is reported as newer even if its other fields have changed.
bool ParseHeader(const Json& doc, RecordingHeader& header, std::string& error) {
    std::string format;
    if (!doc.is_object() || !ReadString(doc, "format", format) || format != InputRecording::kFormatName) {
        error = std::string("not an input recording: the first line has no \"format\": \"") +
                InputRecording::kFormatName + "\"";
        return false;
    }
    if (!ReadInt(doc, "version", header.formatVersion)) {
        error = "line 1: the header needs an integer \"version\"";
        return false;
    }
    if (header.formatVersion > InputRecording::kFormatVersion) {
        error = "line 1: written by a newer build (format version " + std::to_string(header.formatVersion) +
                "; this build reads up to " + std::to_string(InputRecording::kFormatVersion) + ")";
        return false;
    }
    if (header.formatVersion < 1) {
        error = "line 1: unknown format version " + std::to_string(header.formatVersion);
        return false;
    }
    if (!ReadString(doc, "game", header.gameVersion)) {
        error = "line 1: the header needs the game version as a string \"game\"";
        return false;
    }
    const auto seed = doc.find("seed");
    // ReadInt64 will not do here, as a seed may use the full uint64 range. Parsed non-negative
    // integers are stored as unsigned, so 18446744073709551615 passes while -1 and 1.5 do not.
    if (seed == doc.end() || !seed->is_number_unsigned()) {
        error = "line 1: the header needs a non-negative integer \"seed\"";
        return false;
    }
    header.seed = seed->get<std::uint64_t>();
    if (!ReadString(doc, "scene", header.scene) || header.scene.empty()) {
        error = "line 1: the header needs the scene's name as a string \"scene\"";
        return false;
    }
    const auto window = doc.find("window");
    // The tests rely on short-circuiting: the size is known to be 2 before the elements are
    // indexed, and both are known to be integers before they are read. Each side must be 1 to
    // 65535, so the reads as int below cannot overflow.
    if (window == doc.end() || !window->is_array() || window->size() != 2 || !(*window)[0].is_number_integer() ||
        !(*window)[1].is_number_integer() || (*window)[0].get<std::int64_t>() <= 0 ||
        (*window)[1].get<std::int64_t>() <= 0 || (*window)[0].get<std::int64_t>() > 65535 ||
        (*window)[1].get<std::int64_t>() > 65535) {
        error = "line 1: the header needs the output size as \"window\": [width, height] in pixels";
        return false;
    }
    header.width = (*window)[0].get<int>();
    header.height = (*window)[1].get<int>();
    return true;
}

// The reason carries no line number; Parse puts it in front. Pointer events need "id", "x" and
// "y", button events "id" and "key", key events only "key".
bool ParseEvent(const Json& doc, RecordedEvent& out, std::string& error) {
    if (!ReadInt64(doc, "frame", out.frame) || out.frame < 0) {
        error = "needs a frame number \"frame\" (an integer from 0)";
        return false;
    }
    std::string kindName;
    if (!ReadString(doc, "kind", kindName)) {
        error = "needs the event kind as a string \"kind\"";
        return false;
    }
    const auto kind = InputRecording::KindFromName(kindName);
    if (!kind) {
        error = "unknown event kind '" + kindName + "'";
        return false;
    }
    // Clears the event first, so the fields this kind does not read hold their defaults.
    out.event = {};
    out.event.kind = *kind;
    if (out.event.IsPointer()) {
        if (!ReadInt(doc, "id", out.event.id)) {
            error = kindName + " needs the pointer as an integer \"id\"";
            return false;
        }
        if (!ReadFloat(doc, "x", out.event.position.x) || !ReadFloat(doc, "y", out.event.position.y)) {
            error = kindName + " needs its position in pixels as numbers \"x\" and \"y\"";
            return false;
        }
        return true;
    }
    // A button that passes goes on to the check below, since its name is stored under "key" just
    // as a key's is.
    if (IsButton(*kind) && !ReadInt(doc, "id", out.event.id)) {
        error = kindName + " needs the controller as an integer \"id\"";
        return false;
    }
    if (!ReadString(doc, "key", out.event.key) || out.event.key.empty()) {
        error = kindName + (IsKey(*kind) ? " needs the key's name as a string \"key\""
                                         : " needs the button's name as a string \"key\"");
        return false;
    }
    return true;
}

}  // namespace

std::string_view InputRecording::KindName(engine::InputEventKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "?";
}

std::optional<engine::InputEventKind> InputRecording::KindFromName(std::string_view name) {
    for (const auto& [k, n] : kKindNames)
        if (n == name) return k;
    return std::nullopt;
}

std::optional<InputRecording> InputRecording::Parse(std::string_view text, std::string& error) {
    const std::vector<std::string_view> lines = Lines(text);
    std::size_t first = 0;
    while (first < lines.size() && Blank(lines[first])) ++first;
    if (first == lines.size()) {
        error = "the file is empty";
        return std::nullopt;
    }
    // Blank lines are skipped further down but not before the header, so the header is known to be
    // lines[0].
    if (first > 0) {
        error = "line 1: the header must be the first line";
        return std::nullopt;
    }

    InputRecording recording;
    // The last argument turns exceptions off: bad JSON gives a discarded value, which has to be
    // tested before use.
    const Json header = Json::parse(lines[0].begin(), lines[0].end(), nullptr, false);
    if (header.is_discarded()) {
        error = "not an input recording: the first line is not JSON";
        return std::nullopt;
    }
    if (!ParseHeader(header, recording.header, error)) return std::nullopt;

    // ParseEvent refuses negative frames, so starting from 0 lets any first event pass the order
    // check.
    std::int64_t lastFrame = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (Blank(lines[i])) continue;
        // Counts from 1 and includes blank lines, so the number matches what an editor shows.
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        // Blank lines were skipped above, so the newline that closes the end line does not trip
        // this.
        if (recording.endFrame) {
            error = where + "nothing may follow the end line";
            return std::nullopt;
        }
        const Json doc = Json::parse(lines[i].begin(), lines[i].end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            error = where + "not a JSON object";
            return std::nullopt;
        }
        // The presence of "end" alone makes this an end line; any other keys on it are ignored.
        if (doc.contains("end")) {
            std::int64_t end = 0;
            if (!ReadInt64(doc, "end", end) || end < 0) {
                error = where + "the end line needs the number of frames as an integer \"end\"";
                return std::nullopt;
            }
            // The end line holds a count, not a frame index, so it may be one more than kMaxFrame:
            // frames 0 to 2147483647 make 2147483648 frames.
            if (end > kMaxFrame + 1) {
                error = where + "the run ends after " + std::to_string(end) + " frames, past the most a recording may hold (" +
                        std::to_string(kMaxFrame + 1) + ")";
                return std::nullopt;
            }
            // An event at frame 10 needs a run of at least 11 frames. Without events even an end
            // of 0 is accepted.
            if (!recording.events.empty() && end <= lastFrame) {
                error = where + "the run ends after " + std::to_string(end) + " frames, before its event at frame " +
                        std::to_string(lastFrame);
                return std::nullopt;
            }
            recording.endFrame = end;
            continue;
        }
        RecordedEvent event;
        std::string why;
        if (!ParseEvent(doc, event, why)) {
            error = where + why;
            return std::nullopt;
        }
        if (event.frame > kMaxFrame) {
            error = where + "frame " + std::to_string(event.frame) + " is past the last frame a recording may hold (" +
                    std::to_string(kMaxFrame) + ")";
            return std::nullopt;
        }
        // Equal frames are fine: several events handled in one frame keep their order in the file.
        if (event.frame < lastFrame) {
            error = where + "frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(lastFrame) +
                    "; frames must not go backwards";
            return std::nullopt;
        }
        lastFrame = event.frame;
        recording.events.push_back(std::move(event));
    }
    // With no end line endFrame stays unset, which is how a run that was cut short reads back.
    return recording;
}

std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // The error_code overload keeps a file system error from throwing; a directory is turned away
    // here as well.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path.string() + ": no such file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on text, not on in, so it gets past the check below and
    // Parse reports it as empty.
    text << in.rdbuf();
    if (in.bad()) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::string why;
    auto recording = Parse(text.str(), why);
    if (!recording) error = path.string() + ": " + why;
    return recording;
}

// Json sorts its keys by name, so the line does not follow the order of these assignments. Reading
// looks keys up by name and does not depend on it.
std::string InputRecording::HeaderLine(const RecordingHeader& header) {
    Json doc = Json::object();
    doc["format"] = kFormatName;
    doc["version"] = header.formatVersion;
    doc["game"] = header.gameVersion;
    doc["seed"] = header.seed;
    doc["scene"] = header.scene;
    // A braced list whose elements are not key and value pairs becomes a JSON array, the shape
    // ParseHeader expects.
    doc["window"] = {header.width, header.height};
    return Dump(doc);
}

std::string InputRecording::EventLine(const RecordedEvent& recorded) {
    const engine::InputEvent& e = recorded.event;
    Json doc = Json::object();
    doc["frame"] = recorded.frame;
    doc["kind"] = KindName(e.kind);
    if (e.IsPointer()) {
        doc["id"] = e.id;
        // Floats widen to doubles exactly and print so that they read back to the same float.
        doc["x"] = e.position.x;
        doc["y"] = e.position.y;
    } else {
        // Mirrors ParseEvent: only buttons carry a controller id beside the name.
        if (IsButton(e.kind)) doc["id"] = e.id;
        doc["key"] = e.key;
    }
    return Dump(doc);
}

// The inner braces are a string and a value, so this builds an object: 120 frames give
// {"end":120}.
std::string InputRecording::EndLine(std::int64_t frames) { return Dump(Json{{"end", frames}}); }

std::string InputRecording::ToText() const {
    std::string text = HeaderLine(header) + "\n";
    for (const RecordedEvent& e : events) text += EventLine(e) + "\n";
    if (endFrame) text += EndLine(*endFrame) + "\n";
    return text;
}

bool InputRecording::Save(const std::filesystem::path& path, std::string& error) const {
    return engine::OutputFile::Write(path, ToText(), error);
}

}  // namespace tools
