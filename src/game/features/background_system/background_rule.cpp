/*
 * Awards a piece when a won session ends, announces it before the session is disposed, and handles
 * the popup and reward for a finished picture. One test, `EarnsPiece`, decides both the award and
 * the announcement, but the progress moves on between the two calls. Paying and presenting are
 * separate: `CreditReward` adds the resources, and `ShowReward` only displays them.
 */
#include "game/features/background_system/background_rule.h"

#include "core/services/localization.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/background_system/background_popups.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

using ::Mahjong::API::SessionResult;

bool BackgroundSystemRule::EarnsPiece(const SessionResult& result) const {
    // With a maximum of 3, an index of 3 still passes and an index of 4 does not.
    return result.ResultType == ::Mahjong::API::SessionResultType::Success && _service->GetCalculatePuzzleCount() > 0 &&
           _progress->GetPuzzleIndex() <= _service->GetMaximumPuzzlesCount();
}

Task<> BackgroundSystemRule::OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken) {
    if (EarnsPiece(*sessionResult))
        _progress->ImplementPuzzleIndex();
    return {};
}

// The count includes the new piece by now, so a fourth, which has no slot, is not announced.
Task<> BackgroundSystemRule::PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken) {
    if (!EarnsPiece(*sessionResult) || _viewService->IsCreatedOrShown<IPuzzleCollectPopupView>())
        return {};
    return _viewService->Show<IPuzzleCollectPopupView>();
}

Task<> BackgroundSystemRule::ShowCompletePopup(Handle<Camera> camera, Callback<> onReadyToChangeBackground) {
    if (_viewService->IsCreatedOrShown<IBackgroundCompletePanelView>())
        return {};
    return _viewService->Show<IBackgroundCompletePanelView>(
        Make<BackgroundCompleteViewInput>(std::move(camera), std::move(onReadyToChangeBackground)));
}

void BackgroundSystemRule::CreditReward() {
    // `true` asks for the background before the current one, so the progress must already have
    // moved on when this runs.
    _rewardService->AddResources(_service->GetRewards(true).first.ResourceCases, "Background");
}

Task<> BackgroundSystemRule::ShowReward() {
    // Waits for the box panel to close, so that the two reward panels do not overlap.
    co_await _boxRewardService->WaitUntilPanelClosed();

    // The bundle is looked up again rather than handed over, so it matches the payment only while
    // the progress stays on the same background.
    const auto [bundle, box] = _service->GetRewards(true);
    auto input = Make<Components::RewardPanelInput>(bundle, "", box);
    input->WoodenBoxSkin = Components::WoodenBoxSkin::Red;
    input->Title = _localization->Localize("ui/text/75");
    co_await _viewService->Show<Components::IRewardPanelView>(input);
    co_await _shopViewFactory->FlyToStatusBar(bundle.ResourceCases);
}

void BackgroundSystemRule::TrySetMahjongStartedLevelForMigration() {
    // This runs at every start and after every return from the puzzle; the flag keeps later calls
    // from moving the starting level and with it the whole schedule.
    if (_progress->IsMahjongStartedLevelExist())
        return;
    _progress->SetStartingMahjongLevel(_levelNumberProvider->GetMahjongLevel());
    _progress->SetStartingMahjongLevelExist(true);
}

}
