/*
 * Streams handled input events to disk as JSON lines and keeps the same recording in memory. Start
 * opens the file, writes the header and registers a listener. From then on OnEvent stamps each
 * event with the frame last given to SetFrame, so SetFrame has to run before that frame's input is
 * dispatched. Write failures during the run are only remembered in _failed, and Finish reports
 * them.
 */
#include "tools/autoplay/InputRecorder.h"

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"

namespace tools {

InputRecorder::~InputRecorder() {
    StopListening();
    Close();  // cut short: no end line, the rest is on disk
}

bool InputRecorder::Start(engine::Input& input, const std::filesystem::path& path, const RecordingHeader& header,
                          std::string& error) {
    StopListening();
    Close();
    std::string why;
    const int fd = engine::OutputFile::OpenForStreaming(path, why);
    if (fd < 0) {
        error = "cannot create the recording: " + why;
        return false;
    }
    _out = ::fdopen(fd, "wb");
    if (!_out) {
        ::close(fd);
        error = "cannot create the recording " + path.string();
        return false;
    }
    _failed = false;
    _path = path;
    _written = {};
    _written.header = header;
    _frame = 0;
    // Flushing the header here makes an unwritable file fail at once, before any listener is
    // registered.
    if (!Put(InputRecording::HeaderLine(header)) || std::fflush(_out) != 0) {
        error = "cannot write the recording " + path.string();
        Close();
        return false;
    }
    _input = &input;
    _listener = input.AddListener([this](const engine::InputEvent& event) { OnEvent(event); });
    return true;
}

void InputRecorder::SetFrame(std::int64_t frame) {
    // Flushing once per frame keeps the cost down when a frame has many events, and a frame
    // without events writes nothing.
    if (_dirty && _out) {
        if (std::fflush(_out) != 0) _failed = true;
        _dirty = false;
    }
    _frame = frame;
}

void InputRecorder::OnEvent(const engine::InputEvent& event) {
    if (!_out) return;
    RecordedEvent recorded{_frame, event};
    Put(InputRecording::EventLine(recorded));
    _written.events.push_back(std::move(recorded));
    _dirty = true;
}

bool InputRecorder::Put(const std::string& line) {
    const bool ok = std::fwrite(line.data(), 1, line.size(), _out) == line.size() && std::fputc('\n', _out) != EOF;
    if (!ok) _failed = true;
    return ok;
}

bool InputRecorder::Close() {
    if (!_out) return true;
    const bool ok = std::fclose(_out) == 0;
    _out = nullptr;
    return ok;
}

void InputRecorder::StopListening() {
    // The Input may already be gone (the host shut down first): only a live one is told.
    if (_input && engine::Input::Current() == _input) _input->RemoveListener(_listener);
    _input = nullptr;
}

bool InputRecorder::Finish(std::int64_t frames, std::string& error) {
    StopListening();
    if (!_out) {
        error = "the recording was not started";
        return false;
    }
    // The result can be dropped because Put also sets _failed, which is read below.
    Put(InputRecording::EndLine(frames));
    const bool flushed = std::fflush(_out) == 0;
    // Kept out of the && below so that the file is closed even after a failed flush.
    const bool closed = Close();
    _written.endFrame = frames;
    const bool ok = flushed && closed && !_failed;
    if (!ok) error = "cannot write the recording " + _path.string() + " (disk full?)";
    return ok;
}

}  // namespace tools
