/*
 * Turns JSON text into a document and reads bounded numbers out of it, reporting failures as text
 * instead of exceptions. ParseJson streams the parser's events through a builder that stops
 * building below the depth limit but keeps counting brackets, and discards the document if that
 * ever happened. The two Check functions return an empty string on success and write their result
 * only then, so on failure the caller's value stays as it was.
 */
#include "engine/core/JsonRead.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// nlohmann's plain DOM builder with a depth limit. A container that would open deeper than the
// limit is skipped, not built, and the parse goes on, so a syntax error further on still wins.
// (The library's callback parser does the same but costs a quarter more on every value.)
class DepthLimitedBuilder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The true lets the DOM builder throw on errors; ParseJson catches what it throws.
    explicit DepthLimitedBuilder(Json& result) : _dom(result, true) {}
    bool tooDeep() const { return _tooDeep; }

    // Inside a skipped container each value and key is dropped, yet answered with true so that the
    // parser goes on.
    bool null() { return _skip > 0 || _dom.null(); }
    bool boolean(bool v) { return _skip > 0 || _dom.boolean(v); }
    bool number_integer(number_integer_t v) { return _skip > 0 || _dom.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return _skip > 0 || _dom.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& text) { return _skip > 0 || _dom.number_float(v, text); }
    bool string(string_t& v) { return _skip > 0 || _dom.string(v); }
    bool binary(binary_t& v) { return _skip > 0 || _dom.binary(v); }
    bool key(string_t& v) { return _skip > 0 || _dom.key(v); }
    // A skipped container answers true: false would stop the parse.
    bool start_object(std::size_t n) { return !Open() || _dom.start_object(n); }
    bool start_array(std::size_t n) { return !Open() || _dom.start_array(n); }
    bool end_object() { return !Close() || _dom.end_object(); }
    bool end_array() { return !Close() || _dom.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        return _dom.parse_error(position, token, ex);  // throws
    }

private:
    // True when the container is built.
    bool Open() {
        // With a limit of 256, the 256th open container is still built and the 257th sets _skip to
        // 1. One nested inside that raises it to 2, whatever its kind.
        if (_skip > 0 || _open >= kMaxJsonDepth) {
            _tooDeep = true;
            ++_skip;
            return false;
        }
        ++_open;
        return true;
    }
    bool Close() {
        // Ends arrive innermost first, so the skipped containers close before any built one. Only
        // when _skip is back at 0 may an end reach the DOM builder, which never saw the skipped
        // starts.
        if (_skip > 0) {
            --_skip;
            return false;
        }
        --_open;
        return true;
    }

    Dom _dom;
    // Counts the built containers now open; it never exceeds kMaxJsonDepth.
    int _open = 0;
    long _skip = 0;
    bool _tooDeep = false;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string& error) {
    try {
        Json doc;
        DepthLimitedBuilder builder(doc);
        // The last two arguments refuse text after the document and allow comments. A syntax error
        // throws from here, before the depth check below, and so is the one reported.
        Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true, true);
        if (builder.tooDeep()) {
            error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return std::nullopt;
        }
        return doc;
    } catch (const Json::exception& e) {
        // parse_error, but also out_of_range (1e400), type_error and the rest.
        std::string message = e.what();
        // "[json.exception.parse_error.101] parse error at ..." becomes "parse error at ...": the
        // 2 covers the bracket and the space.
        const size_t tag = message.find("] ");
        if (message.starts_with("[json.exception.") && tag != std::string::npos) message.erase(0, tag + 2);
        error = std::move(message);
        return std::nullopt;
    }
}

// The wording follows how the value was written: 3 is "an integer", 3.0 is "a number".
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
    // Whole bounds print without a fraction, as in "(0 to 31)", others as JSON writes them, as in
    // "(-0.5 to 1.0)". The 1e15 limit keeps the cast to long long exact.
    const bool whole = low == std::trunc(low) && high == std::trunc(high) && std::fabs(low) < 1e15 && std::fabs(high) < 1e15;
    auto shown = [whole](double d) { return whole ? std::to_string(static_cast<long long>(d)) : Json(d).dump(); };
    return "(" + shown(low) + " to " + shown(high) + ")";
}
}  // namespace

// The parser stores non-negative integers as unsigned and negative ones as signed, so each kind is
// compared in its own 64-bit type. That way 4294967301 fails against a high of 31 instead of
// wrapping to 5. A float such as 3.0 is refused even though it is whole.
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
    // NaN would slip through both comparisons, since each is false for it, so finiteness is tested
    // first.
    if (!std::isfinite(d) || d < low || d > high) return "number " + v.dump() + " is out of range " + RangeText(low, high);
    out = d;
    return {};
}

}  // namespace engine
