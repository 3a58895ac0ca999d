#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens web pages (the store page, the privacy policy) in the user's browser.
class Browser {
public:
    // Launches the address; true when it was handed to the browser (or the opener).
    using Opener = std::function<bool(const std::string& url)>;

    // Only http:// and https:// addresses with a host and no spaces or control characters are
    // opened; anything else (file:, javascript:, ...) is refused with a warning in the log.
    static bool OpenURL(std::string_view url);
    // The check OpenURL makes.
    static bool IsOpenable(std::string_view url);

    // Replaces the launcher; an empty one restores SDL_OpenURL.
    static void SetOpener(Opener opener);
    // Tests and headless runs: addresses are recorded (and logged) instead of opened.
    static void RecordInsteadOfOpening();
    static const std::vector<std::string>& recorded();
    static void ClearRecorded();
};

}  // namespace engine
