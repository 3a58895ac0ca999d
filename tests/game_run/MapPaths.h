/*
 * Builds the scene paths by which the map tests name what they tap and read. Fixed objects are
 * constants, while those repeated per city or level come from small functions that extend one
 * another, so a moved parent is changed in one place. A path that no longer matches its scene
 * still compiles and shows up only when a test looks it up.
 */
#pragma once

#include <string>

// The objects of the map of cities and of a level's finish, as the shipped scenes place them.
namespace test::map {

inline constexpr const char* kLevels = "Canvas/MainMenu/Levels";
inline constexpr const char* kMap = "Canvas/Map";
inline constexpr const char* kHome = "Canvas/Map/Top/Home";
inline constexpr const char* kGold = "Canvas/Map/Top/Gold/Value";
inline constexpr const char* kBuy = "Canvas/Map/BuyCity";
inline constexpr const char* kBuyQuestion = "Canvas/Map/BuyCity/Panel/Question";
inline constexpr const char* kBuyShort = "Canvas/Map/BuyCity/Panel/Short";
inline constexpr const char* kBuyShortText = "Canvas/Map/BuyCity/Panel/Short/Text";
inline constexpr const char* kBuyYes = "Canvas/Map/BuyCity/Panel/Yes";
inline constexpr const char* kBuyNo = "Canvas/Map/BuyCity/Panel/No";

inline std::string City(const std::string& key) { return "Canvas/Map/Cities/" + key; }
inline std::string CityLock(const std::string& key) { return City(key) + "/Lock"; }
// The key follows "Board" with no slash, so Board("Neon") is "Canvas/Map/BoardNeon", not a child
// of Canvas/Map/Cities.
inline std::string Board(const std::string& key) { return "Canvas/Map/Board" + key; }
inline std::string BoardBack(const std::string& key) { return Board(key) + "/Panel/Back"; }
// The tests count n from 1: Level("Maple", 2) gives "Canvas/Map/BoardMaple/Panel/Levels/Level2".
inline std::string Level(const std::string& key, int n) {
    return Board(key) + "/Panel/Levels/Level" + std::to_string(n);
}

inline constexpr const char* kFinish = "Level/Canvas/GameFinish";
inline constexpr const char* kFinishNotice = "Level/Canvas/GameFinish/Panel/Notice";
inline constexpr const char* kFinishGold = "Level/Canvas/GameFinish/Panel/Gold/Value";
inline constexpr const char* kFinishNext = "Level/Canvas/GameFinish/Buttons/Next";
inline constexpr const char* kFinishHome = "Level/Canvas/GameFinish/Buttons/Home";
inline std::string FinishStar(int i) { return std::string(kFinish) + "/Panel/Star" + std::to_string(i); }
inline std::string Gift(int i) { return std::string(kFinish) + "/Panel/Gift" + std::to_string(i); }
inline constexpr const char* kCar = "Level/Course/Car";

}  // namespace test::map
