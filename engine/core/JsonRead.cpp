#include "engine/core/JsonRead.h"

#include <cmath>
#include <limits>

namespace engine {

std::optional<Json> ParseJson(std::string_view text, std::string& error) {
    bool tooDeep = false;
    // Returning false drops the value; the parser itself walks iteratively, so depth costs it nothing.
    const Json::parser_callback_t depthCheck = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    try {
        Json doc = Json::parse(text.begin(), text.end(), depthCheck, true, true);
        if (tooDeep) {
            error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return std::nullopt;
        }
        return doc;
    } catch (const Json::exception& e) {
        // parse_error, but also out_of_range (1e400), type_error and the rest.
        std::string message = e.what();
        const size_t tag = message.find("] ");
        if (message.starts_with("[json.exception.") && tag != std::string::npos) message.erase(0, tag + 2);
        error = std::move(message);
        return std::nullopt;
    }
}

std::string JsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

namespace {
std::string RangeText(double low, double high) {
    const bool whole = low == std::trunc(low) && high == std::trunc(high) && std::fabs(low) < 1e15 && std::fabs(high) < 1e15;
    auto shown = [whole](double d) { return whole ? std::to_string(static_cast<long long>(d)) : Json(d).dump(); };
    return "(" + shown(low) + " to " + shown(high) + ")";
}
}  // namespace

std::string CheckInteger(const Json& v, long long low, long long high, long long& out) {
    if (!v.is_number_integer()) return "expected an integer, found " + JsonTypeName(v);
    // Unsigned values past the signed range can never be in one.
    const bool fits = v.is_number_unsigned()
                          ? v.get<unsigned long long>() <= static_cast<unsigned long long>(std::max(high, 0LL)) &&
                                (low <= 0 || v.get<unsigned long long>() >= static_cast<unsigned long long>(low))
                          : v.get<long long>() >= low && v.get<long long>() <= high;
    if (!fits)
        return "integer " + v.dump() + " is out of range " +
               RangeText(static_cast<double>(low), static_cast<double>(high));
    out = v.is_number_unsigned() ? static_cast<long long>(v.get<unsigned long long>()) : v.get<long long>();
    return {};
}

std::string CheckNumber(const Json& v, double low, double high, double& out) {
    if (!v.is_number()) return "expected a number, found " + JsonTypeName(v);
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < low || d > high) return "number " + v.dump() + " is out of range " + RangeText(low, high);
    out = d;
    return {};
}

}  // namespace engine
