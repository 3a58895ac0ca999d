#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

// What a suspended routine waits for.
enum class RoutineWait : std::uint8_t { NextFrame, FixedStep };

// A routine: a coroutine owned by a behaviour, resumed by the runtime.
//   Routine Blink() { for (int i = 0; i < 3; ++i) { Toggle(); co_await NextFrame{}; } }
class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::NextFrame;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) { Reset(); _handle = std::exchange(other._handle, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }
    RoutineWait Waiting() const { return _handle.promise().wait; }
    // Runs until the next suspension point; false once finished.
    bool Resume();
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }

private:
    Handle _handle;
};

// co_await NextFrame{}: resume on the next frame, after the frame updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::NextFrame; }
    void await_resume() const noexcept {}
};

// co_await NextFixedStep{}: resume after the fixed-step hooks of the next physics step.
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::FixedStep; }
    void await_resume() const noexcept {}
};

}  // namespace engine
