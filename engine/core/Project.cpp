/*
 * Turns project.json into checked settings and answers layer and scene lookups from them. Load
 * fetches the document; FromJson starts from Default, overwrites what the document mentions and
 * gives up at the first problem with an error that names the JSON path. Layers are read before the
 * collision matrix because the matrix is written in layer names. The static lookups of LayerMask
 * ask the project of the current Runtime, while a mask read from a file uses the project held by
 * its LoadContext.
 */
#include "engine/core/Project.h"

#include <cmath>
#include <limits>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Runtime.h"
#include "engine/core/LoadContext.h"

namespace engine {

Project Project::Default() {
    Project p;
    p.layers[0] = "Default";
    // All 32 bits of each row are set, so every pair of layers collides, unnamed layers included.
    p.collisionMask.fill(0xFFFFFFFFu);
    return p;
}

std::optional<Project> Project::Load(AssetDatabase& assets, std::string& error) {
    auto doc = assets.LoadJson("project.json", error);
    if (!doc) return std::nullopt;
    auto project = FromJson(*doc, error);
    // The file name is put in front here because FromJson reports paths inside the document, such
    // as "$.gravity[1]"; an error from LoadJson is passed on as it came.
    if (!project) error = "project.json: " + error;
    return project;
}

std::optional<Project> Project::FromJson(const nlohmann::json& doc, std::string& error) {
    Project p = Default();
    // The name is taken away while the file's own layers are read. Otherwise {"0": "Default"}
    // would find "Default" already in use and be refused as a duplicate. It is put back below if
    // the file leaves layer 0 unnamed.
    p.layers[0].clear();
    if (!doc.is_object()) {
        error = "expected an object";
        return std::nullopt;
    }
    // Unknown keys are refused before anything is read, so a misspelt setting is an error and does
    // not silently leave the default in force.
    for (const auto& [key, value] : doc.items()) {
        static const char* const known[] = {"scenes", "layers", "collisionMatrix", "gravity", "fixedTimestep",
                                            "velocityIterations", "positionIterations", "queriesHitTriggers"};
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) {
            error = "$." + ShownInput(key) + ": unknown setting";
            return std::nullopt;
        }
    }
    if (doc.contains("scenes")) {
        const auto& scenes = doc["scenes"];
        if (!scenes.is_array()) {
            error = "$.scenes: expected a list of {\"name\", \"file\"}";
            return std::nullopt;
        }
        for (size_t i = 0; i < scenes.size(); ++i) {
            const auto& s = scenes[i];
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
                !s["file"].is_string()) {
                error = "$.scenes[" + std::to_string(i) + "]: expected {\"name\": ..., \"file\": ...}";
                return std::nullopt;
            }
            const std::string name = s["name"].get<std::string>();
            // FindScene searches the entries accepted so far, so the later of two equal names is
            // the one reported.
            if (p.FindScene(name)) {
                error = "$.scenes[" + std::to_string(i) + "]: scene '" + ShownInput(name) + "' listed twice";
                return std::nullopt;
            }
            p.scenes.push_back({name, s["file"].get<std::string>()});
        }
    }
    if (doc.contains("layers")) {
        const auto& layers = doc["layers"];
        if (!layers.is_object()) {
            error = "$.layers: expected {\"number\": \"name\"}";
            return std::nullopt;
        }
        for (const auto& [key, value] : layers.items()) {
            int number = -1;
            try {
                size_t used = 0;
                number = std::stoi(key, &used);
                // stoi stops at the first character that is not a digit: "3a" gives 3 with one
                // character used out of two, and is refused. Text without a number, or a number
                // too large for int, throws and ends up as -1 too.
                if (used != key.size()) number = -1;
            } catch (...) {
                number = -1;
            }
            // An empty name is refused because an empty string in the table means that the layer
            // has no name.
            if (number < 0 || number >= kLayerCount || !value.is_string() || value.get<std::string>().empty()) {
                error = "$.layers." + ShownInput(key) + ": expected a layer number 0-31 with a non-empty name";
                return std::nullopt;
            }
            if (p.NameToLayer(value.get<std::string>()) >= 0) {
                error = "$.layers." + ShownInput(key) + ": layer name '" + ShownInput(value.get<std::string>()) + "' used twice";
                return std::nullopt;
            }
            p.layers[static_cast<size_t>(number)] = value.get<std::string>();
        }
    }
    // This has to come before the collision matrix, which may refer to "Default" by name.
    if (p.layers[0].empty()) p.layers[0] = "Default";
    if (doc.contains("collisionMatrix")) {
        // A listed layer collides only with the layers listed for it; a pair collides when neither side forbids it.
        const auto& matrix = doc["collisionMatrix"];
        if (!matrix.is_object()) {
            error = "$.collisionMatrix: expected {\"layer\": [\"layer\", ...]}";
            return std::nullopt;
        }
        std::array<std::uint32_t, kLayerCount> allowed;
        // A layer without a row of its own forbids nothing, so the other layer's row decides the
        // pair.
        allowed.fill(0xFFFFFFFFu);
        for (const auto& [key, value] : matrix.items()) {
            const int row = p.NameToLayer(key);
            if (row < 0 || !value.is_array()) {
                error = "$.collisionMatrix." + ShownInput(key) + ": unknown layer or not a list";
                return std::nullopt;
            }
            std::uint32_t mask = 0;
            for (const auto& other : value) {
                const int col = other.is_string() ? p.NameToLayer(other.get<std::string>()) : -1;
                if (col < 0) {
                    error = "$.collisionMatrix." + ShownInput(key) + ": unknown layer " + ShownInput(other.dump());
                    return std::nullopt;
                }
                // With Player as layer 1 and Enemy as layer 2, {"Player": ["Enemy"]} gives row 1
                // the mask 1 << 2 = 4. Player then collides with Enemy, but not with layer 0 or
                // with itself, as bits 0 and 1 are clear. An empty list gives 0, which collides
                // with nothing.
                mask |= 1u << col;
            }
            allowed[static_cast<size_t>(row)] = mask;
        }
        for (int i = 0; i < kLayerCount; ++i)
            for (int j = 0; j < kLayerCount; ++j) {
                // The test is symmetric, so visiting both (i, j) and (j, i) writes the same answer
                // twice.
                const bool collide = ((allowed[static_cast<size_t>(i)] >> j) & 1u) && ((allowed[static_cast<size_t>(j)] >> i) & 1u);
                p.SetLayersCollide(i, j, collide);
            }
    }
    // Every number through the one checked reader: out of range is an error, never a wrap.
    auto readNumber = [&](const char* key, double lo, double hi, float& out) -> bool {
        // An absent key is a success that leaves the default in place.
        if (!doc.contains(key)) return true;
        double value = 0;
        if (std::string why = CheckNumber(doc[key], lo, hi, value); !why.empty()) {
            error = "$." + std::string(key) + ": " + why;
            return false;
        }
        // Narrowed only after the range check has passed; on failure the setting keeps its earlier
        // value.
        out = static_cast<float>(value);
        return true;
    };
    auto readInteger = [&](const char* key, long long lo, long long hi, int& out) -> bool {
        if (!doc.contains(key)) return true;
        long long value = 0;
        if (std::string why = CheckInteger(doc[key], lo, hi, value); !why.empty()) {
            error = "$." + std::string(key) + ": " + why;
            return false;
        }
        out = static_cast<int>(value);
        return true;
    };
    if (!readNumber("fixedTimestep", 0.001, 0.1, p.fixedTimestep)) return std::nullopt;
    if (!readInteger("velocityIterations", 1, 100, p.velocityIterations)) return std::nullopt;
    if (!readInteger("positionIterations", 1, 100, p.positionIterations)) return std::nullopt;
    if (doc.contains("gravity")) {
        const auto& g = doc["gravity"];
        if (!g.is_array() || g.size() != 2) {
            error = "$.gravity: expected [x, y]";
            return std::nullopt;
        }
        // Both components are checked as doubles before gravity is assigned, so one bad component
        // does not leave a half-changed vector.
        double xy[2] = {0, 0};
        for (size_t i = 0; i < 2; ++i)
            if (std::string why = CheckNumber(g[i], -kMaxGravity, kMaxGravity, xy[i]); !why.empty()) {
                error = "$.gravity[" + std::to_string(i) + "]: " + why;
                return std::nullopt;
            }
        p.gravity = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
    }
    if (doc.contains("queriesHitTriggers")) {
        if (!doc["queriesHitTriggers"].is_boolean()) {
            error = "$.queriesHitTriggers: expected true or false";
            return std::nullopt;
        }
        p.queriesHitTriggers = doc["queriesHitTriggers"].get<bool>();
    }
    return p;
}

int Project::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layers[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Project::LayerToName(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return {};
    return layers[static_cast<size_t>(layer)];
}

bool Project::LayersCollide(int a, int b) const {
    // The range check also guards the shift below, which is undefined for a negative count or one
    // of 32 and more.
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (collisionMask[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes the bit in both rows to keep the matrix symmetric, since LayersCollide looks at the row
// of its first argument alone. Numbers outside 0 to 31 are ignored.
void Project::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    auto set = [collide](std::uint32_t& row, int bit) {
        if (collide) row |= 1u << bit;
        else row &= ~(1u << bit);
    };
    set(collisionMask[static_cast<size_t>(a)], b);
    set(collisionMask[static_cast<size_t>(b)], a);
}

// The pointer leads into the scenes vector and is good until that vector changes. Null means no
// scene has the name.
const SceneEntry* Project::FindScene(std::string_view name) const {
    for (const auto& s : scenes)
        if (s.name == name) return &s;
    return nullptr;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Without a current Runtime no name is known, and the answer is the same as for an unknown
    // layer.
    return Runtime::HasCurrent() ? Runtime::Current().project().NameToLayer(name) : -1;
}

std::string LayerMask::LayerToName(int layer) {
    return Runtime::HasCurrent() ? Runtime::Current().project().LayerToName(layer) : std::string();
}

// Names that match no layer are skipped without a message, so a misspelt one just leaves its bit
// clear. Layers 1 and 3 give 2 + 8 = 10; layer 31 sets the sign bit and makes the mask negative.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

bool FieldIO<LayerMask>::Read(const Json& v, LayerMask& out, LoadContext& ctx) {
    if (v.is_number()) {
        // -1 is every layer; anything past 32 bits is not a mask.
        long long mask = 0;
        if (std::string why = CheckInteger(v, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max(), mask);
            !why.empty()) {
            ctx.Error("layer mask: " + why);
            return false;
        }
        out.value = static_cast<int>(mask);
        return true;
    }
    if (!v.is_array()) {
        ctx.Error("expected a list of layer names, found " + JsonTypeName(v));
        return false;
    }
    // An empty list is valid and means no layers. After a failure the mask holds the layers read
    // before the bad one.
    out.value = 0;
    for (const auto& name : v) {
        // Anything but a string, or any name when the context has no project, counts as an unknown
        // layer. Unlike GetMask, this is an error.
        const int layer = name.is_string() && ctx.project ? ctx.project->NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) {
            ctx.Error("unknown layer " + name.dump());
            return false;
        }
        out.value |= 1 << layer;
    }
    return true;
}

}  // namespace engine
