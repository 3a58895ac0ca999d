#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class UiDrawContext;
struct UiNode;

// Something the UI draws in its object's rect: the base of Image and Text.
class Graphic : public Behaviour {
    ENGINE_TYPE(Graphic, engine::Behaviour)
public:
    Color color() const { return _color; }
    void SetColor(Color color) { _color = color; }

    /// Draws into the node's pixel rect; the UI calls it in drawing order, while enabled and active.
    virtual void Draw(UiDrawContext& ctx, const UiNode& node) = 0;

protected:
    Color _color;
};

}  // namespace engine
