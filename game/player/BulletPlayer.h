#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// The player's shot: flies straight at a constant speed, hurts the first enemy it touches, or times out.
class BulletPlayer : public engine::Behaviour {
    ENGINE_TYPE(BulletPlayer, engine::Behaviour)
public:
    void Play(engine::Vector2 direction, int damage);

private:
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void HideObj();

    engine::Vector2 _direction{1.0f, 0.0f};
    int _damage = 0;
    float _speedMove = 3.0f;
    float _timeExist = 3.0f;
    float _timeExistCurrent = 0.0f;
    bool _spent = false;  // it has hurt an enemy: its destroy waits for the end of the frame
};

}  // namespace game
