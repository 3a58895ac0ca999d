#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

// Fades an object and everything under it: every graphic below draws with its alpha multiplied by
// this one (and by those of the groups above). Pointers are not affected.
class CanvasGroup : public Behaviour {
    ENGINE_TYPE(CanvasGroup, engine::Behaviour)
public:
    float alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);

private:
    // The layout carries the alphas: it is laid out again when a group comes or goes.
    void OnEnable() override;
    void OnDisable() override;

    float _alpha = 1.0f;
};

}  // namespace engine
