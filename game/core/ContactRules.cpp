/*
 * Resolves a collider to the object that owns it and tests layers for the player; ObstacleCamera
 * chains the two on each contact.
 */
#include "game/core/ContactRules.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/LayerManager.h"

namespace game {

engine::GameObject& BodyObjectOf(engine::Collider2D& collider) {
    if (engine::Rigidbody2D* body = collider.attachedRigidbody()) return body->gameObject();
    return collider.gameObject();
}

bool IsPlayerLayer(int layer) { return layer == LayerManager::layerPlayer || layer == LayerManager::layerIgnorePlayer; }

}  // namespace game
