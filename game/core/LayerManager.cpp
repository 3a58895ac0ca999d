#include "game/core/LayerManager.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Project.h"

namespace game {

int LayerManager::MaskOf(int layer) {
    const float mask = std::pow(2.0f, static_cast<float>(layer));
    // Layer 31 gives 2^31, one past the int range: wrap as the 32-bit value it stands for.
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(mask))));
}

void LayerManager::Awake() {
    using engine::LayerMask;
    layerPlayer = LayerMask::NameToLayer("Player");
    layerMaskPlayer = MaskOf(layerPlayer);
    layerIgnorePlayer = LayerMask::NameToLayer("IgnorePlayer");
    layerEnemy = LayerMask::NameToLayer("Enemy");
    layerIgnoreEnemy = LayerMask::NameToLayer("IgnoreEnemy");
    layerItems = LayerMask::NameToLayer("Items");
    layerFloor = LayerMask::NameToLayer("Floor");
}

ENGINE_REGISTER(LayerManager) {}

}  // namespace game
