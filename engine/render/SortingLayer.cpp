/*
 * Turns sorting layer names into numbers and back, and reads a layer from JSON given in either
 * form. Both lookups go through one table, so a new name goes there, while the error text in Read
 * lists the names by hand.
 */
#include "engine/render/SortingLayer.h"
#include "engine/core/LoadContext.h"

namespace engine {
namespace {

struct Named {
    const char* name;
    int value;
};
constexpr Named kLayers[] = {
    {"Background", SortingLayer::kBackground},
    {"Default", SortingLayer::kDefault},
    {"Foreground", SortingLayer::kForeground},
};
// Applies to numbers read from JSON only; values set in code are not checked against it.
constexpr int kLimit = 1000;

}  // namespace

bool SortingLayer::FromName(std::string_view name, int& value) {
    for (const Named& layer : kLayers)
        if (name == layer.name) {
            value = layer.value;
            return true;
        }
    return false;
}

std::string SortingLayer::NameOf(int value) {
    for (const Named& layer : kLayers)
        if (layer.value == value) return layer.name;
    return std::to_string(value);
}

bool FieldIO<SortingLayer>::Read(const Json& v, SortingLayer& out, LoadContext& ctx) {
    if (v.is_number()) {
        long long n = 0;
        if (std::string why = CheckInteger(v, -kLimit, kLimit, n); !why.empty()) {
            ctx.Error("sorting layer number: " + why);
            return false;
        }
        out.value = static_cast<int>(n);
        return true;
    }
    if (v.is_string()) {
        // The lookup fills a local, so `out` keeps its old value when the name is unknown.
        int value = 0;
        if (!SortingLayer::FromName(v.get<std::string>(), value)) {
            ctx.Error("unknown sorting layer '" + ShownInput(v.get<std::string>()) + "' (expected Background, Default or Foreground)");
            return false;
        }
        out.value = value;
        return true;
    }
    ctx.Error("expected a sorting layer name or number, found " + JsonTypeName(v));
    return false;
}

}  // namespace engine
