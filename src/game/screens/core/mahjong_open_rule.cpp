/*
 * Leads from a request to play to a running level. Play admits one request at a time, shows the
 * popup if the entry type asks for it, and passes on to GoMahjong, which checks for a version
 * conflict, makes sure of a heart and starts the level. A refusal at any of these steps ends the
 * attempt with false.
 */
#include "game/screens/core/mahjong_open_rule.h"

#include "core/logging/log.h"
#include "game/screens/components/go_mahjong_button/go_mahjong_button.h"
#include "game/screens/core/health_store_offer.h"
#include "game/screens/core/screens_lock.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game::Screens::Core {

using Components::IGoMahjongButtonView;
using Game::Services::AnalyticsOpenType;

Task<bool> MahjongOpenRule::Play(MahjongEnterType enterType) {
    using enum MahjongEnterType;
    // Tests and sets the flag in one step. A refused call returns before the Finally below exists,
    // so it cannot clear the flag of the call still running.
    if (std::exchange(_isPlayProcessing, true)) {
        Log::Mahjong::Info("Mahjong game is already launched");
        co_return false;
    }
    // Clears the flag on every way out. Declared before the lock, it runs after the lock has been
    // released.
    Finally done([this] { _isPlayProcessing = false; });
    ScreensLock lock(_signalBus);

    if (enterType == PlayWithPopup || enterType == PlayWithPopupFromStory) {
        // The popup routes make the screens interactable again despite the lock just taken.
        // GoMahjong turns them off once more if hearts are lacking.
        SetScreensInteractable(_signalBus, true);
        if (!co_await ShowMahjongPopup({}, false))
            co_return false;
    }
    co_return co_await GoMahjong(enterType == JustPlayFromStory || enterType == PlayWithPopupFromStory, {});
}

Task<> MahjongOpenRule::MainScreenCreated(bool) {
    if (_viewService->IsCreatedOrShown<IGoMahjongButtonView>())
        co_return;
    co_await _viewService->Show<IGoMahjongButtonView>(
        Make<Components::GoMahjongButtonViewModel>(_levelProvider, _localization, _multiplierConfigService));

    using Components::GoMahjongButtonSignals::Clicked;
    // A button shown anew comes through here again; without this, one click would call Play twice.
    _signalBus->Unsubscribe<Clicked>(this);
    _signalBus->Subscribe<Clicked>(this, [this] { Play(MahjongEnterType::JustPlay); });
}

// The version check precedes any offer of hearts. The count is read again after each purchase,
// since buying something in the store need not have added a heart; with none, the offer repeats
// until it is declined.
Task<bool> MahjongOpenRule::GoMahjong(bool fromStory, CancellationToken ct) {
    if (co_await MustReload())
        co_return false;
    while (!HasHearts()) {
        SetScreensInteractable(_signalBus, false);
        if (!co_await OfferHearts(ct))
            co_return false;
    }
    StartLevel(fromStory);
    co_return true;
}

Task<bool> MahjongOpenRule::MustReload() {
    if (!_versionConflictCheckService->ShouldCheckVersionConflict())
        co_return false;
    const auto response = co_await _versionConflictCheckService->CheckVersionConflict();
    co_return response == Features::Server::VersionConflictResponse::MustReload;
}

// From the story, the state machine receives a payload and no session is made here. Otherwise the
// session carries the collect service's chip types.
void MahjongOpenRule::StartLevel(bool fromStory) {
    if (fromStory) {
        GoGame(_stateMachine, Game::FSM::GamePayload{Game::FSM::StateName::StoryStateBuilding, true});
        return;
    }
    auto session = Make<::Mahjong::API::SessionPayload>();
    session->OverridableTypes = _collectService->GetChipTypes();
    Game::FSM::GoMahjong(_stateMachine, {session});
}

Task<bool> MahjongOpenRule::ShowMahjongPopup(CancellationToken ct, bool isCalledFromStatusBar) {
    auto input = Make<Popups::NoMoreEnergyPopupInput>();
    input->IsEnergyCalled = isCalledFromStatusBar;
    // The condition tests whether there is an answer, not its value. Closing the popup gives none
    // and ends the loop; false means that the player wants to play without a heart, so hearts are
    // offered and the popup returns, whatever came of the offer.
    while (const std::optional<bool> hasHearts = co_await MakeOffer(input)) {
        if (*hasHearts)
            co_return true;
        co_await OfferHearts(ct);
    }
    co_return false;
}

Task<std::optional<bool>> MahjongOpenRule::MakeOffer(Ref<Popups::NoMoreEnergyPopupInput> input) {
    // The same input serves each round, so a true left from the last one would make a closed popup
    // look like consent.
    input->Result = false;
    co_await _viewService->Show<Popups::INoMoreEnergyPopupView>(input);
    co_return input->Result ? std::optional(HasHearts()) : std::nullopt;
}

// Anything but ShopAwait from the health store counts as false, and GoMahjong then gives up. The
// opening is tracked just before the store is shown.
Task<bool> MahjongOpenRule::OfferHearts(CancellationToken ct) {
    if (co_await HealthStorePopup() != Popups::PopupResponse::ShopAwait)
        co_return false;
    _analyticsService->TrackShopOpened(AnalyticsOpenType::SelfOpened, AddLivesSource,
                                       _contextAnalytics->GetProgressContext());
    co_return co_await _storeOpenRule->ShowStore(ct, AddLivesSource, AnalyticsOpenType::SelfOpened);
}

Task<Popups::PopupResponse> MahjongOpenRule::HealthStorePopup() {
    return OfferHealthStore(_viewService, _ftueConfigService->HealthRefillRewardCost());
}

bool MahjongOpenRule::HasHearts() const {
    return _healthProgress->GetHealthStatus(true).Hearts > 0;
}

}
