#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/core/Enum.h"

namespace game {

class RopeVantor;

// The root of the player's tree: makes the body and the rope reachable and announces the chosen character.
class PlayerManager : public engine::Behaviour {
    ENGINE_TYPE(PlayerManager, engine::Behaviour)
public:
    using CharacterSelection = engine::BoundEvent<PlayerStype>;

    static inline PlayerManager* Instance = nullptr;

    void SelectionCharacter(PlayerStype _playerStype);

    engine::Ref<engine::GameObject> tfPlayer;
    engine::Ref<RopeVantor> ropeVantor;
    PlayerStype playerStype = PlayerStype::Son;

private:
    void Awake() override;
    void OnDestroy() override;

    CharacterSelection _selectionCharacter;
};

}  // namespace game
