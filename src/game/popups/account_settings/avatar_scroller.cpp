/*
 * Feeds the avatar grid and decides what a tap on an avatar does. LoadData copies the avatars into
 * cell data, marks the current one and reloads the list, which then asks back for the number of
 * rows and for each row's view. A tap selects an open avatar, explains a locked one, or offers an
 * advertisement that unlocks it. Changes go into the shared cell data, whose event makes the cells
 * redraw.
 */
#include "game/popups/account_settings/avatar_scroller.h"

#include "core/services/ads_service.h"
#include "core/services/localization.h"
#include "game/data/constants.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/player_progress.h"
#include "game/popups/account_settings/avatar_cells.h"
#include "game/services/analytics/ad_analytic_service.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Popups {

namespace {

constexpr const char* Placement = Data::AdConst::AD_REWARDED_AVATAR;

}

void TryTrackRewardedAdsAnalytics(Features::Player::IAvatarService& avatars, Services::AdAnalyticService& analytics) {
    auto isOnOffer = [](const Core::Data::AvatarData& avatar) {
        return avatar.AvatarMeta.IsAds && !avatar.AvatarMeta.isOpen;
    };
    // One event stands for the whole offer, however many avatars are still locked behind
    // advertisements.
    if (std::ranges::any_of(avatars.GetAvatars(), isOnOffer))
        analytics.TrackRewardOffer(Placement);
}

void AvatarScrollerController::LoadData() {
    _avatarCellsData.clear();
    for (const Core::Data::AvatarData& avatar : _avatarService->GetAvatars())
        _avatarCellsData.push_back(Make<AvatarCellData>(avatar));
    _selectedAvatarId = _avatarProgress->GetCurrentAvatarId();
    // If no avatar has the saved id, none is marked, yet GetCurrentAvatarId still returns that id
    // until the player selects another.
    for (const Ref<AvatarCellData>& avatar : _avatarCellsData)
        avatar->IsSelected = avatar->Id == _selectedAvatarId;
    // The source has to be set before the reload, which takes its rows from it.
    _scroller->Source = this;
    _scroller->Reload();
}

int AvatarScrollerController::GetNumberOfCells() {
    // Rounds up so that a partly filled row counts: 10 avatars at 4 per row give 13 / 4 = 3 rows,
    // and an empty list gives 3 / 4 = 0.
    return (static_cast<int>(_avatarCellsData.size()) + _numberOfCellsPerRow - 1) / _numberOfCellsPerRow;
}

Handle<Node> AvatarScrollerController::GetCellView(RecyclingList& list, int index) {
    const int first = index * _numberOfCellsPerRow;
    const Handle<Node> row = list.TakeCell(_avatarCellViewTemplate);
    // Names the row by its slots and not by the avatars present: row 2 of 4 cells is "Cell 8 to
    // 11" even when the list ends at 9.
    row->SetName(Format("Cell {0} to {1}", first, first + _numberOfCellsPerRow - 1));
    row->GetComponent<AvatarCellView>()->SetData(_avatarCellsData, first,
                                                 {this, &AvatarScrollerController::CellViewSelected});
    return row;
}

void AvatarScrollerController::CellViewSelected(const Handle<AvatarRowCellView>& cell) {
    _feedback.Tap();
    const Ref<AvatarCellData> avatar = cell->Data();
    // The order matters: an open avatar is selected even if it once was to be had for an
    // advertisement, and only a locked one goes on to the explanation or the advertisement.
    if (avatar->IsOpen)
        Select(*avatar);
    else if (!avatar->IsAds)
        OnLockedAvatarClicked.Invoke(_localization->Localize(avatar->ErrorLocalizationKey));
    else if (_adsService->IsRewardedAvailable(Placement))
        ShowRewardedAds(avatar);
    else
        cell->OnAdNotAvailable();
}

void AvatarScrollerController::Select(AvatarCellData& avatar) {
    _selectedAvatarId = avatar.Id;
    // The exchange returns the old mark, so the service is told only the first time an avatar is
    // selected.
    if (!std::exchange(avatar.IsChecked, true))
        _avatarService->SetAvatarNotificationVisibility(avatar.Id, true);
    for (const Ref<AvatarCellData>& each : _avatarCellsData) {
        const bool isSelected = each == &avatar;
        // Redraws just the avatar that loses the selection and the one that has it now. The latter
        // is redrawn even if it was selected already.
        if (std::exchange(each->IsSelected, isSelected) || isSelected)
            each->OnChanged.Invoke();
    }
}

// It holds the avatar and not its cell, which may show another one, or be gone, when the advertisement ends.
Task<> AvatarScrollerController::ShowRewardedAds(Ref<AvatarCellData> avatar) {
    // The services are copied before the wait because this controller may be gone when it ends.
    // For the same reason nothing after the wait may touch a member.
    const Ref<Features::Player::IAvatarService> avatarService = _avatarService;
    const Ref<Services::AdAnalyticService> analytics = _adAnalyticService;
    if (co_await _adsService->ShowRewarded(Placement)) {
        avatarService->UnlockAvatar(avatar->Id, Core::Data::AvatarLocationSource::Ads);
        // Called after the unlock, so that the offer is judged by the list as it stands then.
        TryTrackRewardedAdsAnalytics(*avatarService, *analytics);
        avatar->IsOpen = true;
    }
    // Raised whether or not the advertisement earned the unlock. An unlocked avatar is shown open
    // but not selected, which takes another tap.
    avatar->OnChanged.Invoke();
}

REGISTER_TYPE(AvatarScrollerController);

}
