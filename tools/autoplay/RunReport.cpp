/*
 * Turns a run's summary into indented JSON text and hands it to the output file writer. Counters
 * are written as they are, while readings that may be missing go through one helper that writes
 * null.
 */
#include "tools/autoplay/RunReport.h"

#include <nlohmann/json.hpp>

#include "engine/platform/OutputFile.h"

namespace tools {
namespace {

using Json = nlohmann::json;

template <class T>
Json OrNull(const std::optional<T>& value) {
    // Tests presence, not value: a reading of 0 is written as 0.
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

std::string RunReport::ToJson() const {
    Json doc = Json::object();
    doc["format"] = kFormatName;
    doc["version"] = kFormatVersion;
    doc["scene"] = scene;
    doc["frames"] = frames;
    doc["seconds"] = seconds;
    doc["secondsPlaying"] = secondsPlaying;
    doc["points"] = OrNull(points);
    doc["livesLeft"] = OrNull(livesLeft);
    doc["livesLost"] = livesLost;
    doc["gold"] = OrNull(gold);
    doc["bulletsLeft"] = OrNull(bulletsLeft);
    doc["gameStatus"] = gameStatus;
    doc["ranking"] = OrNull(ranking);
    doc["goldCollected"] = OrNull(goldCollected);
    doc["pickups"] = Json(pickups);
    doc["effectsUsed"] = Json(effectsUsed);
    doc["itemsBought"] = Json(itemsBought);
    doc["enemiesKilled"] = enemiesKilled;
    doc["damageTaken"] = damageTaken;
    doc["level"] = OrNull(level);
    doc["finished"] = finished;
    doc["stars"] = OrNull(stars);
    // Invalid UTF-8 in a name is replaced, where the library's default handling would throw and
    // lose the report.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool RunReport::Write(const std::filesystem::path& path, std::string& error) const {
    return engine::OutputFile::Write(path, ToJson(), error);
}

}  // namespace tools
