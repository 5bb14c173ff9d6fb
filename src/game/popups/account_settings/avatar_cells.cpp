/*
 * Draws the avatars in the grid's recycled rows. A row deals out consecutive avatars to its cells,
 * and each cell subscribes to its avatar's change event, so a change of state redraws whichever
 * cell holds it at that moment. Since a cell moves from one avatar to another, it drops the old
 * subscription and animation before it takes new data.
 */
#include "game/popups/account_settings/avatar_cells.h"

#include "core/views/reward_badge.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace Pelagrin::Game::Popups {

using Core::ViewSystem::BadgeStatus;

// IsOpen and IsChecked read the member IsEmpty, which works because IsEmpty is declared before
// them and so is initialized first. An empty avatar thus counts as neither open nor checked, even
// if its metadata says both.
AvatarCellData::AvatarCellData(const Core::Data::AvatarData& avatar)
    : Id(avatar.AvatarMeta.id), Icon(avatar.Sprite), OverrideLockIcon(avatar.OverrideAvatar),
      AnimatedAvatar(avatar.AnimatedAvatar), ErrorLocalizationKey(avatar.ErrorLocalizationKey),
      IsAds(avatar.AvatarMeta.IsAds), IsEmpty(avatar.AvatarMeta.IsEmpty), IsOpen(avatar.AvatarMeta.isOpen && !IsEmpty),
      IsChecked(avatar.AvatarMeta.isChecked && !IsEmpty) {}

void AvatarRowCellButton::ScaleTo(float scale) {
    // A quick release can come before the 0.4 second swell is over. Without this, both tweens
    // would pull at the scale at once.
    Tweens::KillAll(GetNode());
    Tweens::Scale(GetNode(), scale, DURATION);
}

void AvatarRowCellView::WhenCreated() {
    // The delegate is read at the time of the click, so this one subscription serves whatever
    // SetData has stored last.
    _cellButton->OnClick.Subscribe(this, [this] { _selectedDelegate(this); });
}

void AvatarRowCellView::SetData(Ref<AvatarCellData> data, SelectedDelegate selectedDelegate) {
    ClearData();
    _data = std::move(data);
    _selectedDelegate = std::move(selectedDelegate);
    _root->SetActive(static_cast<bool>(_data));
    if (!_data)
        return;
    _data->OnChanged.Subscribe(this, &AvatarRowCellView::SetupView);
    SetupView();
}

void AvatarRowCellView::OnAdNotAvailable() {
    _adLoadingButtonVisual->SetStatus(BadgeStatus::Loading);
}

void AvatarRowCellView::ClearData() {
    // Without this, the former avatar would go on redrawing a cell that now shows another one.
    if (const Ref<AvatarCellData> old = std::exchange(_data, nullptr))
        old->OnChanged.Unsubscribe(this);
    // Clearing the handle also lets SetAvatarVisual create the animation of the next avatar.
    if (const Handle<Node> old = std::exchange(_animatedIcon, nullptr))
        old->DestroyNow();
}

void AvatarRowCellView::SetupView() {
    SetAvatarVisual();
    // Also takes back the loading look set by OnAdNotAvailable, which lasts until the next redraw.
    _adLoadingButtonVisual->SetStatus(BadgeStatus::Default);
    _adsAvatarIndicator->SetActive(_data->IsAds && !_data->IsOpen);
    _notificationAvatarIndicator->SetActive(_data->IsOpen && !_data->IsChecked);
    _selectedAvatarIndicator->SetActive(_data->IsOpen && _data->IsSelected);
}

void AvatarRowCellView::SetAvatarVisual() {
    const Sprite& standardLock = _data->IsAds ? _lockedAdsAvatarSprite : _lockedAvatarSprite;
    // An avatar's own lock picture wins over the two standard ones, and it also turns off the
    // preview below.
    const Sprite& lock = _data->OverrideLockIcon ? _data->OverrideLockIcon : standardLock;
    _icon->Sprite = _data->IsOpen ? _data->Icon : lock;
    _preview->Sprite = _data->Icon;
    _preview->SetEnabled(!_data->IsOpen && !_data->IsEmpty && !_data->OverrideLockIcon && _data->Icon);
    // Redraws repeat for the same avatar, so the handle is tested to keep a second animation from
    // being stacked on the first.
    if (_data->IsOpen && _data->AnimatedAvatar && !_animatedIcon)
        _animatedIcon = _data->AnimatedAvatar.Instantiate(_icon->GetNode());
}

void AvatarCellView::SetData(const std::vector<Ref<AvatarCellData>>& avatars, int firstIndex,
                             const SelectedDelegate& selected) {
    auto index = static_cast<size_t>(firstIndex);
    // Cells past the end of the list get null and hide. With 10 avatars and 4 cells, the row
    // starting at 8 shows avatars 8 and 9 and hides its last two cells.
    for (const Handle<AvatarRowCellView>& cell : _rowCellViews) {
        cell->SetData(index < avatars.size() ? avatars[index] : nullptr, selected);
        ++index;
    }
}

REGISTER_TYPE(AvatarRowCellButton);
REGISTER_TYPE(AvatarRowCellView);
REGISTER_TYPE(AvatarCellView);

}
