#include "tools/autoplay/InputReplay.h"

#include "engine/core/Log.h"

namespace tools {

void InputReplay::InjectFrame(engine::Input& input, std::int64_t frame) {
    const auto& events = _recording.events;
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

std::int64_t InputReplay::FramesToRun() const {
    if (_recording.endFrame) return *_recording.endFrame;
    return _recording.events.empty() ? 0 : _recording.events.back().frame + 1;
}

}  // namespace tools
