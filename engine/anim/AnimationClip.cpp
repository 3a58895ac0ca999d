/*
 * Turns the JSON of a clip into an AnimationClip and answers which frame and which property values
 * belong to a time. A load runs from LoadClipFile through Parse to Read, which hands frames,
 * tracks and events to their own readers. Those readers go on after many mistakes and gather
 * errors in the shared LoadContext, so one load can report several problems, and Read gives up the
 * whole clip if errors were added. The checks made here, such as rising key times, are what Sample
 * and the animator's playback later rely on without testing again.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationFileReader.h"
#include "engine/core/AssetDatabase.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

struct PropertyName {
    const char* name;
    AnimatedProperty property;
};
// The names a track's "property" may hold. A new row also needs a case in ReadKeyValue, its name
// in the error text of ReadTrack, and a case in Animator::ApplyPose to have an effect.
constexpr PropertyName kProperties[] = {{"localPosition", AnimatedProperty::LocalPosition},
                                        {"localScale", AnimatedProperty::LocalScale},
                                        {"localRotation", AnimatedProperty::LocalRotation},
                                        {"color", AnimatedProperty::Color}};

// Packs a value of each kind into the four floats of a key, so Sample can blend all properties
// with the same loop. Slots a property does not use are 0: a rotation of 90 becomes {90, 0, 0, 0}.
// out is written only after a successful read.
bool ReadKeyValue(const Json& v, AnimatedProperty property, std::array<float, 4>& out, LoadContext& ctx) {
    switch (property) {
        case AnimatedProperty::LocalPosition:
        case AnimatedProperty::LocalScale: {
            Vector2 value;
            if (!FieldIO<Vector2>::Read(v, value, ctx)) return false;
            out = {value.x, value.y, 0.0f, 0.0f};
            return true;
        }
        case AnimatedProperty::LocalRotation: {
            float degrees = 0.0f;
            if (!FieldIO<float>::Read(v, degrees, ctx)) return false;
            out = {degrees, 0.0f, 0.0f, 0.0f};
            return true;
        }
        case AnimatedProperty::Color: {
            Color color;
            if (!FieldIO<Color>::Read(v, color, ctx)) return false;
            out = {color.r, color.g, color.b, color.a};
            return true;
        }
    }
    return false;
}

// Needs track.property set beforehand, since it decides how each value is parsed. Good keys are
// appended even when others fail, but the result is then false and Read drops the track.
bool ReadKeys(const Json& v, AnimationTrack& track, LoadContext& ctx) {
    LoadContext::Enter at(ctx, "keys");
    if (!v.is_array() || v.empty()) {
        ctx.Error("expected a list of at least one key {\"time\", \"value\"}, found " + JsonTypeName(v));
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        LoadContext::Enter item(ctx, i);
        const Json& k = v[i];
        if (!AnimationFileReader::CheckObject(k, {"time", "value"}, "a key", ctx)) {
            ok = false;
            continue;
        }
        AnimationKey key;
        bool keyOk = AnimationFileReader::ReadNonNegative(k, "time", key.time, true, false, ctx);
        if (!k.contains("value")) {
            ctx.Error("missing \"value\"");
            keyOk = false;
        } else {
            LoadContext::Enter value(ctx, "value");
            keyOk = ReadKeyValue(k["value"], track.property, key.value, ctx) && keyOk;
        }
        // Times must rise strictly, because Sample divides by the gap between two neighbours. With
        // times 0, 0.5, 0.5 the third key is refused. The comparison is with the last accepted
        // key, so a rejected one does not count.
        if (keyOk && !track.keys.empty() && key.time <= track.keys.back().time) {
            LoadContext::Enter time(ctx, "time");
            ctx.Error("key times must rise: " + std::to_string(key.time) + " is not after " +
                      std::to_string(track.keys.back().time));
            keyOk = false;
        }
        if (keyOk) track.keys.push_back(key);
        ok = keyOk && ok;
    }
    return ok;
}

// Resolves the property first, because both the path rule and the parsing of the keys depend on
// it. A false result may leave track half filled, so the caller must not keep it.
bool ReadTrack(const Json& v, AnimationTrack& track, LoadContext& ctx) {
    if (!AnimationFileReader::CheckObject(v, {"property", "path", "keys"}, "a track", ctx)) return false;
    std::string name;
    if (!AnimationFileReader::ReadRequired(v, "property", name, ctx)) return false;
    const PropertyName* found = nullptr;
    for (const PropertyName& p : kProperties)
        if (name == p.name) found = &p;
    if (!found) {
        LoadContext::Enter at(ctx, "property");
        ctx.Error("unknown property '" + name + "' (one of: localPosition, localScale, localRotation, color)");
        return false;
    }
    track.property = found->property;
    if (!AnimationFileReader::ReadOptional(v, "path", track.path, ctx)) return false;
    // Tests for the key rather than for an empty string: leaving the path out means the animator's
    // own object, while writing "" is an error. "/Body" and "Body/" are refused too, "Body/Arm"
    // passes.
    if (v.contains("path")) {
        LoadContext::Enter at(ctx, "path");
        if (track.property == AnimatedProperty::Color) {
            ctx.Error("a colour track takes no path: colour goes to the animator's sprite");
            return false;
        }
        if (track.path.empty() || track.path.front() == '/' || track.path.back() == '/') {
            ctx.Error("expected a path of child names like \"Body/Arm\"");
            return false;
        }
    }
    if (!v.contains("keys")) {
        ctx.Error("missing \"keys\"");
        return false;
    }
    return ReadKeys(v["keys"], track, ctx);
}

// Every component type that has the method, and whether the argument fits each.
void ResolveReceivers(AnimationEvent& event, const Json* arg, LoadContext& ctx) {
    std::vector<const TypeInfo*> types = Registry::Get().AllTypes();
    // Sorting by name makes the order of receivers, and the mismatch that gets reported,
    // independent of the registry's order.
    std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    std::vector<const MethodInfo*> seen;
    std::string mismatch;
    for (const TypeInfo* type : types) {
        if (!type->isComponent) continue;
        const MethodInfo* method = type->FindMethod(event.method);
        // If several types give the same MethodInfo, it is tried once. FireEvent matches receivers
        // by this pointer, so one entry serves them all.
        if (!method || std::find(seen.begin(), seen.end(), method) != seen.end()) continue;
        seen.push_back(method);
        if (!arg) {
            if (!method->HasParam()) event.receivers.push_back({method, {}});
            else if (mismatch.empty())
                mismatch = type->name + "." + event.method + " takes a " + method->paramTypeName + ": give \"arg\"";
            continue;
        }
        if (!method->HasParam()) {
            if (mismatch.empty()) mismatch = type->name + "." + event.method + " takes no argument";
            continue;
        }
        // Parses into a separate context, because a misfit here is no error as long as another
        // type's method takes the argument. If one Hit accepts it and another refuses, the event
        // loads with the first alone. Only the first misfit is kept, for the case that nothing
        // fits.
        LoadContext scratch(ctx.assets);
        std::any value;
        if (method->parseArg && method->parseArg(*arg, value, scratch)) {
            event.receivers.push_back({method, std::move(value)});
        } else if (mismatch.empty()) {
            mismatch = "argument does not fit " + type->name + "." + event.method + " (" + method->paramTypeName +
                       ")" + (scratch.errors.empty() ? "" : ": " + scratch.errors.front().message);
        }
    }
    if (seen.empty()) {
        LoadContext::Enter at(ctx, "method");
        ctx.Error("no behaviour has a method '" + event.method + "'");
    } else if (event.receivers.empty()) {
        LoadContext::Enter at(ctx, arg ? "arg" : "method");
        ctx.Error(mismatch);
    }
}

bool ReadEvent(const Json& v, AnimationEvent& event, LoadContext& ctx) {
    if (!AnimationFileReader::CheckObject(v, {"time", "method", "arg"}, "an event", ctx)) return false;
    // A bad time is remembered rather than returned at once, so that problems with the method are
    // reported in the same pass.
    bool ok = AnimationFileReader::ReadNonNegative(v, "time", event.time, true, false, ctx);
    if (!AnimationFileReader::ReadRequired(v, "method", event.method, ctx)) return false;
    if (event.method.empty()) {
        LoadContext::Enter at(ctx, "method");
        ctx.Error("expected a method name");
        return false;
    }
    const size_t before = ctx.errors.size();
    ResolveReceivers(event, v.contains("arg") ? &v["arg"] : nullptr, ctx);
    return ok && ctx.errors.size() == before;
}

bool ReadFrames(const Json& v, AnimationClip& clip, LoadContext& ctx) {
    LoadContext::Enter at(ctx, "frames");
    if (!v.is_array() || v.empty()) {
        ctx.Error("expected a list of at least one sprite path, found " + JsonTypeName(v));
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        LoadContext::Enter item(ctx, i);
        Object* asset = nullptr;
        if (v[i].is_null()) ctx.Error("expected an asset path, found null");
        else LoadAssetForField(v[i], typeid(Sprite), asset, ctx);
        // asset stays null if nothing was written to it, and dynamic_cast gives null for that as
        // well as for an asset of another type, so one test covers both.
        auto* sprite = dynamic_cast<Sprite*>(asset);
        if (!sprite) {
            ok = false;
            continue;
        }
        clip.frames.push_back(sprite);
    }
    return ok;
}

}  // namespace

// Finds the first key after time with a binary search and blends from the one before it. The early
// returns guarantee that both neighbours exist. Each slot is blended as a plain number: halfway
// from a rotation of 350 to 10 the result is 180, not 0.
std::array<float, 4> AnimationTrack::Sample(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float f = (time - a.time) / (b.time - a.time);
    std::array<float, 4> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return out;
}

int AnimationClip::FrameAt(float time) const {
    if (frames.empty()) return -1;
    // A hair of slack so that time k/frameRate, summed from frame steps, shows frame k.
    const float at = std::floor(time * frameRate + 1e-4f);
    const int last = static_cast<int>(frames.size()) - 1;
    // Written as a negated test so that NaN gives frame 0 as well. The upper bound is compared as
    // float before the cast, since converting a float too large for int is undefined.
    if (!(at > 0.0f)) return 0;
    return at >= static_cast<float>(last) ? last : static_cast<int>(at);
}

std::unique_ptr<AnimationClip> AnimationClip::Read(const Json& v, LoadContext& ctx) {
    // ctx may already hold errors from its caller, so success is judged by growth, not by an empty
    // list.
    const size_t before = ctx.errors.size();
    if (!AnimationFileReader::CheckObject(v, {"frameRate", "frames", "length", "tracks", "events"}, "a clip", ctx))
        return nullptr;
    auto clip = std::make_unique<AnimationClip>();
    // A refused rate leaves the default of 12 in place, so the division below is never by zero.
    AnimationFileReader::ReadNonNegative(v, "frameRate", clip->frameRate, false, true, ctx);
    float fixedLength = 0.0f;
    const bool hasLength = v.contains("length");
    AnimationFileReader::ReadNonNegative(v, "length", fixedLength, false, true, ctx);
    if (v.contains("frames")) ReadFrames(v["frames"], *clip, ctx);

    // The implied end moves out to the latest key or event: 6 frames at 12 per second give 0.5,
    // and a key at 0.8 moves it to 0.8. A given length is a limit for keys and events instead;
    // frames are not measured against it.
    float end = clip->frames.empty() ? 0.0f : static_cast<float>(clip->frames.size()) / clip->frameRate;
    const auto checkTime = [&](float time) {
        if (hasLength && time > fixedLength) {
            ctx.Error("time " + std::to_string(time) + " is past the clip's length " + std::to_string(fixedLength));
            return;
        }
        end = std::max(end, time);
    };

    if (v.contains("tracks")) {
        LoadContext::Enter at(ctx, "tracks");
        const Json& list = v["tracks"];
        if (!list.is_array()) {
            ctx.Error("expected a list of tracks, found " + JsonTypeName(list));
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Enter item(ctx, i);
                AnimationTrack track;
                if (!ReadTrack(list[i], track, ctx)) continue;
                const bool twice = std::any_of(clip->tracks.begin(), clip->tracks.end(), [&](const AnimationTrack& t) {
                    return t.property == track.property && t.path == track.path;
                });
                if (twice) {
                    ctx.Error("a second track for the same property and path");
                    continue;
                }
                for (size_t k = 0; k < track.keys.size(); ++k) {
                    LoadContext::Enter key(ctx, "keys");
                    LoadContext::Enter index(ctx, k);
                    checkTime(track.keys[k].time);
                }
                clip->tracks.push_back(std::move(track));
            }
        }
    }

    if (v.contains("events")) {
        LoadContext::Enter at(ctx, "events");
        const Json& list = v["events"];
        if (!list.is_array()) {
            ctx.Error("expected a list of events, found " + JsonTypeName(list));
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Enter item(ctx, i);
                AnimationEvent event;
                if (!ReadEvent(list[i], event, ctx)) continue;
                checkTime(event.time);
                clip->events.push_back(std::move(event));
            }
            // Stable, so events with equal times keep the order of the file, and
            // Animator::FireEvents calls them in that order.
            std::stable_sort(clip->events.begin(), clip->events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
    }

    clip->length = hasLength ? fixedLength : end;
    if (ctx.errors.size() != before) return nullptr;
    return clip;
}

std::unique_ptr<AnimationClip> AnimationClip::Parse(AssetDatabase& db, const Json& doc, std::string_view file,
                                                    std::vector<LoadError>& errors) {
    LoadContext ctx(db);
    ctx.file = std::string(file);
    auto clip = Read(doc, ctx);
    errors = std::move(ctx.errors);
    return clip;
}

namespace {

std::unique_ptr<Asset> LoadClipFile(AssetDatabase& db, const std::filesystem::path&, std::string_view relative,
                                    std::string& error) {
    if (!AnimationFileReader::IsAnimationPath(relative)) {
        error = "asset path '" + ShownInput(relative) + "': animation clips live in anim/";
        return nullptr;
    }
    auto doc = db.LoadJson(relative, error);
    if (!doc) return nullptr;
    std::vector<LoadError> errors;
    auto clip = AnimationClip::Parse(db, *doc, relative, errors);
    if (!clip) error = AnimationFileReader::JoinErrors(errors);
    return clip;
}

// The lambda runs while static objects are set up, which registers the loader without an explicit
// call from elsewhere. The variable exists only to trigger it.
[[maybe_unused]] const bool clipLoader = [] {
    AssetDatabase::RegisterLoader(typeid(AnimationClip), "animation clip", {".json"}, LoadClipFile);
    AssetDatabase::RegisterFolder("anim/clips/", typeid(AnimationClip));
    return true;
}();

}  // namespace

}  // namespace engine
