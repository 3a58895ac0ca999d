#pragma once

#include "game/enemies/EnemyManager.h"

namespace game {

// A fish that leaps from its entry up to the top point, drops straight down to the entry's height
// and swims back, for ever, turned along its heading. It never flashes and keeps no timer: once
// made invulnerable it stays so until reset.
class EnemyFish : public EnemyManager {
    ENGINE_TYPE(EnemyFish, EnemyManager)
public:
    void ActivitedObject() override { enemyStatus = EnemyStatus::Move; }
    void ResetObject() override;

    engine::Vector2 localTarget() const { return _localTarget; }

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override { HurtPlayer(other); }

private:
    void PlaceOnEntry();
    // Points are kept in the fish's parent space, so a moved segment takes them along.
    engine::Vector2 ToParent(const engine::GameObject& point) const;
    engine::Vector2 Here() const;

    float speed = 1.0f;
    engine::Ref<engine::GameObject> tfPointUp;
    engine::Ref<engine::GameObject> tfPointEntry;
    float angleSprite = 0.0f;
    engine::Vector2 _localTarget{};
};

}  // namespace game
