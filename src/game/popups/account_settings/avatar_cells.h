#pragma once

#include "core/data/avatar.h"
#include "engine/ui/button.h"

namespace Pelagrin {
class Image;
}
namespace Pelagrin::Core::ViewSystem {
class AdLoadingButtonVisual;
}

namespace Pelagrin::Game::Popups {

/// One avatar of the grid. It outlives the cells, which are recycled as the grid scrolls.
class AvatarCellData final : public Object {
public:
    explicit AvatarCellData(const Core::Data::AvatarData& avatar);

    /// Whoever changes the state below raises it, and the cell that shows the avatar now redraws itself.
    Event<> OnChanged;

    const std::string Id;
    const Sprite Icon;
    const Sprite OverrideLockIcon;
    const Template AnimatedAvatar;
    /// Of the text that says where a locked avatar comes from.
    const std::string ErrorLocalizationKey;
    const bool IsAds;
    const bool IsEmpty;

    bool IsOpen;
    /// The player has seen it.
    bool IsChecked;
    bool IsSelected = false;
};

class AvatarRowCellView;
using SelectedDelegate = Callback<Handle<AvatarRowCellView>>;

/// Swells while it is held.
class AvatarRowCellButton final : public Button {
public:
    static constexpr float DURATION = 0.4f;

    void PointerDown(const PointerEvent&) override { ScaleTo(1.1f); }
    void PointerUp(const PointerEvent&) override { ScaleTo(1); }

private:
    void ScaleTo(float scale);
};

class AvatarRowCellView final : public Component {
public:
    /// Without data the cell is hidden.
    void SetData(Ref<AvatarCellData> data, SelectedDelegate selectedDelegate);
    const Ref<AvatarCellData>& Data() const { return _data; }
    void OnAdNotAvailable();

private:
    void WhenCreated() override;
    void ClearData();
    void SetupView();
    void SetAvatarVisual();

    Handle<Node> _root;
    Handle<Image> _icon;
    /// Under the icon, so that a locked avatar shows dimly through its lock.
    Handle<Image> _preview;
    Handle<Node> _adsAvatarIndicator;
    Handle<Node> _selectedAvatarIndicator;
    Handle<Node> _notificationAvatarIndicator;
    Sprite _lockedAvatarSprite;
    Sprite _lockedAdsAvatarSprite;
    Handle<Core::ViewSystem::AdLoadingButtonVisual> _adLoadingButtonVisual;
    Handle<AvatarRowCellButton> _cellButton;

    Ref<AvatarCellData> _data;
    SelectedDelegate _selectedDelegate;
    Handle<Node> _animatedIcon;

    FIELDS(_root, _icon, _preview, _adsAvatarIndicator, _selectedAvatarIndicator, _notificationAvatarIndicator,
           _lockedAvatarSprite, _lockedAdsAvatarSprite, _adLoadingButtonVisual, _cellButton);
};

/// One row of the grid.
class AvatarCellView final : public Component {
public:
    void SetData(const std::vector<Ref<AvatarCellData>>& avatars, int firstIndex, const SelectedDelegate& selected);

private:
    std::vector<Handle<AvatarRowCellView>> _rowCellViews;

    FIELDS(_rowCellViews);
};

}
