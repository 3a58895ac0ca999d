#pragma once

namespace engine {

// What a load asks the network for. The game sends no targeting, keywords or test devices, so
// the request is empty; it stays a type so that every load reads like the SDK's.
struct AdRequest {};

}  // namespace engine
