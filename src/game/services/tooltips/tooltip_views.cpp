#include "game/services/tooltips/tooltip_views.h"

#include "core/logging/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace Pelagrin::Game::Services {

REGISTER_TYPE(TooltipRewardElementView);
REGISTER_TYPE(TooltipView);

void TooltipRewardElementView::Setup(const TooltipReward& reward) {
    _image->Sprite = reward.Icon;
    _image->SetEnabled(static_cast<bool>(reward.Icon));
    _title->SetText(reward.Amount);
    RecalculateLayout();
}

void TooltipRewardElementView::RecalculateLayout() {
    constexpr float IconWidth = 65;
    const float width = _title->PreferredSize().x;
    const bool isShort = width <= 25;
    Node& label = _title->GetNode();
    label.SetAnchoredPosition({isShort ? 59 : 64, label.AnchoredPosition().y});
    if (isShort)
        _layoutElement->Width = IconWidth;
    else
        _layoutElement->Width = width < 105 ? width / 3 + IconWidth : width + 15;
}

Task<> TooltipView::Show(TooltipContent content, float margin, CancellationToken token) {
    GetNode().SetLocalScale(_scale);
    if (_text)
        _text->SetText(content.Text);
    if (_avatar)
        SetupAvatar(content);
    if (!_rewards.empty())
        SetupRewardItems(content.Rewards);
    _animator->SetTrigger("Show");
    TryChangeBubblePosition(margin);

    // What it points at may itself still have been waiting for its layout.
    co_await Delay(0.05f, token);
    if (!IsDestroyed())
        TryChangeBubblePosition(margin);
}

Task<> TooltipView::Hide(CancellationToken token) {
    constexpr int HideFrames = 12;
    _animator->SetTrigger("Hide");
    return DelayFrames(HideFrames, std::move(token));
}

void TooltipView::SetupAvatar(const TooltipContent& content) {
    _avatar->Sprite = content.Avatar;
    if (const Handle<Node>& figure = content.AnimatedAvatar) {
        figure->SetParent(_avatar->GetNode());
        figure->SetLocalPosition(Vec3(0));
        figure->SetLocalScale(_avatar->GetNode().Size().x / figure->Size().x);
    }
}

void TooltipView::SetupRewardItems(const std::vector<TooltipReward>& rewards) {
    // With too many, the first ones still say more than what an earlier tooltip left in the slots.
    if (rewards.size() > _rewards.size())
        Log::Game::Error("Rewards is null or empty");
    for (size_t i = 0; i < _rewards.size(); ++i) {
        _rewards[i]->GetNode().SetActive(i < rewards.size());
        if (i < rewards.size())
            _rewards[i]->Setup(rewards[i]);
    }
}

void TooltipView::TryChangeBubblePosition(float margin) {
    const Node& node = GetNode();
    Layout::Rebuild(_backgroundRect);
    // In the bubble's own units, whatever the size of the window and the scale of its parents.
    auto edgeAt = [&](float screenX) {
        return node.WorldToLocal(ScreenToWorld(node, {screenX, ScreenPointOf(node).y})).x;
    };
    const float reach = _backgroundRect->Size().x / 2 + margin;
    const float overRight = reach - edgeAt(Screen::Width());
    const float overLeft = reach + edgeAt(0);
    float shift = 0;
    if (overRight > 0)
        shift = -overRight - margin;
    else if (overLeft > 0)
        shift = overLeft + margin;
    _backgroundRect->SetAnchoredPosition({shift, _backgroundRect->AnchoredPosition().y});

    // The tail keeps clear of the rounded corners.
    constexpr float CornerClearance = 84;
    const float play = std::max(0.0f, _backgroundRect->Size().x / 2 - CornerClearance);
    _tail->SetAnchoredPosition({std::clamp(0.0f, shift - play, shift + play), _tail->AnchoredPosition().y});
}

}
