#pragma once

#include <string>

#include "engine/ads/AdFormat.h"
#include "engine/ads/AdReward.h"

namespace engine {

class SimulatedAdNetwork;

// Base of the ad objects the game holds (banner, interstitial, rewarded video). The network
// keeps each one's ad by the object's address and hands it its events at the frame's delivery
// point; destroying the object drops its ad and every event still queued for it.
class AdHandle {
public:
    virtual ~AdHandle();
    AdHandle(const AdHandle&) = delete;
    AdHandle& operator=(const AdHandle&) = delete;

    AdFormat format() const { return _format; }

protected:
    struct Event {
        enum class Kind { Loaded, FailedToLoad, Opening, Closed, Rewarded };
        Kind kind = Kind::Loaded;
        std::string message;  // why a load failed
        AdReward reward;
    };

    explicit AdHandle(AdFormat format);

private:
    friend class SimulatedAdNetwork;
    // Raises the event on the handle's listener lists (main thread, delivery point only).
    virtual void Deliver(const Event& event) = 0;

    AdFormat _format;
};

}  // namespace engine
