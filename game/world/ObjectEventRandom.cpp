/*
 * Passes a segment's decoration call on to the listeners bound to eventRandom.
 */
#include "game/world/ObjectEventRandom.h"

namespace game {

void ObjectEventRandom::EventRandomObject() { eventRandom.Invoke(); }

ENGINE_REGISTER(ObjectEventRandom) {
    t.Field("eventRandom", &ObjectEventRandom::eventRandom).Method("EventRandomObject", &ObjectEventRandom::EventRandomObject);
}

}  // namespace game
