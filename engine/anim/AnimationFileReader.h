#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadContext.h"

namespace engine {

// Strict reading of clip and controller files: every key is known, every value checked,
// and each problem lands in the context with its JSON path.
class AnimationFileReader {
public:
    // False, with one error per stray key, when v is not an object or has a key outside `allowed`.
    static bool CheckObject(const Json& v, std::initializer_list<std::string_view> allowed, std::string_view what,
                            LoadContext& ctx);

    // A key that must be there; reads it with FieldIO<T>.
    template <class T>
    static bool ReadRequired(const Json& obj, const char* key, T& out, LoadContext& ctx) {
        if (!obj.contains(key)) {
            ctx.Error(std::string("missing \"") + key + "\"");
            return false;
        }
        LoadContext::Enter at(ctx, key);
        return FieldIO<T>::Read(obj[key], out, ctx);
    }

    // A key that may be left out (out keeps its default then).
    template <class T>
    static bool ReadOptional(const Json& obj, const char* key, T& out, LoadContext& ctx) {
        if (!obj.contains(key)) return true;
        LoadContext::Enter at(ctx, key);
        return FieldIO<T>::Read(obj[key], out, ctx);
    }

    // A number of seconds or a rate that must not be negative (or must be above 0 when `positive`).
    static bool ReadNonNegative(const Json& obj, const char* key, float& out, bool required, bool positive,
                                LoadContext& ctx);

    // Clip and controller files live in assets/anim/.
    static bool IsAnimationPath(std::string_view relative);

    // All errors of a file in one line for the asset database: the first in full, then the others.
    static std::string JoinErrors(const std::vector<LoadError>& errors);
};

}  // namespace engine
