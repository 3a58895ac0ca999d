#pragma once

#include "engine/core/AssetDatabase.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/core/ObjectInterfaces.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

// What the seven pickups share: collected once by the player's touch during play (hidden, not
// destroyed), and back on show at home when its map segment comes round again.
class ItemsBase : public engine::Behaviour, public IResetObject {
    ENGINE_TYPE(ItemsBase, engine::Behaviour)
public:
    void ResetObject() override;
    // A copy of the template at the pickup, for a sparkle or a burst; nothing tracks it.
    void ObjectEffect(engine::Prefab* obj);
    // On show: it can still be collected.
    bool IsOnShow() const;

protected:
    ItemsBase() = default;
    // The gain of each kind, handed to the level or the player.
    virtual void EatItems() = 0;

    // Named `_eventEatItems` in the scenes, `_eventEatCoint` on the coin.
    engine::BoundEvent<> _eventEatItems;

    template <class T>
    static auto EventField() {
        return static_cast<engine::BoundEvent<> T::*>(&ItemsBase::_eventEatItems);
    }

private:
    void Awake() override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void HideObject();

    engine::Vector2 _localEntry;
    engine::Ref<engine::Collider2D> _collider;
    engine::Ref<engine::SpriteRenderer> _sprite;
};

}  // namespace game
