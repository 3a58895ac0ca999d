#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"  // ShownInput, for what messages quote from a file

namespace engine {

using Json = nlohmann::json;

// Every data file is parsed and its numbers read through these, so that no bad file can throw
// out of the loader, recurse without end, or hand a wrapped or infinite number to the game.

// Deeper nesting than this is refused at parse time: every walk over a document stays shallow.
inline constexpr int kMaxJsonDepth = 256;

// Comments are allowed (data files are written by hand). Any failure, of any nlohmann kind,
// comes back as nullopt and a message without the library's "[json.exception...]" tag.
std::optional<Json> ParseJson(std::string_view text, std::string& error);

// "a string", "an integer", ... for messages.
std::string JsonTypeName(const Json& value);

// An integer in [low, high]. Empty on success, else why not ("expected an integer, found a
// string", "integer 4294967301 is out of range (0 to 31)"). Never wraps.
std::string CheckInteger(const Json& v, long long low, long long high, long long& out);
// A finite number in [low, high]; integers are numbers too.
std::string CheckNumber(const Json& v, double low, double high, double& out);

// The bounds of world numbers in object files (positions, rotations, offsets, speeds, times: every
// float field) and of scales. Far beyond any level, well inside float precision for physics.
inline constexpr double kMaxWorldNumber = 1e6;
inline constexpr double kMaxScale = 1e4;

}  // namespace engine
