#pragma once

#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

// Which band of the draw order a renderer belongs to; lower values are drawn first (further back).
// The named bands are fixed in code: Background (-1), Default (0), Foreground (1). Any other
// integer sorts among them by value.
struct SortingLayer {
    int value = 0;

    static constexpr int kBackground = -1;
    static constexpr int kDefault = 0;
    static constexpr int kForeground = 1;

    // -1..1 for the names above; false for any other name.
    static bool FromName(std::string_view name, int& value);
    // The band's name, or its number for the unnamed ones.
    static std::string NameOf(int value);

    bool operator==(const SortingLayer&) const = default;
};

// In files: "Background", "Default", "Foreground", or an integer.
template <>
struct FieldIO<SortingLayer> {
    static constexpr const char* name = "sorting layer";
    static bool Read(const Json& v, SortingLayer& out, LoadContext& ctx);
};

}  // namespace engine
