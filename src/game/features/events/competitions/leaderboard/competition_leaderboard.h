#pragma once

#include "game/features/events/competitions/leaderboard/leaderboard_records.h"
#include "game/features/events/competitions/leaderboard/ranked_scroll.h"
#include "runtime/task.h"

namespace Pelagrin {
class Button;
class CanvasGroup;
class Image;
class Text;
}

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

/// The look of a leaderboard row: the player's and the rivals' colours and backgrounds, the medals, the prize boxes and
/// the icons of single prizes.
struct LeaderboardItemConfig {
    Color EnemyColor;
    Color PlayerColor;
    /// For places 1, 2 and 3.
    std::vector<Sprite> PlaceBacks;
    Sprite PlayerBackground;
    Sprite EnemyBackground;
    Sprite EnemyCupBackground;
    Sprite PlayerCupBackground;
    Sprite YellowBox;
    Sprite VioletBox;
    Sprite GoldTier1;
    Sprite GoldTier2;
    Sprite GoldTier3;
    Sprite Bomb;
    Sprite Boomerang;
    Sprite Glove;
    Sprite Propeller;
    Sprite Health;
    Sprite Tickets;

    FIELDS(EnemyColor, PlayerColor, PlaceBacks, PlayerBackground, EnemyBackground, EnemyCupBackground,
           PlayerCupBackground, YellowBox, VioletBox, GoldTier1, GoldTier2, GoldTier3, Bomb, Boomerang, Glove,
           Propeller, Health, Tickets);
};

/// One row of a competition's leaderboard: place or medal, avatar, name, points and the prize of the place.
class CompetitionEventBaseLeaderboardItemView : public SimpleScrollItem<LeaderboardArgs, LeaderboardItemArgs> {
public:
    bool IsLocalPlayer() const { return _isLocalPlayer; }
    const LeaderboardArgs& Shown() const { return _data; }

    void Initialize(const LeaderboardArgs& data, std::function<void(LeaderboardItemArgs)> onClick) override;
    void UpdateColors(bool isLocalProfile);
    /// The copy of the player's row that stays at the list's edge hides the rows that pass under it.
    void ShowPinnedBacking();
    void SetInvisible(bool invisible);
    /// Opens the tooltip of the row's prize; a row without a prize has none.
    Task<> ShowTooltip();

    FIELDS(_boxImage, _goldImage, _boxButton, _placeImage, _avatarImage, _boosterImage, _playerButton, _boxObject,
           _goldObject, _backgroundImage, _cupCountText, _goldCountText, _playerNameText, _canvasGroup,
           _cupBackgroundImage, _boosterObject, _boosterCountText, _playerPositionText, _pinnedBacking, _itemConfig);

protected:
    void WhenEnabled() override;
    void WhenDisabled() override;

private:
    void UpdateText();
    void UpdateAvatar();
    void UpdatePosition(int position);
    void UpdatePrizes(const Core::ResourceSystem::ResourceBundle& bundle, int position);
    void UpdateInvisible();
    Sprite IconOf(Core::ResourceSystem::ResourceType type, int place) const;
    void OnClickTooltip();
    void OnClickEvent(LeaderboardActionType type);

    Handle<Image> _boxImage;
    Handle<Image> _goldImage;
    Handle<Button> _boxButton;
    Handle<Image> _placeImage;
    Handle<Image> _avatarImage;
    Handle<Image> _boosterImage;
    Handle<Button> _playerButton;
    Handle<Node> _boxObject;
    Handle<Node> _goldObject;
    Handle<Image> _backgroundImage;
    Handle<Text> _cupCountText;
    Handle<Text> _goldCountText;
    Handle<Text> _playerNameText;
    Handle<CanvasGroup> _canvasGroup;
    Handle<Image> _cupBackgroundImage;
    Handle<Node> _boosterObject;
    Handle<Text> _boosterCountText;
    Handle<Text> _playerPositionText;
    /// An opaque plate over the row's whole slot, shown on the pinned copy only.
    Handle<Node> _pinnedBacking;
    LeaderboardItemConfig _itemConfig;

    std::function<void(LeaderboardItemArgs)> _onClick;
    bool _isLocalPlayer = false;
    bool _invisible = false;
    LeaderboardArgs _data;
    Handle<Node> _spawnedAnimatedAvatar;
    std::string _spawnedAvatarId;
};

class CupLeaderboardItem final : public CompetitionEventBaseLeaderboardItemView {};
class DiamondLeaderboardItem final : public CompetitionEventBaseLeaderboardItemView {};
class FireflyEventLeaderboardItemView final : public CompetitionEventBaseLeaderboardItemView {};

/// The competition's list: it also reports drags and fast glides, hands its services to the rows, and keeps the copy
/// of the player's row flush with its bottom in the result stage.
class CompetitionLeaderboardScroll final : public RankedLeaderboardScroll<CompetitionEventBaseLeaderboardItemView> {
    using Ranked = RankedLeaderboardScroll<CompetitionEventBaseLeaderboardItemView>;

public:
    /// While a drag is under way, on every change.
    Event<> OnEndDrag;
    /// After the drag, while the list still moves fast.
    Event<> OnScrollChange;

    void SetContext(std::shared_ptr<const LeaderboardContext> context) { _context = std::move(context); }
    void ScrollToCell(int index, bool isAnimation) { SimpleScrollBase::ScrollToCell(index, isAnimation, 0.5f); }
    Task<> ShowAvatarTooltip();
    void AddOffsetToBottomAnchor(int value);

    FIELDS_AFTER(Ranked, _bottomAnchorResultStateValue);

private:
    std::vector<LeaderboardArgs> GetLeaderboardArgs(const Leaderboard& leaderboard) const override;
    void WhenInitialized(const Leaderboard& leaderboard) override { _isResultStage = leaderboard.IsResult; }
    void DressCopy(CompetitionEventBaseLeaderboardItemView& copy) override {
        copy.UpdateColors(true);
        copy.ShowPinnedBacking();
    }
    void PlaceCopy(float offset) override;
    void OnScrollChanged() override;

    float _bottomAnchorResultStateValue = -600;
    bool _isResultStage = false;
    std::shared_ptr<const LeaderboardContext> _context;
};

/// What the leaderboard popup owns and calls.
class CompetitionEventLeaderboardScrollView final : public Component {
public:
    Task<> Initialize(std::shared_ptr<const LeaderboardContext> context, Leaderboard leaderboard);
    Task<> ShowAvatarTooltip();
    Handle<CompetitionLeaderboardScroll> GetScroll() const { return _leaderboardScroll; }

    FIELDS(_leaderboardScroll);

private:
    void OnPlayerClick(const LeaderboardItemArgs& args);

    Handle<CompetitionLeaderboardScroll> _leaderboardScroll;
};

}
