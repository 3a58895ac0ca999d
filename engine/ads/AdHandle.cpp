/*
 * Ties a handle's lifetime to the network: destruction calls Forget if a network is current.
 */
#include "engine/ads/AdHandle.h"

#include "engine/ads/SimulatedAdNetwork.h"

namespace engine {

AdHandle::AdHandle(AdFormat format) : _format(format) {}

AdHandle::~AdHandle() {
    if (SimulatedAdNetwork* network = SimulatedAdNetwork::Current()) network->Forget(*this);
}

}  // namespace engine
