#pragma once

#include <string>

namespace engine {

// What a finished rewarded video pays, as the network reports it. The game pays its own
// amounts; this is only what the ad unit is configured with.
struct AdReward {
    std::string type = "coins";
    double amount = 1.0;
};

}  // namespace engine
