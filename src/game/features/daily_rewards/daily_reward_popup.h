#pragma once

#include "core/resource_system/resource_type.h"
#include "core/views/view.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/features/daily_rewards/daily_reward_rule.h"

namespace Pelagrin {
class Image;
class Text;
class Button;
}

namespace Pelagrin::Game::Features::DailyRewards {

/// Picks a chest's picture by its colour id: "box_pink", "box_violet", and yellow for any other.
class ChestSprites final : public Component {
public:
    static constexpr const char* BOX_PINK = "box_pink";
    static constexpr const char* BOX_VIOLET = "box_violet";

    /// 0 pink, 1 violet, 2 yellow.
    static int GetBoxColor(std::string_view id);
    /// Fails when the pictures were not given.
    const Sprite& UpdateBoxSprite(std::string_view chestId) const;

private:
    Sprite _boxPink;
    Sprite _boxViolet;
    Sprite _boxYellow;

    FIELDS(_boxPink, _boxViolet, _boxYellow);
};

/// One reward's icon on a week card.
class DailyRewardResourceView : public Component {
public:
    Event<bool> OnDailyButtonClicked;

    void EnableShine(bool enable);
    void SetRewardStatus(DailyRewardCardStatus status);
    void SetText(const std::string& text, bool enable);
    void UpdateBoxColor(const std::string& chestId);
    void SetupAvatar(const Sprite& avatar);
    void ChangeRewardImageAlpha(float alpha);

protected:
    void WhenCreated() override;

    Handle<Button> _button;
    Handle<Image> _boxIcon;
    Handle<Node> _shine;
    Handle<Node> _backlight;
    Handle<Image> _rewardImage;
    Handle<Text> _countText;
    Handle<ChestSprites> _boxColorChanger;
    Core::ResourceSystem::ResourceVisualType _resourceVisualType{};

    FIELDS(_button, _boxIcon, _shine, _backlight, _rewardImage, _countText, _boxColorChanger, _resourceVisualType);
};

/// A chest of the month, paid by the claim that brings the month's count to its id.
class MonthlyRewardResourceView final : public DailyRewardResourceView {
public:
    Event<> OnMonthlyRewardClicked;

    int MonthlyId() const { return _monthlyId; }
    const std::string& ChestId() const { return _chestId; }
    void Setup(int id, int monthlyProgress, const std::string& chestId);

private:
    void WhenCreated() override;

    Handle<Node> _checkbox;
    Handle<Image> _boxImage;
    Handle<Image> _rewardBackground;
    Handle<Node> _gift;
    Handle<Button> _bubbleButton;
    Sprite _claimedSprite;
    Sprite _defaultSprite;
    Handle<Text> _dayTitle;
    int _monthlyId = 0;
    std::string _chestId;

    FIELDS_AFTER(DailyRewardResourceView, _checkbox, _boxImage, _rewardBackground, _gift, _bubbleButton, _claimedSprite,
                 _defaultSprite, _dayTitle);
};

struct DailyRewardResource {
    Core::ResourceSystem::ResourceVisualType ResourceVisualType{};
    Template DailyRewardResourceView;

    FIELDS(ResourceVisualType, DailyRewardResourceView);
};

/// The icon of each kind of reward, the chest's and the month milestone's.
class DailyRewardResourcesConfig final : public Object {
public:
    std::vector<DailyRewardResource> DailyRewardRecourses;

    FIELDS(DailyRewardRecourses);
};

/// The icons of one week card, in the order they were added, and their count texts.
using CardIcons = std::vector<std::pair<const Template*, std::string>>;

/// The login calendar: seven week cards, the month's chests with their bars, and a claim button or a countdown.
class IDailyRewardPopupView : public IView<> {
public:
    Event<> OnClaimClicked;
    Event<> OnCloseClicked;
    Event<int, Handle<Node>, bool> OnDailyRewardButtonClicked;
    Event<int, Handle<Node>> OnMonthlyRewardButtonClicked;

    virtual const std::vector<Handle<MonthlyRewardResourceView>>& MonthlyRewardItems() const = 0;
    virtual void Localize(bool canClaim) = 0;
    virtual void SetupButtons(bool canClaim) = 0;
    virtual Task<> SetupDailyRewards(CardIcons icons, int index, DailyRewardCardStatus status, std::string chestId,
                                     std::optional<Sprite> avatar) = 0;
    virtual Task<> SetupMonthlyRewards(Template milestone, int monthlyProgress, int id, std::string chestId) = 0;
    virtual void SetupProgressBar(int monthlyProgress) = 0;
    virtual void InitializeProgressbar(int monthProgress) = 0;
    virtual void UpdateTimer(bool isOver, TimeSpan remaining) = 0;
    virtual Task<> SetupFloatingRewards(std::vector<Core::ResourceSystem::ResourceCase> cases, int index) = 0;
    /// Calls back with the check mark's screen points once it has popped in.
    virtual Task<> AnimateItem(int index, Callback<Vec3, Vec3> onChecked) = 0;
    virtual Task<> AnimateProgressBar(int monthProgress) = 0;
    /// Takes the claim button away when the claim cannot go on.
    virtual void HideClaim() = 0;
};

void InstallDailyRewardViews(Container& container);

}
