#pragma once

#include <any>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflection.h"

namespace engine {

class AssetDatabase;
class Sprite;

// What a property track writes. Transform tracks move the animator's object (or a descendant
// named by the track's path); colour goes to the animator's sprite.
enum class AnimatedProperty { LocalPosition, LocalScale, LocalRotation, Color };

struct AnimationKey {
    float time = 0.0f;
    std::array<float, 4> value{};  // x, y / degrees / r, g, b, a
};

struct AnimationTrack {
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string path;                // "" the animator's object, "Body/Arm" a descendant
    std::vector<AnimationKey> keys;  // at least one, times rising

    // Linear between keys, held before the first and after the last.
    std::array<float, 4> Sample(float time) const;
};

// A method an event may reach, with its fixed argument already parsed for that method.
struct AnimationEventReceiver {
    const MethodInfo* method = nullptr;
    std::any arg;  // empty for methods without a parameter
};

struct AnimationEvent {
    float time = 0.0f;
    std::string method;
    // Every reflected method of that name whose parameter fits the event's argument.
    std::vector<AnimationEventReceiver> receivers;
};

// Sprite frames at a frame rate, property tracks and events along one timeline.
class AnimationClip final : public Asset {
public:
    float frameRate = 12.0f;
    std::vector<Sprite*> frames;        // one per 1/frameRate seconds
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time
    // Seconds: the "length" of the file, else the end of the last frame, key or event.
    float length = 0.0f;

    // The frame shown at a time inside the clip (0..length); -1 without frames.
    int FrameAt(float time) const;

    // Reads a clip object ({"frameRate", "frames", "length", "tracks", "events"}).
    static std::unique_ptr<AnimationClip> Read(const Json& v, LoadContext& ctx);
    // Reads a clip file (assets/anim/*.json) through the database; errors name that file.
    static std::unique_ptr<AnimationClip> Parse(AssetDatabase& db, const Json& doc, std::string_view file,
                                                std::vector<LoadError>& errors);
};

}  // namespace engine
