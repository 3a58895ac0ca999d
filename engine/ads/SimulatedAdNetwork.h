#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdFormat.h"
#include "engine/ads/AdHandle.h"
#include "engine/ads/AdLayout.h"
#include "engine/ads/AdSettings.h"
#include "engine/core/Runtime.h"

namespace engine {

class AdHost;
class AdOverlay;
class EngineAdHost;
class Input;
class RenderBackend;
class Renderer2D;
struct InputEvent;

// The ad network behind BannerView, InterstitialAd and RewardBasedVideoAd: it serves house ads
// and draws them as overlays. It runs on the frame clock only (unscaled time, so ads go on while
// the game's time scale is 0), never on the wall clock:
//   - each frame, in AfterUpdate, it advances by the frame's unscaled time, completes the loads
//     that came due, runs the full-screen countdowns, then delivers every queued event;
//   - events never fire inside the call that caused them (Show, a close press): they wait for
//     that delivery point, so every listener runs on the main thread at one place of the frame.
// One at a time (Current()). The app or the test owns it and joins it to a runtime with Attach.
class SimulatedAdNetwork final : public RuntimeSystem {
public:
    // Drawn after the UI's overlay, which must use a lower order.
    static constexpr int kOverlayOrder = 1000;

    explicit SimulatedAdNetwork(AdSettings settings = {});
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // The network the ad objects talk to, or nullptr (then no ad ever loads).
    static SimulatedAdNetwork* Current();

    const AdSettings& settings() const { return _settings; }
    // For the debug console and tests; a change applies to loads asked for from now on.
    void SetMode(AdMode mode) { _settings.mode = mode; }
    void SetFillRate(float fillRate);

    // Joins the runtime's frame, and listens to the input and draws on the renderer of the app
    // (now, and whenever they appear later).
    void Attach(Runtime& runtime);
    /// After the frame updates: advances by the unscaled frame time and delivers the events.
    void AfterUpdate(float deltaTime) override;

    // Who is told when a full-screen ad opens and closes; nullptr: the engine's UI and mixer.
    void SetHost(AdHost* host);

    // --- driving it step by step (the frame does this; tests call it directly)
    // Moves the network's clock on, completes what came due, then delivers the queued events.
    void Advance(double seconds);
    // The close button of the full-screen ad, as if tapped. False when nothing shows or the
    // button is not there yet (an interstitial's countdown). The ad goes at once; the game gets
    // its input and sound back at the next delivery point, with the closed event.
    bool PressClose();

    // --- what is showing
    bool BannerShowing() const;
    std::optional<AdFormat> FullScreenShowing() const;
    bool CloseButtonShown() const;
    // Whole seconds left on the full-screen ad's countdown (to the close button, or to the
    // reward), rounded up; 0 when there is none.
    int CountdownSeconds() const;

    // Every load asked for, in order, with the network's clock when it was asked.
    struct LoadRequest {
        double time = 0.0;
        AdFormat format = AdFormat::Banner;
        std::string adUnitId;
    };
    const std::vector<LoadRequest>& loadRequests() const { return _requests; }
    double clock() const { return _clock; }

    // --- screen, pointer and drawing
    // The output size pointers refer to; each Draw sets it from its backend.
    void SetScreenSize(int width, int height);
    AdLayout Layout() const;
    // Pointer and key events (Attach wires this to the app's Input). While a full-screen ad
    // shows, a tap on its close button closes it; Escape or the Back key does the same.
    void HandleInput(const InputEvent& event);
    // The overlay: the banner, then the full-screen ad above it.
    void Draw(RenderBackend& backend);

private:
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardBasedVideoAd;
    friend class AdHandle;

    enum class LoadState { None, Loading, Loaded };
    struct Slot {
        AdHandle* handle = nullptr;
        std::string adUnitId;
        LoadState load = LoadState::None;
        double dueAt = 0.0;
        std::uint64_t sequence = 0;  // request order, to complete loads due together in order
        bool willFill = false;
        std::string failure;
        bool visible = true;  // banners only: shown once loaded unless hidden
    };
    struct FullScreen {
        AdHandle* handle = nullptr;
        AdFormat format = AdFormat::Interstitial;
        double elapsed = 0.0;
    };
    struct Queued {
        AdHandle* target = nullptr;  // nullptr once the handle is gone
        AdHandle::Event event;
    };

    // For the ad objects.
    void Load(AdHandle& handle, const std::string& adUnitId);
    bool IsLoaded(const AdHandle& handle) const;
    void Show(AdHandle& handle);
    void Hide(AdHandle& handle);
    void Drop(AdHandle& handle);
    void Forget(AdHandle& handle);

    Slot& SlotFor(AdHandle& handle);
    const Slot* FindSlot(const AdHandle& handle) const;
    void Queue(AdHandle& target, AdHandle::Event::Kind kind, std::string message = {});
    void Tick(double seconds);
    void CompleteDueLoads();
    void EndFullScreen(bool sendClosed);
    void ReleaseGameIfClosed();
    void DeliverQueued();
    void ConnectServices();
    AdHost& host();
    double NextUnit();

    AdSettings _settings;
    std::vector<Slot> _slots;
    std::optional<FullScreen> _showing;
    std::vector<Queued> _queue;
    std::vector<Queued> _delivering;
    bool _inDelivery = false;
    std::vector<LoadRequest> _requests;
    std::vector<std::size_t> _due;  // reused
    double _clock = 0.0;
    std::uint64_t _sequence = 0;
    std::uint64_t _random;

    AdHost* _host = nullptr;
    std::unique_ptr<EngineAdHost> _engineHost;
    bool _holding = false;

    Runtime* _runtime = nullptr;
    Input* _input = nullptr;
    std::uint32_t _inputListener = 0;
    Renderer2D* _renderer = nullptr;
    int _overlayId = 0;
    std::optional<int> _closePointer;  // a pointer that went down on the close button

    int _screenWidth = 1280;
    int _screenHeight = 720;
    std::unique_ptr<AdOverlay> _overlay;
};

}  // namespace engine
