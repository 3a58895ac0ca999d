/*
 * Registers the game's enums with the reflection system as tables of names and numbers, and turns
 * a PlayerStype into text. The tables repeat the values in the header, so an enumerator added or
 * renumbered there has to be changed here as well.
 */
#include "game/core/Enum.h"

#include "engine/core/Reflection.h"

namespace game {

ENGINE_ENUM(StypeGamePlay, "StypeGamePlay", {{"EndLess", 0}, {"Level", 1}});
ENGINE_ENUM(GameStatus, "GameStatus",
            {{"MenuGame", 0}, {"Loading", 1}, {"MenuLevel", 2}, {"Option", 3}, {"Tutorial", 4},
             {"Storyline", 5}, {"Playing", 6}, {"Result", 7}, {"Pause", 8}});
ENGINE_ENUM(PlayerStype, "PlayerStype", {{"Son", 0}, {"Sister", 1}, {"Mom", 2}, {"Dad", 3}});
ENGINE_ENUM(PlayerStatus, "PlayerStatus", {{"Idle", 0}, {"Move", 1}, {"Swing", 2}, {"Fly", 3}, {"Die", 4}});
ENGINE_ENUM(EnemyStatus, "EnemyStatus", {{"Idle", 0}, {"Move", 1}, {"Jump", 2}, {"Attack", 3}, {"Die", 4}});
ENGINE_ENUM(Display, "Display",
            {{"Null", 0}, {"SelectionPlayerCharacter", 1}, {"Control", 2}, {"PropertyPlayer", 3},
             {"ButtonPlay", 4}, {"Shop", 5}, {"Pause", 6}, {"GameLoss", 7}, {"GameOver", 8}, {"GameFinish", 9}});
ENGINE_ENUM(Effect, "Effect", {{"Hp", 0}, {"Life", 1}, {"Magnet", 2}, {"Shield", 3}, {"Power", 4}});
ENGINE_ENUM(PointTileMap, "PointTileMap", {{"Start", 0}, {"End", 1}});

std::string Enum::Name(PlayerStype value) {
    switch (value) {
        case PlayerStype::Son: return "Son";
        case PlayerStype::Sister: return "Sister";
        case PlayerStype::Mom: return "Mom";
        case PlayerStype::Dad: return "Dad";
    }
    // Reached only by a number cast to a value outside the list. A default case would hide
    // compiler warnings about a new enumerator.
    return {};
}

}  // namespace game
