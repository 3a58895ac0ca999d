/*
 * Runs a spring joint and a line renderer as one rope hanging from this object's position. Placing
 * comes first: the object is moved to the anchor, then the joint's length is taken from the gap to
 * a given point. After that the drawn end and the length are adjusted in steps.
 */
#include "game/player/RopeVantor.h"

#include "engine/physics/SpringJoint2D.h"
#include "engine/render/LineRenderer.h"

namespace game {

void RopeVantor::Awake() {
    _joint = GetComponent<engine::SpringJoint2D>();
    _line = GetComponent<engine::LineRenderer>();
}

void RopeVantor::Start() { OffRope(); }

void RopeVantor::OnRope() {
    if (_joint) _joint->SetEnabled(true);
    if (_line) _line->SetEnabled(true);
}

void RopeVantor::OffRope() {
    if (!_joint) return;
    _joint->SetEnabled(false);
    if (_line) _line->SetEnabled(false);
}

bool RopeVantor::IsOn() const { return _joint && _joint->enabled(); }

float RopeVantor::Length() const { return _joint ? _joint->distance() : 0.0f; }

void RopeVantor::SetLocationAnchor(engine::Vector2 _localAnchor) { transform().SetPosition({_localAnchor.x, _localAnchor.y, 0.0f}); }

// Measures from this object's position, so SetLocationAnchor has to run first. A gap of 6 gives a
// length of 5.75.
void RopeVantor::SetDistanceLacetSilk(engine::Vector2 locationAnchor) {
    if (!_joint) return;
    const float gap = engine::Vector2::Distance(locationAnchor, transform().position().xy());
    _joint->SetDistance(gap - kFirstSlack);
}

void RopeVantor::SetAnchorDistanceJoint(engine::Vector3 _locationAnchor) {
    if (_joint) _joint->SetConnectedAnchor({_locationAnchor.x, _locationAnchor.y});
}

void RopeVantor::UpdateRopeLine(engine::Vector2 _location) {
    if (!_line) return;
    // The end is stored as an offset from this object; point 0 is left untouched.
    const engine::Vector2 local = _location - transform().position().xy();
    if (_line->positionCount() < 2) _line->SetPositionCount(2);
    _line->SetPosition(1, {local.x, local.y, 0.0f});
}

void RopeVantor::UpdateDistance(float distance) {
    if (!_joint) return;
    const float force = _joint->reactionForceMagnitude();
    const float length = _joint->distance();
    // With a step of -0.1 at length 5, a force of 1200 lengthens the rope to 5.1, and a force of
    // 500 shortens it to 4.9.
    if (force > kPayOutForce) _joint->SetDistance(length - distance);
    else if (length > kShortestLength) _joint->SetDistance(length + distance);
}

ENGINE_REGISTER(RopeVantor) {
    t.Method("OnRope", &RopeVantor::OnRope).Method("OffRope", &RopeVantor::OffRope);
}

}  // namespace game
