/*
 * Simulates an ad network on a clock of its own that moves only through Advance. Load gives an ad
 * object's slot a due time and an outcome; Tick completes due loads and runs the full-screen ad;
 * DeliverQueued then hands the collected events to the ad objects. Calls that cause an event only
 * add it to the queue, so no listener runs in the middle of a state change. While a full-screen ad
 * is up the game is held through an AdHost, and a delivery after the ad has ended releases it.
 * Input and drawing read the same state through Layout and the query methods.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/EngineAdHost.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Not an owner: the constructor points it at the newest network and that network's destructor
// clears it.
SimulatedAdNetwork* gCurrent = nullptr;

std::string Describe(const AdHandle& handle, const std::string& adUnitId) {
    return std::string(AdFormatName(handle.format())) + " '" + adUnitId + "'";
}

}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedVideo: return "rewarded video";
    }
    return "ad";
}

// Members initialise in the order the class declares them, so _settings must stay declared before
// _random, which reads the seed from it.
SimulatedAdNetwork::SimulatedAdNetwork(AdSettings settings)
    : _settings(settings.Sanitized()), _random(_settings.seed), _overlay(std::make_unique<AdOverlay>()) {
    if (gCurrent) Log::Warning("ads: a second ad network was made; the ads now talk to the new one");
    gCurrent = this;
    Log::Debug(std::string("ads: simulated network, mode ") + AdSettings::ModeName(_settings.mode));
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    if (_holding) host().ReleaseGame();
    // Only services that are still current can be alive; the others are forgotten, not touched.
    if (_input && Input::Current() == _input) _input->RemoveListener(_inputListener);
    if (_renderer && Renderer2D::Current() == _renderer) _renderer->RemoveOverlay(_overlayId);
    // Runtime::Current gives a reference, not a pointer, so HasCurrent has to be asked first.
    if (_runtime && Runtime::HasCurrent() && &Runtime::Current() == _runtime) _runtime->RemoveSystem(this);
    // A newer network may have taken over already; its registration must survive this one's end.
    if (gCurrent == this) gCurrent = nullptr;
}

SimulatedAdNetwork* SimulatedAdNetwork::Current() { return gCurrent; }

void SimulatedAdNetwork::SetFillRate(float fillRate) {
    // Passing a whole copy through Sanitized reuses its range rule and its log message: 1.7 is
    // stored as 1.
    AdSettings s = _settings;
    s.fillRate = fillRate;
    _settings.fillRate = s.Sanitized().fillRate;
}

void SimulatedAdNetwork::Attach(Runtime& runtime) {
    // Attaching again to the same runtime skips AddSystem and only looks for new services.
    if (_runtime != &runtime) {
        runtime.AddSystem(this);
        _runtime = &runtime;
    }
    ConnectServices();
}

void SimulatedAdNetwork::AfterUpdate(float) {
    ConnectServices();
    // Frames that are not drawn (headless) lay the ads out for the output all the same.
    if (_renderer && _renderer->backend().Width() > 0 && _renderer->backend().Height() > 0)
        SetScreenSize(_renderer->backend().Width(), _renderer->backend().Height());
    // Comes before the edges are worked out, so a banner whose load completes in this frame
    // reserves its space at once.
    Advance(Time::unscaledDeltaTime());
    // The UI lays out clear of the banner while it shows, so it never covers a button or a label.
    if (UiSystem* ui = UiSystem::Current()) {
        // Both stay 0 without a banner, and they are sent every frame, so hiding the banner gives
        // its space back to the UI.
        float top = 0.0f, bottom = 0.0f;
        if (BannerShowing() && _screenWidth > 0 && _screenHeight > 0) {
            const PixelRect strip = Layout().banner;
            // A strip touching the top reserves down to its lower edge, any other from its upper
            // edge to the screen's end: y 660 on a screen 720 high reserves 60 at the bottom.
            if (strip.y <= 0) top = static_cast<float>(strip.y + strip.h);
            else bottom = static_cast<float>(_screenHeight - strip.y);
        }
        ui->SetReservedEdges(top, bottom);
    }
}

void SimulatedAdNetwork::ConnectServices() {
    // The callbacks look the network up instead of holding it, so a service that outlives us
    // never calls into a dead network.
    if (Input* input = Input::Current(); input != _input) {
        // The old service is not unsubscribed here because it may already be destroyed. A null is
        // stored too, so a service that appears later counts as a change and gets connected.
        _input = input;
        if (_input)
            _inputListener = _input->AddListener([](const InputEvent& event) {
                if (SimulatedAdNetwork* network = Current()) network->HandleInput(event);
            });
    }
    if (Renderer2D* renderer = Renderer2D::Current(); renderer != _renderer) {
        _renderer = renderer;
        if (_renderer)
            _overlayId = _renderer->AddOverlay(
                [](RenderBackend& backend) {
                    if (SimulatedAdNetwork* network = Current()) network->Draw(backend);
                },
                kOverlayOrder);
    }
}

void SimulatedAdNetwork::SetHost(AdHost* host) {
    if (_holding) {
        // Give the game back to the old host before the new one takes it.
        this->host().ReleaseGame();
        _host = host;
        // _holding stays true throughout, since the game only changes hands.
        this->host().HoldGame();
        return;
    }
    _host = host;
}

AdHost& SimulatedAdNetwork::host() {
    if (_host) return *_host;
    // Made on first need and then kept, so the object that held the game is also the one that
    // releases it.
    if (!_engineHost) _engineHost = std::make_unique<EngineAdHost>();
    return *_engineHost;
}

// --- the ad objects' side ----------------------------------------------------------------------

SimulatedAdNetwork::Slot& SimulatedAdNetwork::SlotFor(AdHandle& handle) {
    for (Slot& s : _slots)
        if (s.handle == &handle) return s;
    // May move the whole vector: a Slot reference from an earlier call must not be used after this
    // one.
    _slots.push_back(Slot{});
    _slots.back().handle = &handle;
    return _slots.back();
}

const SimulatedAdNetwork::Slot* SimulatedAdNetwork::FindSlot(const AdHandle& handle) const {
    // Unlike SlotFor this never adds a slot, so asking about an unknown handle changes nothing.
    for (const Slot& s : _slots)
        if (s.handle == &handle) return &s;
    return nullptr;
}

void SimulatedAdNetwork::Load(AdHandle& handle, const std::string& adUnitId) {
    Slot& s = SlotFor(handle);
    if (s.load != LoadState::None) {
        Log::Debug("ads: " + Describe(handle, s.adUnitId) +
                   (s.load == LoadState::Loading ? " is already loading" : " already holds an ad"));
        return;
    }
    // Only accepted loads get here; a call refused above leaves no entry.
    _requests.push_back({_clock, handle.format(), adUnitId});
    s.adUnitId = adUnitId;
    s.load = LoadState::Loading;
    // Asked at clock 10 with a delay of 1.5, the load completes in the first tick that reaches
    // 11.5. Later changes to the settings do not move it.
    s.dueAt = _clock + _settings.loadDelay;
    s.sequence = ++_sequence;
    s.willFill = false;
    s.failure = "no fill";
    switch (_settings.mode) {
        case AdMode::Off:
            // No finite clock reaches this, so the slot stays Loading, and refuses further loads,
            // until it is dropped.
            s.dueAt = std::numeric_limits<double>::infinity();
            break;
        case AdMode::NoFill:
            break;
        case AdMode::Sim:
            if (adUnitId.empty()) {
                s.failure = "no ad unit id";
                Log::Warning("ads: " + std::string(AdFormatName(handle.format())) + " load without an ad unit id");
            } else {
                // The outcome is drawn now, not when the load completes. NextUnit stays below 1,
                // so with the strict comparison a rate of 0 never fills and a rate of 1 always
                // does. Loads in other modes or without a unit id use up no random number.
                s.willFill = NextUnit() < static_cast<double>(_settings.fillRate);
            }
            break;
    }
}

bool SimulatedAdNetwork::IsLoaded(const AdHandle& handle) const {
    const Slot* s = FindSlot(handle);
    return s && s->load == LoadState::Loaded;
}

void SimulatedAdNetwork::Show(AdHandle& handle) {
    Slot& s = SlotFor(handle);
    if (handle.format() == AdFormat::Banner) {
        // Only a wish: BannerShowing also needs a loaded ad, so Show may come before the load
        // completes.
        s.visible = true;
        return;
    }
    if (s.load != LoadState::Loaded) {
        Log::Debug("ads: " + Describe(handle, s.adUnitId) + " is not loaded; nothing shown");
        return;
    }
    // Refusing here leaves the slot Loaded, so the ad can still be shown later.
    if (_showing) {
        Log::Debug("ads: " + Describe(handle, s.adUnitId) + " not shown: another full-screen ad is showing");
        return;
    }
    // An ad is shown once; the next show needs a new load.
    s.load = LoadState::None;
    _showing = FullScreen{&handle, handle.format(), 0.0};
    // A press begun on an earlier ad's button must not close this one.
    _closePointer.reset();
    Queue(handle, AdHandle::Event::Kind::Opening);
    // Still true when the previous ad has closed but no delivery has run since. Holding again
    // would be a second HoldGame without a release between, so the existing hold simply carries
    // over to this ad.
    if (!_holding) {
        _holding = true;
        host().HoldGame();
    }
}

void SimulatedAdNetwork::Hide(AdHandle& handle) { SlotFor(handle).visible = false; }

void SimulatedAdNetwork::Drop(AdHandle& handle) {
    // Sends no closed event; the game is still released at the next delivery.
    if (_showing && _showing->handle == &handle) EndFullScreen(false);
    for (Slot& s : _slots)
        if (s.handle == &handle) {
            s.load = LoadState::None;
            if (handle.format() == AdFormat::Banner) s.visible = false;
        }
}

// Removes each pointer the network keeps to the handle: the showing ad, its slot and its queued
// events. It has to run before the handle's memory goes away.
void SimulatedAdNetwork::Forget(AdHandle& handle) {
    Drop(handle);
    std::erase_if(_slots, [&](const Slot& s) { return s.handle == &handle; });
    // Targets are cleared rather than erased because this can run inside a listener, while
    // DeliverQueued walks _delivering by index.
    for (Queued& q : _queue)
        if (q.target == &handle) q.target = nullptr;
    for (Queued& q : _delivering)
        if (q.target == &handle) q.target = nullptr;
}

void SimulatedAdNetwork::Queue(AdHandle& target, AdHandle::Event::Kind kind, std::string message) {
    Queued q;
    q.target = &target;
    q.event.kind = kind;
    q.event.message = std::move(message);
    _queue.push_back(std::move(q));
}

// --- the clock ------------------------------------------------------------------------------------

void SimulatedAdNetwork::Advance(double seconds) {
    Tick(seconds);
    DeliverQueued();
}

void SimulatedAdNetwork::Tick(double seconds) {
    // A NaN, infinite or negative step counts as 0, so the clock never runs backwards or stops
    // being a number.
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    _clock += seconds;
    // Loads come before the countdown, so in a tick that has both, the loaded event is queued
    // ahead of the reward.
    CompleteDueLoads();
    if (!_showing) return;
    _showing->elapsed += seconds;
    if (_showing->format == AdFormat::RewardedVideo && _showing->elapsed >= _settings.rewardedDuration) {
        // Watched to the end: the reward first, then it closes by itself.
        Queue(*_showing->handle, AdHandle::Event::Kind::Rewarded);
        EndFullScreen(true);
    }
}

void SimulatedAdNetwork::CompleteDueLoads() {
    _due.clear();
    // Indices stay valid through this method because no listener runs in it, so no slot is added
    // or erased.
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].load == LoadState::Loading && _slots[i].dueAt <= _clock) _due.push_back(i);
    // One long frame can complete several loads; they finish as they would have in short frames.
    // Due times 3.0, 2.5 and 3.0 with sequences 1, 2 and 3 complete as 2, 1, 3.
    std::sort(_due.begin(), _due.end(), [&](std::size_t a, std::size_t b) {
        const Slot &x = _slots[a], &y = _slots[b];
        return x.dueAt != y.dueAt ? x.dueAt < y.dueAt : x.sequence < y.sequence;
    });
    for (std::size_t i : _due) {
        Slot& s = _slots[i];
        if (s.willFill) {
            s.load = LoadState::Loaded;
            Log::Debug("ads: " + Describe(*s.handle, s.adUnitId) + " loaded");
            Queue(*s.handle, AdHandle::Event::Kind::Loaded);
        } else {
            s.load = LoadState::None;
            Log::Debug("ads: " + Describe(*s.handle, s.adUnitId) + " failed to load: " + s.failure);
            Queue(*s.handle, AdHandle::Event::Kind::FailedToLoad, s.failure);
        }
    }
}

void SimulatedAdNetwork::EndFullScreen(bool sendClosed) {
    if (!_showing) return;
    // Copied first because the reset below destroys the record it is read from.
    AdHandle* handle = _showing->handle;
    _showing.reset();
    _closePointer.reset();
    if (sendClosed) Queue(*handle, AdHandle::Event::Kind::Closed);
}

void SimulatedAdNetwork::ReleaseGameIfClosed() {
    // Not at the close itself: the tap or key that closed the ad is still being dispatched, and
    // the rest of that dispatch must not reach the game.
    if (_holding && !_showing) {
        _holding = false;
        host().ReleaseGame();
    }
}

void SimulatedAdNetwork::DeliverQueued() {
    // A listener that advances the network itself only moves the clock: this loop delivers.
    if (_inDelivery) return;
    // Runs before the events, so a listener for the closed event already finds the game's input
    // and sound restored.
    ReleaseGameIfClosed();
    _inDelivery = true;
    // _delivering is empty here, so the swap leaves _queue empty for events raised by the
    // listeners.
    _delivering.swap(_queue);
    // Listeners may show, load, destroy ad objects (clearing their entries) or queue new events,
    // which wait for the next delivery.
    for (std::size_t i = 0; i < _delivering.size(); ++i) {
        AdHandle* target = _delivering[i].target;
        if (!target) continue;
        const AdHandle::Event event = _delivering[i].event;
        // The listener may destroy the target, so nothing touches it after this call.
        target->Deliver(event);
    }
    _delivering.clear();
    _inDelivery = false;
}

bool SimulatedAdNetwork::PressClose() {
    if (!CloseButtonShown()) return false;
    EndFullScreen(true);
    return true;
}

double SimulatedAdNetwork::NextUnit() {
    // SplitMix64: the same seed gives the same fills on every machine and library.
    std::uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53: the result
    // runs from 0 to just below 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// --- what shows ----------------------------------------------------------------------------------

bool SimulatedAdNetwork::BannerShowing() const {
    // A hidden banner keeps its loaded ad, so both conditions are needed.
    for (const Slot& s : _slots)
        if (s.handle->format() == AdFormat::Banner && s.visible && s.load == LoadState::Loaded) return true;
    return false;
}

std::optional<AdFormat> SimulatedAdNetwork::FullScreenShowing() const {
    if (!_showing) return std::nullopt;
    return _showing->format;
}

bool SimulatedAdNetwork::CloseButtonShown() const {
    if (!_showing) return false;
    // A rewarded video can be left at any time (without its reward).
    return _showing->format == AdFormat::RewardedVideo || _showing->elapsed >= _settings.interstitialCloseDelay;
}

int SimulatedAdNetwork::CountdownSeconds() const {
    if (!_showing) return 0;
    const double length = _showing->format == AdFormat::RewardedVideo ? _settings.rewardedDuration
                                                                      : _settings.interstitialCloseDelay;
    const double left = length - _showing->elapsed;
    // Rounds up, so 2.5 seconds left reads 3. The small subtraction keeps a rounding error such as
    // 2.0000000001 from reading 3 instead of 2.
    return left > 0.0 ? static_cast<int>(std::ceil(left - 1e-9)) : 0;
}

// --- screen, pointer, drawing -------------------------------------------------------------------------

void SimulatedAdNetwork::SetScreenSize(int width, int height) {
    // At least 1 on each side, so Layout never works with an empty screen.
    _screenWidth = std::max(width, 1);
    _screenHeight = std::max(height, 1);
}

AdLayout SimulatedAdNetwork::Layout() const {
    AdSize size = AdSize::AdaptiveFullWidth();
    AdPosition position = AdPosition::Bottom;
    // The first banner actually showing wins. If none shows, the last banner slot decides, and
    // without banners the defaults above do; the close button needs a layout either way.
    for (const Slot& s : _slots)
        if (s.handle->format() == AdFormat::Banner) {
            // Relies on BannerView being the only class that uses the Banner format.
            const auto* banner = static_cast<const BannerView*>(s.handle);
            size = banner->size();
            position = banner->position();
            if (s.visible && s.load == LoadState::Loaded) break;
        }
    return AdLayout::For(_screenWidth, _screenHeight, size, position, _settings.bannerHeightFraction);
}

void SimulatedAdNetwork::HandleInput(const InputEvent& event) {
    if (!_showing) {
        _closePointer.reset();
        return;
    }
    const AdLayout layout = Layout();
    const bool onButton = AdLayout::Contains(layout.closeButton, event.position.x, event.position.y);
    switch (event.kind) {
        case InputEventKind::PointerDown:
            // Only a press that starts on a button already there counts as a tap on it.
            if (onButton && CloseButtonShown()) _closePointer = event.id;
            break;
        case InputEventKind::PointerUp:
            // An empty _closePointer equals no id, so a release without a matching press is
            // ignored. Sliding off the button before release cancels the tap.
            if (_closePointer == event.id) {
                _closePointer.reset();
                if (onButton) PressClose();
            }
            break;
        case InputEventKind::KeyDown:
            // PressClose refuses while an interstitial still counts down, so the keys cannot skip
            // the wait.
            if (event.key == "Escape" || event.key == "AC Back") PressClose();
            break;
        default:
            break;
    }
}

void SimulatedAdNetwork::Draw(RenderBackend& backend) {
    // Set even when nothing is drawn, so pointer positions are judged against the current output
    // size.
    SetScreenSize(backend.Width(), backend.Height());
    AdOverlay::View view;
    view.banner = BannerShowing();
    view.fullScreen = FullScreenShowing();
    view.closeShown = CloseButtonShown();
    view.countdown = CountdownSeconds();
    if (!view.banner && !view.fullScreen) return;
    _overlay->Draw(backend, Layout(), view);
}

}  // namespace engine
