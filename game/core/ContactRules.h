#pragma once

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace game {

// The object a contact or cast stands for: the object of the collider's rigid body, or the
// collider's own object when it belongs to no body.
engine::GameObject& BodyObjectOf(engine::Collider2D& collider);
// "Player" or "IgnorePlayer": contacts that help or mark progress accept both.
bool IsPlayerLayer(int layer);

}  // namespace game
