#pragma once

#include <string>

namespace game {

// The shared vocabulary of the game. The values are stored and compared as plain ints.
class Enum {
public:
    enum class StypeGamePlay : int { EndLess = 0, Level = 1 };
    enum class GameStatus : int {
        MenuGame = 0, Loading = 1, MenuLevel = 2, Option = 3, Tutorial = 4,
        Storyline = 5, Playing = 6, Result = 7, Pause = 8
    };
    // The names double as saved keys ("PlayerStype_Son"): renaming one loses saved data.
    enum class PlayerStype : int { Son = 0, Sister = 1, Mom = 2, Dad = 3 };
    enum class PlayerStatus : int { Idle = 0, Move = 1, Swing = 2, Fly = 3, Die = 4 };
    enum class EnemyStatus : int { Idle = 0, Move = 1, Jump = 2, Attack = 3, Die = 4 };
    enum class Display : int {
        Null = 0, SelectionPlayerCharacter = 1, Control = 2, PropertyPlayer = 3, ButtonPlay = 4,
        Shop = 5, Pause = 6, GameLoss = 7, GameOver = 8, GameFinish = 9
    };
    enum class Effect : int { Hp = 0, Life = 1, Magnet = 2, Shield = 3, Power = 4 };
    enum class PointTileMap : int { Start = 0, End = 1 };

    // The value's own name ("Sister"); empty for a value outside the enumeration.
    static std::string Name(PlayerStype value);
};

using StypeGamePlay = Enum::StypeGamePlay;
using GameStatus = Enum::GameStatus;
using PlayerStype = Enum::PlayerStype;
using PlayerStatus = Enum::PlayerStatus;
using EnemyStatus = Enum::EnemyStatus;
using Display = Enum::Display;
using Effect = Enum::Effect;
using PointTileMap = Enum::PointTileMap;

}  // namespace game
