#pragma once

namespace engine {

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

}  // namespace engine
