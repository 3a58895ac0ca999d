#pragma once

#include <functional>

#include "engine/core/Events.h"
#include "engine/ui/PointerHandlers.h"
#include "game/screens/DisplayGameBase.h"

namespace game {

// The play area's touch panel: press, hold and release drive the swing; its button fires a bullet.
// The panel announces these through four static events so that nobody needs a reference to it.
// A finger or key still held when the panel comes back (after a pause, at a new life) presses it
// again at once (IHeldPointerTarget).
class DisplayControl : public DisplayGameBase,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IHeldPointerTarget {
    ENGINE_TYPE(DisplayControl, DisplayGameBase)
public:
    using StartSwing = std::function<void()>;
    using PlayingSwing = std::function<void()>;
    using EndSwing = std::function<void()>;
    using AttackBulllet = std::function<void()>;

    static engine::ListenerId AddEventStartSwing(StartSwing fn, engine::Object* owner = nullptr);
    static engine::ListenerId AddEventPlayingSwing(PlayingSwing fn, engine::Object* owner = nullptr);
    static engine::ListenerId AddEventEndSwing(EndSwing fn, engine::Object* owner = nullptr);
    static engine::ListenerId AddEventAttackBulllet(AttackBulllet fn, engine::Object* owner = nullptr);
    static void RemoveEventStartSwing(engine::ListenerId id) { eventStartSwing.Remove(id); }
    static void RemoveEventPlayingSwing(engine::ListenerId id) { eventPlayingSwing.Remove(id); }
    static void RemoveEventEndSwing(engine::ListenerId id) { eventEndSwing.Remove(id); }
    static void RemoveEventAttackBulllet(engine::ListenerId id) { eventAttackBulllet.Remove(id); }

    void OnEventBTAttack();
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    bool pressed() const { return isPointer; }

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void UpdateBullet(int _bullet);

    engine::Ref<engine::GameObject> _objBTAttack;
    bool isPointer = false;

    static inline engine::Action<> eventStartSwing;
    static inline engine::Action<> eventPlayingSwing;
    static inline engine::Action<> eventEndSwing;
    static inline engine::Action<> eventAttackBulllet;
};

}  // namespace game
