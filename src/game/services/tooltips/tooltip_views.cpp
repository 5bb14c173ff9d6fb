/*
 * Fills, places and animates the tooltip bubbles. `Hang` and `KeepWithin` come first and set side,
 * layout and bounds; `Show` then lets the concrete view fill itself through `Setup`, and shifts
 * the bubble to fit. Bubbles come from a pool, so each step has to overwrite what the last use
 * left behind: unused reward slots are switched off, and a band layout can be turned back into the
 * template's column.
 */
#include "game/services/tooltips/tooltip_views.h"

#include "core/logging/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace Pelagrin::Game::Services {

namespace {

constexpr const char* ShowTrigger = "Show";
constexpr const char* HideTrigger = "Hide";
/// In frames.
constexpr int ANIMATION_DELAY = 12;

}

REGISTER_TYPE(TooltipRewardElementView);
REGISTER_TYPE(TextTooltipView);
REGISTER_TYPE(AvatarTooltipView);
REGISTER_TYPE(RewardTooltipView);
REGISTER_TYPE(RewardAndTextTooltipView);
REGISTER_TYPE(RewardAndAvatarTooltipView);

// Without a sprite the image is switched off, so the slot shows its amount alone and no icon from
// an earlier use.
void TooltipRewardElementView::SetupIcon(const Sprite& sprite) {
    _image->Sprite = sprite;
    _image->SetEnabled(static_cast<bool>(sprite));
}

void TooltipRewardElementView::SetupText(std::string text) {
    _title->SetText(std::move(text));
    RecalculateLayout();
}

// Fits the slot to its amount. A text 20 wide keeps the width of 65, one of 60 gives 60 / 3 + 65 =
// 85, and one of 120 gives 120 + 15 = 135.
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

Task<> TooltipViewBase::Show(TooltipContent content, float margin, CancellationToken token) {
    // The pool keeps the size on the screen, and the bubble takes that of its parent.
    GetNode().SetLocalScale(1);
    // Has to follow the scale reset, since `RewardTooltipView` sets a scale of its own here. It
    // comes before the placement, which measures the filled bubble.
    Setup(content);
    _animator->SetTrigger(ShowTrigger);
    TryChangeBubblePosition(margin);

    // What it points at may itself still have been waiting for its layout.
    co_await Delay(0.05f, token);
    // The bubble may have been destroyed during the wait.
    if (!IsDestroyed())
        TryChangeBubblePosition(margin);
}

void TooltipViewBase::Hang(BubbleSide side, bool band) {
    // The bubble stands this far from the tip, either way.
    constexpr float TailLength = 25;
    if (_backgroundRect) {
        // Above, the bottom edge sits at 25 over the tip; below, the top edge sits at -25. The
        // later sideways shift leaves this height alone.
        const bool above = side == BubbleSide::Above;
        _backgroundRect->SetPivot({0.5f, above ? 0.f : 1.f});
        _backgroundRect->SetAnchoredPosition({_backgroundRect->AnchoredPosition().x, above ? TailLength : -TailLength});
    }
    if (_tail)
        _tail->SetLocalRotation(Vec3(0, 0, side == BubbleSide::Above ? 0 : 180));
    LayOutInBand(band);
}

// Not a coroutine: the trigger fires at the call itself, and the returned task only waits 12
// frames for the animation.
Task<> TooltipViewBase::Hide(CancellationToken token) {
    _animator->SetTrigger(HideTrigger);
    return DelayFrames(ANIMATION_DELAY, std::move(token));
}

void TooltipViewBase::SetupAvatar(Image& avatar, const TooltipContent& content) {
    avatar.Sprite = content.Avatar;
    if (const Handle<Node>& figure = content.AnimatedAvatar) {
        figure->SetParent(avatar.GetNode());
        figure->SetLocalPosition(Vec3(0));
        // Scales the figure to the picture's width: a picture 130 wide and a figure 260 wide give
        // 0.5.
        figure->SetLocalScale(avatar.GetNode().Size().x / figure->Size().x);
    }
}

// The slots are fixed by the template. With four slots and two rewards, the first two are filled
// and the others switched off. `RewardTexts` must be as long as the shown part of `RewardSprites`,
// or `at` throws.
void TooltipViewBase::SetupRewardItems(const RewardSlots& rewards, const TooltipContent& content) {
    const size_t count = content.RewardSprites.size();
    // With too many, the first ones still say more than what an earlier tooltip left in the slots.
    if (count > rewards.size())
        Log::Game::Error("Rewards is null or empty");
    for (size_t i = 0; i < rewards.size(); ++i) {
        rewards[i]->Enable(i < count);
        if (i < count) {
            rewards[i]->SetupIcon(content.RewardSprites[i]);
            rewards[i]->SetupText(content.RewardTexts.at(i));
        }
    }
}

void TooltipViewBase::TryChangeBubblePosition(float margin) {
    const Node& node = GetNode();
    // The width read below must already reflect the new content.
    Layout::Rebuild(_backgroundRect);
    // In the bubble's own units, whatever the size of the window and the scale of its parents.
    auto edgeAt = [&](float screenX) {
        return node.WorldToLocal(ScreenToWorld(node, {screenX, ScreenPointOf(node).y})).x;
    };
    // Shown from a popup, the bubble keeps within the popup's panel as well as the screen.
    float left = 0;
    float right = Screen::Width();
    if (const Handle<Node> panel = _panel) {
        const Rect box = panel->WorldRect();
        // The panel can only narrow the range, never widen it past the screen.
        left = std::max(left, WorldToScreen(*panel, Vec3(box.X, box.Y, 0)).x);
        right = std::min(right, WorldToScreen(*panel, Vec3(box.X + box.Width, box.Y, 0)).x);
    }
    // Half the width counts to both sides because `Hang` puts the pivot in the middle. With a
    // width of 400 and a margin of 20 the reach is 220; a right edge at 150 is overrun by 70, and
    // the shift is -70 - 20 = -90. The right edge is tested first and wins if both are overrun.
    const float reach = _backgroundRect->Size().x / 2 + margin;
    const float overRight = reach - edgeAt(right);
    const float overLeft = reach + edgeAt(left);
    float shift = 0;
    if (overRight > 0)
        shift = -overRight - margin;
    else if (overLeft > 0)
        shift = overLeft + margin;
    // Set even for a shift of zero, which clears the one from an earlier show.
    _backgroundRect->SetAnchoredPosition({shift, _backgroundRect->AnchoredPosition().y});

    // The tail keeps clear of the rounded corners.
    constexpr float CornerClearance = 84;
    // Never negative, as `std::clamp` needs its lower bound not above its upper one. A bubble
    // narrower than 168 gets no play, and its tail stays at its middle.
    const float play = std::max(0.0f, _backgroundRect->Size().x / 2 - CornerClearance);
    // The tail stays at zero, on the target, as long as the bubble's straight edge covers it. For
    // a width of 400 the play is 116: a shift of -90 leaves the tail at 0, one of -150 pulls it to
    // -34.
    _tail->SetAnchoredPosition({std::clamp(0.0f, shift - play, shift + play), _tail->AnchoredPosition().y});
}

void TextTooltipView::Setup(const TooltipContent& content) {
    _text->SetText(content.Text);
}

void AvatarTooltipView::Setup(const TooltipContent& content) {
    SetupAvatar(*_avatar, content);
    _title->SetText(content.Text);
}

void RewardTooltipView::Setup(const TooltipContent& content) {
    // The placement that follows measures the edges in this node's own units, so it takes the
    // larger scale into account.
    GetNode().SetLocalScale(LOCAL_SCALE);
    SetupRewardItems(_rewards, content);
}

void RewardAndTextTooltipView::Setup(const TooltipContent& content) {
    _description->SetText(content.Text);
    SetupRewardItems(_rewards, content);
}

// Switches between the template's column and a row. In the row the portrait leaves the layout and
// is pinned at the left, with the row's left padding keeping its place free.
void RewardAndAvatarTooltipView::LayOutInBand(bool band) {
    constexpr float PortraitScale = 0.55f;
    constexpr float Gap = 20;
    // The words wrap at this width: two lines of the game's usual size for a short sentence.
    constexpr float TitleWidth = 360;
    // Top and bottom, tighter than in a column.
    constexpr Vec2 BandPadding{24, 26};
    constexpr float BandMaxWidth = 900;
    Node& portrait = *_avatar->GetNode().Parent();
    Node& title = _title->GetNode();
    const auto column = Background().GetComponent<ColumnLayout>();
    const auto fitter = Background().GetComponent<ContentSizeFitter>();
    const auto element = portrait.GetComponent<LayoutElement>();
    // A template without these three parts stays as it is.
    if (!column || !fitter || !element)
        return;
    // Saved once, before the first band changes anything. Saving again later could store the
    // band's values as the template's.
    if (!_column) {
        _column = Column{.Padding = column->Padding,
                         .MinSize = fitter->MinSize,
                         .MaxWidth = fitter->MaxWidth,
                         .AnchorMin = portrait.AnchorMin(),
                         .AnchorMax = portrait.AnchorMax(),
                         .Pivot = portrait.Pivot(),
                         .Position = portrait.AnchoredPosition(),
                         .Scale = portrait.LocalScale()};
    }
    // Made only once and then switched on and off, since the pooled bubble comes back for other
    // tooltips.
    if (band && !_band) {
        _band = Background().AddComponent<RowLayout>();
        _band->Spacing = {22, 0};
        _band->FitChildren = true;
        _band->SetEnabled(false);
        _titleWidth = title.GetComponent<LayoutElement>() ? title.GetComponent<LayoutElement>()
                                                          : title.AddComponent<LayoutElement>();
        _titleWidth->SetEnabled(false);
    }
    element->Ignore = band;
    // Null as long as this bubble has never been in a band.
    if (_band) {
        _band->SetEnabled(band);
        _titleWidth->Width = TitleWidth;
        _titleWidth->SetEnabled(band);
    }
    column->SetEnabled(!band);
    // Puts back each saved value, as the bubble may last have been shown in a band.
    if (!band) {
        fitter->MinSize = _column->MinSize;
        fitter->MaxWidth = _column->MaxWidth;
        portrait.SetAnchors(_column->AnchorMin, _column->AnchorMax);
        portrait.SetPivot(_column->Pivot);
        portrait.SetAnchoredPosition(_column->Position);
        portrait.SetLocalScale(_column->Scale);
        return;
    }
    // Out of the row, the portrait keeps the size it has in the column.
    const Vec2 full(element->Width.value_or(portrait.Size().x), element->Height.value_or(portrait.Size().y));
    // A portrait of 200 by 200 takes up 110 by 110 in the band.
    const Vec2 side = full * PortraitScale;
    const Vec4 padding = _column->Padding;
    // With a column padding of 30 at the left, the words start at 30 + 110 + 20 = 160.
    _band->Padding = {padding.x + side.x + Gap, BandPadding.x, padding.z, BandPadding.y};
    // The row does not count the portrait, so the minimum height makes room for it: 110 + 24 + 26
    // = 160.
    fitter->MinSize = {_column->MinSize.x, side.y + BandPadding.x + BandPadding.y};
    fitter->MaxWidth = BandMaxWidth;
    // Anchor and pivot at the middle of the left edge, so that scaling leaves that edge at the
    // padding and the portrait centred in height.
    portrait.SetAnchors({0, 0.5f}, {0, 0.5f});
    portrait.SetPivot({0, 0.5f});
    portrait.SetSize(full);
    portrait.SetAnchoredPosition({padding.x, 0});
    portrait.SetLocalScale(PortraitScale);
}

void RewardAndAvatarTooltipView::Setup(const TooltipContent& content) {
    // A moving figure becomes a child of the picture, so it shrinks with the portrait in a band.
    SetupAvatar(*_avatar, content);
    _title->SetText(content.Text);
    SetupRewardItems(_rewards, content);
}

}
