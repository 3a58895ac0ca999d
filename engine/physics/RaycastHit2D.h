#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// What a line or ray cast found.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float fraction = 0.0f;  // along the cast: 0 at its start, 1 at its end
    float distance = 0.0f;  // metres from the start

    Rigidbody2D* rigidbody() const;
};

}  // namespace engine
