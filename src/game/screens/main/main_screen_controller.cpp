#include "core/logging/log.h"
#include "core/solo/solo_thread.h"
#include "core/views/view_controller.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/core/screen_buttons_order.h"
#include "game/screens/main/main_screen_view.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Screens::Main {

namespace {

constexpr std::chrono::milliseconds SpawningPerFrame{1};
/// Where the share is counted: about what the window makes in a frame.
constexpr int PartsPerFrame = 3;

}

/// Lets every feature put its part on the screen, and then shows it. Each showing has a controller of its own.
class MainScreenController final : public ViewController<IMainScreenView> {
public:
    Task<> StartFlow() override {
        co_await MakeParts();
        if (!_input->SpawnWithoutShowAnimation)
            co_await ShowView();
    }

    Task<> StopFlow() override { return IsUp() ? _view->Hide() : Task<>(); }

    void Dispose() override { StopAndRelease(); }

private:
    bool IsUp() const {
        return _view && _view->ViewState() != ViewState::Hidden && _view->ViewState() != ViewState::Destroyed;
    }

    Task<> StopAndRelease() {
        co_await StopFlow();
        if (IsUp())
            _view->Dispose();
    }

    /// A new screen gets its parts whatever holds the gate: a popup that came by itself, an upload's turn or the steps
    /// of another visit may hold it as the game starts over. Later showings refresh the parts in a turn of the gate;
    /// while another flow holds it, that flow is showing the screen again over the parts that are there.
    Task<> MakeParts() {
        const bool first = !_view->PartsMade;
        if (!first)
            co_await *_view->PartsMade;
        if (_soloThread->TrySolo([self = Ref(this)](CancellationToken) { return self->SpawnParts(); })) {
            if (first)
                _view->PartsMade = _partsSpawned.GetTask();
            co_await _partsSpawned;
        } else if (first) {
            _view->PartsMade = SpawnParts();
            co_await *_view->PartsMade;
        }
    }

    // The parts are begun a share of each frame: made all at once they took the longest frame of the screen's opening.
    Task<> SpawnParts() {
        std::vector<Task<>> parts;
        FrameShare share(SpawningPerFrame, PartsPerFrame);
        for (const Ref<Core::IMainScreenPartsFactory>& factory : _partsFactories.Items()) {
            if (share.IsOver()) {
                co_await NextFrame();
                share.Renew();
            }
            parts.push_back(SpawnPart(factory));
        }
        co_await WhenAll(parts);

        if (_view) {
            Core::SortButtons(_view->EventsLayout, _buttonsOrder->EventsLayout);
            Core::SortButtons(_view->OffersLayout, _buttonsOrder->OffersLayout);
        }
        _partsSpawned.TrySet();
    }

    /// The screen opens without a part that fails.
    Task<> SpawnPart(Ref<Core::IMainScreenPartsFactory> factory) {
        try {
            co_await SuppressCancellation(factory->MainScreenCreated(_input->SpawnWithoutShowAnimation));
        } catch (const std::exception& failure) {
            Log::Game::Error("A part of the main screen could not be made: {0}", failure);
        }
    }

    Inject<Core::Solo::ISoloThread> _soloThread;
    Inject<Core::ScreenButtonsOrderModel> _buttonsOrder;
    InjectAll<Core::IMainScreenPartsFactory> _partsFactories;
    CompletionSource<> _partsSpawned;
};

REGISTER_VIEW(IMainScreenView, Screen, MainScreenController);

}
