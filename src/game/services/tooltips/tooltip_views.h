#pragma once

#include "engine/clips/animator.h"
#include "engine/text/text.h"
#include "engine/ui/layout.h"

namespace Pelagrin::Game::Services {

struct TooltipReward {
    Sprite Icon;
    std::string Amount;
};

/// Each kind of bubble shows its own part of this.
struct TooltipContent {
    std::string Text;
    std::vector<TooltipReward> Rewards;
    Sprite Avatar;
    /// A figure to lay over the avatar's picture, if it has one.
    Handle<Node> AnimatedAvatar;
};

/// One reward of a bubble. It widens with its amount.
class TooltipRewardElementView final : public Component {
public:
    void Setup(const TooltipReward& reward);

private:
    void RecalculateLayout();

    Handle<Image> _image;
    Handle<Text> _title;
    Handle<LayoutElement> _layoutElement;

    FIELDS(_image, _title, _layoutElement);
};

/// A bubble whose tail points at its node. All five kinds are this class; their templates say which parts they have.
class TooltipView final : public Component {
public:
    /// Also shifts the bubble sideways, without its tail, where it would come within `margin` of the screen's edge.
    Task<> Show(TooltipContent content, float margin, CancellationToken token);
    Task<> Hide(CancellationToken token);

private:
    void SetupAvatar(const TooltipContent& content);
    void SetupRewardItems(const std::vector<TooltipReward>& rewards);
    void TryChangeBubblePosition(float margin);

    float _scale = 1;
    Handle<Animator> _animator;
    Handle<Node> _backgroundRect;
    Handle<Node> _tail;
    Handle<Text> _text;
    Handle<Image> _avatar;
    std::vector<Handle<TooltipRewardElementView>> _rewards;

    FIELDS(_scale, _animator, _backgroundRect, _tail, _text, _avatar, _rewards);
};

}
