#pragma once

#include "engine/clips/animator.h"
#include "engine/text/text.h"
#include "engine/ui/layout.h"

namespace Pelagrin::Game::Services {

/// Each kind of bubble shows its own part of this.
struct TooltipContent {
    std::string Text;
    /// An icon and an amount for each reward.
    std::vector<Sprite> RewardSprites;
    std::vector<std::string> RewardTexts;
    Sprite Avatar;
    /// A figure to lay over the avatar's picture, if it has one.
    Handle<Node> AnimatedAvatar;
};

/// One reward of a bubble. It widens with its amount.
class TooltipRewardElementView final : public Component {
public:
    void Enable(bool isActive) { GetNode().SetActive(isActive); }
    void SetupIcon(const Sprite& sprite);
    void SetupText(std::string text);

private:
    void RecalculateLayout();

    Handle<Image> _image;
    Handle<Text> _title;
    Handle<LayoutElement> _layoutElement;

    FIELDS(_image, _title, _layoutElement);
};

/// Where a bubble stands from the tip of its tail.
enum class BubbleSide { Above, Below };

/// A bubble whose tail points at its node.
class TooltipViewBase : public Component {
public:
    /// Also shifts the bubble sideways, without its tail, where it would come within `margin` of the screen's edge,
    /// or of the edge of the panel that it is kept within.
    Task<> Show(TooltipContent content, float margin, CancellationToken token);
    Task<> Hide(CancellationToken token);
    /// The panel of the popup that the bubble is shown from, if any, for its next show.
    void KeepWithin(Handle<Node> panel) { _panel = std::move(panel); }
    /// Where the next show stands the bubble: above its tail's tip, or below it with the tail pointing up; in a band,
    /// its parts side by side where it can.
    void Hang(BubbleSide side, bool band = false);

protected:
    using RewardSlots = std::vector<Handle<TooltipRewardElementView>>;

    virtual void Setup(const TooltipContent& content) = 0;
    /// Lays the bubble's parts out side by side, or back as the template has them.
    virtual void LayOutInBand(bool /*band*/) {}
    static void SetupAvatar(Image& avatar, const TooltipContent& content);
    static void SetupRewardItems(const RewardSlots& rewards, const TooltipContent& content);
    Node& Background() const { return *_backgroundRect; }

private:
    void TryChangeBubblePosition(float margin);

    Handle<Animator> _animator;
    Handle<Node> _backgroundRect;
    Handle<Node> _tail;
    Handle<Node> _panel;

    FIELDS(_animator, _backgroundRect, _tail);
};

class TextTooltipView final : public TooltipViewBase {
public:
    static constexpr const char* PoolId = "TooltipWithText";

private:
    void Setup(const TooltipContent& content) override;

    Handle<Text> _text;

    FIELDS_AFTER(TooltipViewBase, _text);
};

class AvatarTooltipView final : public TooltipViewBase {
public:
    static constexpr const char* PoolId = "TooltipWithAvatar";

private:
    void Setup(const TooltipContent& content) override;

    Handle<Image> _avatar;
    Handle<Text> _title;

    FIELDS_AFTER(TooltipViewBase, _avatar, _title);
};

class RewardTooltipView final : public TooltipViewBase {
public:
    static constexpr const char* PoolId = "TooltipRewardsView";

private:
    static constexpr float LOCAL_SCALE = 1.3f;

    void Setup(const TooltipContent& content) override;

    RewardSlots _rewards;

    FIELDS_AFTER(TooltipViewBase, _rewards);
};

class RewardAndTextTooltipView final : public TooltipViewBase {
public:
    static constexpr const char* PoolId = "RewardAndTextTooltipView";

private:
    void Setup(const TooltipContent& content) override;

    Handle<Text> _description;
    RewardSlots _rewards;

    FIELDS_AFTER(TooltipViewBase, _description, _rewards);
};

class RewardAndAvatarTooltipView final : public TooltipViewBase {
public:
    static constexpr const char* PoolId = "RewardAndAvatarTooltipView";

private:
    void Setup(const TooltipContent& content) override;
    /// The portrait at the left, smaller, then the words, then the rewards.
    void LayOutInBand(bool band) override;

    /// How the template lays the portrait out, to go back to.
    struct Column {
        Vec4 Padding;
        Vec2 MinSize;
        std::optional<float> MaxWidth;
        Vec2 AnchorMin, AnchorMax, Pivot, Position;
        Vec3 Scale;
    };
    std::optional<Column> _column;
    /// Made at the first band: the row that takes over from the template's column, and the words' width in it.
    Handle<RowLayout> _band;
    Handle<LayoutElement> _titleWidth;

    Handle<Image> _avatar;
    Handle<Text> _title;
    RewardSlots _rewards;

    FIELDS_AFTER(TooltipViewBase, _avatar, _title, _rewards);
};

}
