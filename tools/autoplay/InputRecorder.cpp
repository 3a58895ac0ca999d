#include "tools/autoplay/InputRecorder.h"

#include "engine/core/Log.h"

namespace tools {

InputRecorder::~InputRecorder() {
    StopListening();
    if (_out.is_open()) _out.close();  // cut short: no end line, the rest is on disk
}

bool InputRecorder::Start(engine::Input& input, const std::filesystem::path& path, const RecordingHeader& header,
                          std::string& error) {
    StopListening();
    if (_out.is_open()) _out.close();
    _out.clear();
    _out.open(path, std::ios::binary | std::ios::trunc);
    if (!_out) {
        error = "cannot create the recording " + path.string();
        return false;
    }
    _path = path;
    _written = {};
    _written.header = header;
    _frame = 0;
    _out << InputRecording::HeaderLine(header) << '\n';
    _out.flush();
    if (!_out) {
        error = "cannot write the recording " + path.string();
        _out.close();
        return false;
    }
    _input = &input;
    _listener = input.AddListener([this](const engine::InputEvent& event) { OnEvent(event); });
    return true;
}

void InputRecorder::SetFrame(std::int64_t frame) {
    if (_dirty && _out.is_open()) {
        _out.flush();
        _dirty = false;
    }
    _frame = frame;
}

void InputRecorder::OnEvent(const engine::InputEvent& event) {
    if (!_out.is_open()) return;
    RecordedEvent recorded{_frame, event};
    _out << InputRecording::EventLine(recorded) << '\n';
    _written.events.push_back(std::move(recorded));
    _dirty = true;
}

void InputRecorder::StopListening() {
    // The Input may already be gone (the host shut down first): only a live one is told.
    if (_input && engine::Input::Current() == _input) _input->RemoveListener(_listener);
    _input = nullptr;
}

bool InputRecorder::Finish(std::int64_t frames, std::string& error) {
    StopListening();
    if (!_out.is_open()) {
        error = "the recording was not started";
        return false;
    }
    _out << InputRecording::EndLine(frames) << '\n';
    _out.flush();
    const bool ok = static_cast<bool>(_out);
    _out.close();
    _written.endFrame = frames;
    if (!ok) error = "cannot write the recording " + _path.string() + " (disk full?)";
    return ok;
}

}  // namespace tools
