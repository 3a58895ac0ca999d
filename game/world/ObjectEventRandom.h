#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// A decoration hook inside a map segment, fired each time the segment starts or is shown again.
class ObjectEventRandom : public engine::Behaviour {
    ENGINE_TYPE(ObjectEventRandom, engine::Behaviour)
public:
    virtual void EventRandomObject();

    engine::BoundEvent<> eventRandom;
};

}  // namespace game
