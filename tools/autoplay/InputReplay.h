#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/input/Input.h"
#include "tools/autoplay/InputRecording.h"

namespace tools {

// Plays a recording back: at the start of each frame, injects the events that frame handled
// when it was recorded, in their order, so the frame's input dispatch sees the same stream.
class InputReplay {
public:
    explicit InputReplay(InputRecording recording) : _recording(std::move(recording)) {}

    // Injects the events of `frame`. Frames must come in increasing order; events of frames
    // that were skipped are injected late, with a warning, rather than lost.
    void InjectFrame(engine::Input& input, std::int64_t frame);

    bool finished() const { return _next >= _recording.events.size(); }
    std::size_t injectedCount() const { return _next; }
    const InputRecording& recording() const { return _recording; }
    // The frames the recorded run lasted: its end line, or the frame after its last event.
    std::int64_t FramesToRun() const;

private:
    InputRecording _recording;
    std::size_t _next = 0;
    bool _warnedLate = false;
};

}  // namespace tools
