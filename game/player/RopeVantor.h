#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {
class LineRenderer;
class SpringJoint2D;
}  // namespace engine

namespace game {

// The rope: a spring joint from an anchor above the view to the player's swing point, and its line.
// The anchor is this object's own position.
class RopeVantor : public engine::Behaviour {
    ENGINE_TYPE(RopeVantor, engine::Behaviour)
public:
    static constexpr float kFirstSlack = 0.25f;        // the rope is born this much shorter than the gap
    static constexpr float kShortestLength = 2.0f;     // reeling stops here
    static constexpr float kPayOutForce = 1000.0f;     // above this joint force the rope gives way

    void OnRope();
    void OffRope();
    void SetLocationAnchor(engine::Vector2 _localAnchor);
    void SetDistanceLacetSilk(engine::Vector2 locationAnchor);
    void SetAnchorDistanceJoint(engine::Vector3 _locationAnchor);
    void UpdateRopeLine(engine::Vector2 _location);
    // One reeling step: `distance` is the signed change of a reel-in step (negative).
    void UpdateDistance(float distance);

    bool IsOn() const;
    float Length() const;

private:
    void Awake() override;
    void Start() override;

    engine::Ref<engine::SpringJoint2D> _joint;
    engine::Ref<engine::LineRenderer> _line;
};

}  // namespace game
