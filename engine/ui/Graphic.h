#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class UiDrawContext;
struct UiNode;

// Something the UI draws in its object's rect: the base of Image and Text. It is on the UI's
// list of graphics while enabled and active, so drawing never searches the scene.
class Graphic : public Behaviour {
    ENGINE_TYPE(Graphic, engine::Behaviour)
public:
    ~Graphic() override;

    Color color() const { return _color; }
    void SetColor(Color color) { _color = color; }

    /// Draws into the node's pixel rect; the UI calls it in drawing order, while enabled and active.
    virtual void Draw(UiDrawContext& ctx, const UiNode& node) = 0;

protected:
    // Join and leave the list: a subclass that overrides them calls these first.
    void OnEnable() override;
    void OnDisable() override;

    Color _color;

private:
    friend class UiSystem;
    std::int32_t _listIndex = -1;  // its place on the list, -1 when off it
};

}  // namespace engine
