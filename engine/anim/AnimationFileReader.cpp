/*
 * Checks and reads pieces of animation JSON, and folds a list of load errors into one line.
 * Problems go to the LoadContext and show as a false result; ReadNonNegative then leaves its
 * output as it was, so a caller can go on with a default and collect further problems.
 */
#include "engine/anim/AnimationFileReader.h"

#include <algorithm>

namespace engine {

bool AnimationFileReader::CheckObject(const Json& v, std::initializer_list<std::string_view> allowed,
                                      std::string_view what, LoadContext& ctx) {
    if (!v.is_object()) {
        ctx.Error("expected " + std::string(what) + " (an object), found " + JsonTypeName(v));
        return false;
    }
    bool ok = true;
    // Goes on after a stray key so that each one is reported in one pass.
    for (const auto& [key, value] : v.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string known;
        for (std::string_view k : allowed) known += (known.empty() ? "" : ", ") + std::string(k);
        ctx.Error("unknown key '" + ShownInput(key) + "' in " + std::string(what) + " (known: " + known + ")");
        ok = false;
    }
    return ok;
}

bool AnimationFileReader::ReadNonNegative(const Json& obj, const char* key, float& out, bool required,
                                          bool positive, LoadContext& ctx) {
    if (!obj.contains(key)) {
        if (required) ctx.Error(std::string("missing \"") + key + "\"");
        return !required;
    }
    LoadContext::Enter at(ctx, key);
    float value = 0.0f;
    if (!FieldIO<float>::Read(obj[key], value, ctx)) return false;
    // The first test is negated so that NaN fails it too.
    if (positive ? !(value > 0.0f) : value < 0.0f) {
        ctx.Error(positive ? "must be above 0" : "must not be negative");
        return false;
    }
    out = value;
    return true;
}

bool AnimationFileReader::IsAnimationPath(std::string_view relative) { return relative.starts_with("anim/"); }

std::string AnimationFileReader::JoinErrors(const std::vector<LoadError>& errors) {
    if (errors.empty()) return "unknown problem";
    std::string line = errors.front().ToString();
    constexpr size_t kShown = 8;
    // With 10 errors the line holds the first in full, seven more as path and message, and "(and 2
    // more problems)".
    for (size_t i = 1; i < errors.size() && i < kShown; ++i) line += "; " + errors[i].path + ": " + errors[i].message;
    if (errors.size() > kShown) line += " (and " + std::to_string(errors.size() - kShown) + " more problems)";
    return line;
}

}  // namespace engine
