#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "tools/autoplay/InputRecording.h"

namespace tools {

// Writes every input event handled by an Input, with the frame that handled it, to a recording
// file as the run goes: a run that is cut short still leaves every line written up to its last
// frame (only the end line is missing).
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates the file, writes the header and starts listening. False with a reason otherwise.
    bool Start(engine::Input& input, const std::filesystem::path& path, const RecordingHeader& header,
               std::string& error);
    // The frame whose input dispatch comes next; lines of the frames before are flushed.
    void SetFrame(std::int64_t frame);
    // Stops listening, writes the end line (the run lasted `frames` frames) and closes the file.
    // False with a reason when any write failed.
    bool Finish(std::int64_t frames, std::string& error);

    bool recording() const { return _out != nullptr; }
    // What has been written so far, as it reads back.
    const InputRecording& written() const { return _written; }

private:
    void OnEvent(const engine::InputEvent& event);
    void StopListening();
    bool Put(const std::string& line);
    bool Close();

    engine::Input* _input = nullptr;
    engine::Input::ListenerId _listener = 0;
    std::filesystem::path _path;
    std::FILE* _out = nullptr;
    bool _failed = false;  // a write went wrong: the end line will say so
    InputRecording _written;
    std::int64_t _frame = 0;
    bool _dirty = false;
};

}  // namespace tools
