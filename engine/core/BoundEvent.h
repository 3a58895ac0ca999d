#pragma once

#include <any>
#include <functional>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

// One call configured in a scene file: a method on a target, with an optional fixed argument.
struct PersistentCall {
    Ref<Object> target;
    const MethodInfo* method = nullptr;
    std::any fixedArg;  // empty: the event's own argument (if any) is passed
    void Invoke(const std::any* dynamicArg) const;
};

// Parses a list of calls; `dynamicArg` is the type the code passes (void for none).
bool ReadPersistentCalls(const Json& v, std::vector<PersistentCall>& out, std::type_index dynamicArg,
                         const std::string& dynamicArgName, LoadContext& ctx);

// A field holding calls wired in the scene file; the code only invokes it.
//   BoundEvent<> _eventDie;            _eventDie.Invoke();
//   BoundEvent<int> _eventGameOver;    _eventGameOver.Invoke(points);
template <class... Args>
class BoundEvent {
    static_assert(sizeof...(Args) <= 1, "a bound event passes no argument or one");

public:
    void Invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 1) {
            const std::any arg(args...);
            for (const PersistentCall& call : _calls) call.Invoke(&arg);
        } else {
            for (const PersistentCall& call : _calls) call.Invoke(nullptr);
        }
        for (const auto& listener : _listeners) listener(args...);
    }
    // Run-time listeners, for tests and tools; scenes wire calls instead.
    void AddListener(std::function<void(Args...)> listener) { _listeners.push_back(std::move(listener)); }
    void AddCall(PersistentCall call) { _calls.push_back(std::move(call)); }
    size_t CallCount() const { return _calls.size(); }
    const std::vector<PersistentCall>& Calls() const { return _calls; }

private:
    template <class, class> friend struct FieldIO;
    std::vector<PersistentCall> _calls;
    std::vector<std::function<void(Args...)>> _listeners;
};

template <class... Args>
struct FieldIO<BoundEvent<Args...>> {
    static constexpr const char* name = "event";
    static bool Read(const Json& v, BoundEvent<Args...>& out, LoadContext& ctx) {
        if constexpr (sizeof...(Args) == 1) {
            using A = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<Args...>>>;
            std::string argName;
            if constexpr (std::is_enum_v<A>) {
                const EnumInfo* e = Registry::Get().FindEnum(typeid(A));
                argName = e ? e->name : "enum";
            } else {
                argName = FieldIO<A>::name;
            }
            return ReadPersistentCalls(v, out._calls, typeid(A), argName, ctx);
        } else {
            return ReadPersistentCalls(v, out._calls, typeid(void), "", ctx);
        }
    }
};

}  // namespace engine
