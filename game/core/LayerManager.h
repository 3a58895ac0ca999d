#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

// Looks the game's layer numbers up once per scene and keeps them where every behaviour can read them.
class LayerManager : public engine::Behaviour {
    ENGINE_TYPE(LayerManager, engine::Behaviour)
public:
    // 0 until the first LayerManager wakes; -1 for a name missing from the layer table.
    static inline int layerPlayer = 0;
    static inline int layerMaskPlayer = 0;
    static inline int layerIgnorePlayer = 0;
    static inline int layerEnemy = 0;
    static inline int layerIgnoreEnemy = 0;
    static inline int layerFloor = 0;
    static inline int layerItems = 0;

    // The one-bit mask of a layer as the game computes it: 2^layer in single precision, truncated.
    static int MaskOf(int layer);

private:
    void Awake() override;
};

}  // namespace game
