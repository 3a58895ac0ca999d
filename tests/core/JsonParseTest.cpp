#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/JsonRead.h"

namespace {

using engine::Json;

// What the library's own callback parser makes of a text with the same depth rule: the reference
// that the loader's parser must match, document for document and message for message.
std::optional<Json> Reference(std::string_view text, std::string& error) {
    bool tooDeep = false;
    const Json::parser_callback_t depthCheck = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= engine::kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    try {
        Json doc = Json::parse(text.begin(), text.end(), depthCheck, true, true);
        if (tooDeep) {
            error = "nested deeper than 256 levels";
            return std::nullopt;
        }
        return doc;
    } catch (const Json::exception& e) {
        std::string message = e.what();
        const size_t tag = message.find("] ");
        if (message.starts_with("[json.exception.") && tag != std::string::npos) message.erase(0, tag + 2);
        error = std::move(message);
        return std::nullopt;
    }
}

void ExpectSameAsReference(const std::string& text) {
    std::string ours, theirs;
    const auto a = engine::ParseJson(text, ours);
    const auto b = Reference(text, theirs);
    ASSERT_EQ(a.has_value(), b.has_value()) << ours << " / " << theirs;
    if (a) {
        EXPECT_EQ(*a, *b);
    }
    EXPECT_EQ(ours, theirs);
}

std::string Deep(int depth, std::string_view inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + std::string(inner) + std::string(static_cast<size_t>(depth), ']');
}

// Too deep is refused, but the parse goes on past the refused part: a later syntax error or a bad
// number inside it is still what the message names, as with the library's own parser.
TEST(JsonParse, DepthLimitMatchesTheLibrarysCallbackParser) {
    const std::string cases[] = {
        Deep(256),
        Deep(257),
        Deep(5000),
        Deep(300).substr(0, 599),                                // ends inside the refused part
        Deep(300) + "x",                                         // garbage after it
        Deep(300, "1e400"),                                      // a bad number inside it
        Deep(300, R"({"a": [1, {"b": 2}], "c": "d"})"),          // objects and keys inside it
        R"({"ok": [1, 2], "deep": )" + Deep(300) + R"(, "after": [3, {"x": 4}]})",
        R"({"deep": )" + Deep(300) + R"(, "after": )",           // cut after the refused part
        "[" + Deep(300) + ", 5, " + Deep(2) + "]",
        R"({"a": [1, 2] /* a note */, "b": // to the end of the line
           {"c": null, "d": true, "e": -3, "f": 18446744073709551615, "g": 0.25}})",
        "", "   ", "{", "[1,]", "{\"a\" 1}", "nul", "\"\\u12\"", "[1] [2]",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.size() > 80 ? text.substr(0, 40) + "..." + text.substr(text.size() - 40) : text);
        ExpectSameAsReference(text);
    }
}

// Every data file the game ships parses to the same document.
TEST(JsonParse, ShippedFilesParseAsWithTheLibrarysParser) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SKYLINE_TEST_ASSETS)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().string());
        ExpectSameAsReference(text.str());
        ++files;
    }
    EXPECT_GT(files, 50);
}

}  // namespace
