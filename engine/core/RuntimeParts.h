#pragma once

// Private to the runtime's own sources.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ListWalk.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine::hooks {

// Hooks running now. The memory of destroyed objects waits until none is.
inline int depth = 0;

// Runs a hook; an exception ends the hook, not the frame.
template <class Fn>
void Run(const char* hook, Behaviour& b, Fn&& fn) {
    ++depth;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " of " + b.DebugName() + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(hook) + " of " + b.DebugName() + " threw");
    }
    --depth;
}

}  // namespace engine::hooks

namespace engine {

struct Runtime::RoutineEntry {
    Ref<Behaviour> owner;
    Routine routine;
    // When it last suspended: it waits for a later frame or a later physics step than these.
    std::int64_t frame = 0;
    std::int64_t fixedStep = 0;
    bool stopped = false;
};

struct Runtime::PendingLoad {
    std::string sceneName;
    std::shared_ptr<AsyncOperation> op;
    std::thread worker;
    std::atomic<bool> finished{false};
    std::string error;  // written by the worker before `finished`
};

// Logs the first problem in full, counts the rest.
void ReportLoadErrors(std::string_view what, const std::vector<LoadError>& errors);

// Every walk over the live behaviours (frame hooks, app events) goes through here. A frame hook
// walk (`frameHook` one of FrameHook, 0 for other walks) passes over the behaviours whose class
// leaves that hook empty.
template <class Fn>
void Runtime::ForEachLive(bool startedOnly, Fn&& fn, std::uint8_t frameHook) {
    ListWalk::Run(
        _live, _liveWalking,
        [&](const LiveEntry& entry) {
            if (frameHook != 0 && !(entry.frameHooks & frameHook)) return;
            Behaviour* b = entry.behaviour;
            if (b && (!startedOnly || b->_started)) fn(*b);  // a disabled one left a hole
        },
        [this] { CompactLive(); });
}

}  // namespace engine
