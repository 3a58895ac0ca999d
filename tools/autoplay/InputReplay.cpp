/*
 * Feeds recorded events back into an Input by moving one cursor, _next, through the list, which
 * relies on the events being in frame order.
 */
#include "tools/autoplay/InputReplay.h"

#include <limits>

#include "engine/core/Log.h"

namespace tools {

void InputReplay::InjectFrame(engine::Input& input, std::int64_t frame) {
    const auto& events = _recording.events;
    // Using <= also picks up events of skipped frames. The warning for them is given once per
    // replay.
    while (_next < events.size() && events[_next].frame <= frame) {
        if (events[_next].frame < frame && !_warnedLate) {
            _warnedLate = true;
            engine::Log::Warning("replay: events of frame " + std::to_string(events[_next].frame) +
                                 " are injected at frame " + std::to_string(frame) + "; the run will differ");
        }
        input.Inject(events[_next].event);
        ++_next;
    }
}

// A last event at frame 41 means 42 frames.
std::int64_t InputReplay::FramesToRun() const {
    if (_recording.endFrame) return *_recording.endFrame;
    if (_recording.events.empty()) return 0;
    // Recordings read from a file stop at kMaxFrame; one built in code may not.
    const std::int64_t last = _recording.events.back().frame;
    return last < std::numeric_limits<std::int64_t>::max() ? last + 1 : last;
}

}  // namespace tools
