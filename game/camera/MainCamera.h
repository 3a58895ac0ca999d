#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {
class Camera;
}

namespace game {

// The level's view: sized from the screen, scrolling right while playing, one point per whole unit
// scrolled, walls on three edges, and the rope anchor and the limits of the view.
class MainCamera : public engine::Behaviour {
    ENGINE_TYPE(MainCamera, engine::Behaviour)
public:
    static inline MainCamera* Instance = nullptr;
    static constexpr float kAnchorAboveView = 2.0f;

    engine::Vector2 GetLocalSetPointRopeLacet() const;
    float GetLimitRight() const;
    float GetLimitLeft() const;
    float GetLimitUpper() const;
    float GetLimitDown() const;

    engine::Vector2 sizeCamera() const { return _sizeCamera; }
    float speed() const { return speedMove; }

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void PlaceWall(engine::GameObject* wall, engine::Vector2 local, engine::Vector2 size);

    float _withCamera = 6.0f;
    float speedMove = 2.0f;
    engine::Ref<engine::GameObject> tfObstanceRight;
    engine::Ref<engine::GameObject> tfObstanceLeft;
    engine::Ref<engine::GameObject> tfObstanceUpper;

    engine::Ref<engine::Camera> _camera;
    int _pixelCamera[2] = {0, 0};
    engine::Vector2 _sizeCamera;
    engine::Vector2 _distanceAtSetPointRopePlayer;
    float _localStartPoint = 0.0f;
    int _pointCurrent = 0;
    int _point = 0;
};

// A solid obstacle that pushes the player's body with a fixed force when the player runs into it.
class ObstacleCamera : public engine::Behaviour {
    ENGINE_TYPE(ObstacleCamera, engine::Behaviour)
private:
    void OnCollisionEnter2D(engine::Collider2D& other) override;
    engine::Vector2 force;
};

}  // namespace game
