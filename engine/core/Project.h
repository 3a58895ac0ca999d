#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class AssetDatabase;

struct SceneEntry {
    std::string name;
    std::string file;  // relative to assets/
};

// assets/project.json: the scene list, the layer table and collision matrix, physics settings.
class Project {
public:
    static constexpr int kLayerCount = 32;
    // Each component of gravity, in units per second squared.
    static constexpr double kMaxGravity = 1000.0;

    // Reads and checks assets/project.json; nullopt and an error naming the problem otherwise.
    static std::optional<Project> Load(AssetDatabase& assets, std::string& error);
    static std::optional<Project> FromJson(const nlohmann::json& doc, std::string& error);
    // Layer 0 "Default", everything colliding, no scenes: for tests that build scenes in code.
    static Project Default();

    std::vector<SceneEntry> scenes;  // the first one runs first
    std::array<std::string, kLayerCount> layers{};
    std::array<std::uint32_t, kLayerCount> collisionMask{};  // bit j of row i: layers i and j collide
    Vector2 gravity{0.0f, -9.81f};
    float fixedTimestep = 0.02f;
    int velocityIterations = 8;
    int positionIterations = 3;
    bool queriesHitTriggers = true;

    // 0 to 31, or -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    std::string LayerToName(int layer) const;
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    const SceneEntry* FindScene(std::string_view name) const;
};

// A set of layers, one bit per layer. In files: a list of layer names, or an integer.
struct LayerMask {
    int value = 0;

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1) != 0; }
    // Layer lookups against the running project.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
};

// In files: ["Enemy", "Floor"] or a plain integer mask.
template <>
struct FieldIO<LayerMask> {
    static constexpr const char* name = "layer mask";
    static bool Read(const Json& v, LayerMask& out, LoadContext& ctx);
};

}  // namespace engine
