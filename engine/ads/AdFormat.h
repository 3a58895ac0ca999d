#pragma once

namespace engine {

// The three kinds of ad the network serves.
enum class AdFormat { Banner, Interstitial, RewardedVideo };

// "banner", "interstitial", "rewarded video": for log lines.
const char* AdFormatName(AdFormat format);

}  // namespace engine
