#pragma once

#include "engine/ui/recycling_list.h"
#include "game/screens/components/button_feedback.h"

namespace Pelagrin::Core::Services {
class IAdsService;
class ILocalization;
}
namespace Pelagrin::Game::Features::Player {
class IAvatarService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IAvatarProgress;
}
namespace Pelagrin::Game::Services {
class AdAnalyticService;
}

namespace Pelagrin::Game::Popups {

class AvatarCellData;
class AvatarRowCellView;

/// Reports the offer for as long as any avatar is still to be had for an advertisement.
void TryTrackRewardedAdsAnalytics(Features::Player::IAvatarService& avatars, Services::AdAnalyticService& analytics);

/// The grid of avatars. It saves an unlock and a seen mark at once; the selection is for its popup to save.
class AvatarScrollerController final : public Component, public IListSource {
public:
    /// With the text that says where the avatar comes from.
    Event<std::string> OnLockedAvatarClicked;

    void LoadData();
    const std::string& GetCurrentAvatarId() const { return _selectedAvatarId; }

    int GetNumberOfCells() override;
    float GetCellViewSize(int) override { return _cellSize; }
    Handle<Node> GetCellView(RecyclingList& list, int index) override;

private:
    void CellViewSelected(const Handle<AvatarRowCellView>& cell);
    void Select(AvatarCellData& avatar);
    Task<> ShowRewardedAds(Ref<AvatarCellData> avatar);

    Handle<RecyclingList> _scroller;
    Template _avatarCellViewTemplate;
    int _numberOfCellsPerRow = 4;
    float _cellSize = 256;

    Inject<Core::Services::IAdsService> _adsService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Features::Player::IAvatarService> _avatarService;
    Inject<Features::ProgressSystem::IAvatarProgress> _avatarProgress;
    Inject<Services::AdAnalyticService> _adAnalyticService;
    Screens::Components::ButtonFeedback _feedback;
    std::vector<Ref<AvatarCellData>> _avatarCellsData;
    std::string _selectedAvatarId;

    FIELDS(_scroller, _avatarCellViewTemplate, _numberOfCellsPerRow, _cellSize);
};

}
