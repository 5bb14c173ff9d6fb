/*
 * Turns each request for a tooltip into a pooled bubble that is shown, left up for a while, hidden
 * and given back. The public show methods only pack their arguments into a `Request`, and `Show`
 * carries it through `Rent`, `ContentOf` and the view's own calls. Open bubbles stand in
 * `_tooltips`, which `HideAll` empties at a pointer press after cancelling the waits of `Show`.
 * `_isProcessing` ties the two together: while it is set, a new request is either dropped or held
 * back until the old bubbles are gone.
 */
#include "game/services/tooltips/tooltip_controller.h"

#include "core/data/avatar.h"
#include "core/extensions/container_extensions.h"
#include "core/views/popup_view.h"
#include "engine/input/input.h"
#include "engine/scene/scenes.h"

#include "game/installers/installer_registry.h"
#include <algorithm>

namespace Pelagrin::Game::Services {

using Core::ResourceSystem::ResourceCase;

namespace {

constexpr float SHOW_TIME_DELAY = 5;

// The rent method for one view type as a member pointer. Each instance returns the base handle, so
// `Request` can carry any of them without being a template.
template <class TView>
constexpr auto Bubble = &TooltipPoolController::RentTooltip<TView>;

}

void TooltipController::Initialize() {
    // A button's own click comes with the release, so it can open the next tooltip.
    Input::OnPointerDown().Subscribe(this, &TooltipController::HideAll);
}

// Subscriptions and tasks end first, so that no press and no waiting `Show` acts on a bubble
// already given back. The bubbles go back at once, without their hide animation.
void TooltipController::Dispose() {
    EndSubscriptions();
    StopTasks();
    for (const Ref<TooltipData>& tooltip : std::exchange(_tooltips, {}))
        ReturnToPool(*tooltip);
}

Task<> TooltipController::ShowRewardsAndAvatarTooltip(std::string id, AvatarEntry avatar, Rewards rewards,
                                                      std::string text, Handle<Node> parent, TooltipType type) {
    return Show({.Id = id,
                 .Type = type,
                 .RentBubble = Bubble<RewardAndAvatarTooltipView>,
                 .Parent = parent,
                 .Text = text,
                 .Contents = rewards,
                 .Portrait = avatar});
}

Task<> TooltipController::ShowAvatarTooltip(std::string id, AvatarEntry avatar, std::string text, Handle<Node> parent,
                                            TooltipType type) {
    return Show({.Id = id,
                 .Type = type,
                 .RentBubble = Bubble<AvatarTooltipView>,
                 .Parent = parent,
                 .Text = text,
                 .Portrait = avatar});
}

Task<> TooltipController::ShowRewardsTooltip(std::string id, Rewards rewards, Handle<Node> parent, TooltipType type) {
    return Show(
        {.Id = id, .Type = type, .RentBubble = Bubble<RewardTooltipView>, .Parent = parent, .Contents = rewards});
}

// The point is in world space. The bubble hangs on the overlay, so it does not follow whatever
// stood there.
Task<> TooltipController::ShowRewardsTooltip(std::string id, Rewards rewards, Vec3 position, TooltipType type) {
    return Show(
        {.Id = id, .Type = type, .RentBubble = Bubble<RewardTooltipView>, .Position = position, .Contents = rewards});
}

Task<> TooltipController::ShowRewardsAndTextTooltip(std::string id, std::string text, Rewards rewards, Vec3 position,
                                                    TooltipType type) {
    return Show({.Id = id,
                 .Type = type,
                 .RentBubble = Bubble<RewardAndTextTooltipView>,
                 .Position = position,
                 .Text = text,
                 .Contents = rewards});
}

Task<> TooltipController::ShowTextTooltip(std::string id, std::string text, Handle<Node> parent, TooltipType type) {
    return Show({.Id = id, .Type = type, .RentBubble = Bubble<TextTooltipView>, .Parent = parent, .Text = text});
}

Task<> TooltipController::ShowTextTooltip(std::string id, std::string text, Vec3 position, TooltipType type) {
    return Show({.Id = id, .Type = type, .RentBubble = Bubble<TextTooltipView>, .Position = position, .Text = text});
}

// A call during a running hide returns at once and does not wait for it.
Task<> TooltipController::HideAll() {
    if (_isProcessing)
        co_return;
    _isProcessing = true;
    std::vector<Task<>> hides;
    for (const Ref<TooltipData>& tooltip : _tooltips) {
        tooltip->Cts.Cancel();
        // The hide gets an empty token, as the tooltip's own has just been cancelled and would cut
        // the animation's wait short.
        if (tooltip->View)
            hides.push_back(tooltip->View->Hide({}));
    }
    // Each `Hide` has already fired its trigger, so the bubbles close together and not one after
    // the other.
    co_await WhenAll(hides);
    for (const Ref<TooltipData>& tooltip : std::exchange(_tooltips, {}))
        ReturnToPool(*tooltip);
    // Lowered last, since it lets requests held back in `Show` rent again, and these bubbles
    // should be back in the pool by then.
    _isProcessing = false;
}

Task<> TooltipController::Show(Request request) {
    if (_isProcessing) {
        // A tap on what has its tooltip open closes it, and does not open it again.
        if (std::ranges::any_of(_tooltips, [&](const auto& open) { return open->Asked.Id == request.Id; }))
            co_return;
        co_await WaitWhile([this] { return _isProcessing; });
    }
    const TooltipOffsets offsets = _offsetService->GetOffsets(request.Type, request.Id);
    const Ref<TooltipData> tooltip = Rent(request, offsets.SpawnOffset);
    if (!tooltip)
        co_return;
    // Listed before the first wait below, so that a press during the show animation finds it too.
    _tooltips.push_back(tooltip);

    const CancellationToken token = tooltip->Cts.Token();
    // Panel, side and band come before `Show`, which places the bubble by them.
    tooltip->View->KeepWithin(PanelAround(request));
    tooltip->View->Hang(offsets.Below ? BubbleSide::Below : BubbleSide::Above, offsets.Band);
    co_await tooltip->View->Show(ContentOf(*tooltip), offsets.ScreenBordersOffset, token);
    // Counted from the end of `Show`, whose own delay of 0.05 comes on top: about 5.05 in all
    // before the hide.
    co_await Delay(SHOW_TIME_DELAY, token);
    // The view may have been destroyed along with its parent during the wait.
    if (tooltip->View)
        co_await tooltip->View->Hide(token);
    ReturnToPool(*tooltip);
    RemoveFirst(_tooltips, tooltip);
}

/// The panel of the popup that the tooltip is asked from: the one its node is in, or for a point on the overlay the
/// topmost that holds the point.
Handle<Node> TooltipController::PanelAround(const Request& request) {
    if (request.Parent) {
        const auto popup = request.Parent->GetComponentInParent<Core::ViewSystem::PopupViewBase>();
        return popup ? popup->GetNode().Find("Panel") : nullptr;
    }
    // A later match replaces an earlier one, so the last popup in the order of `FindAll` wins.
    // Without a match the bubble is bound by the screen alone.
    Handle<Node> found;
    for (const Handle<Core::ViewSystem::PopupViewBase>& popup : Scenes::FindAll<Core::ViewSystem::PopupViewBase>()) {
        if (const Handle<Node> panel = popup->GetNode().Find("Panel");
            panel && request.Position && panel->WorldRect().Contains(Vec2(*request.Position)))
            found = panel;
    }
    return found;
}

Ref<TooltipController::TooltipData> TooltipController::Rent(const Request& request, Vec2 spawnOffset) {
    // A point request hangs on the overlay, a node request on its node. Without a parent the null
    // result makes `Show` drop the request.
    const Handle<Node> parent = request.Position ? _viewHolder->Overlay() : request.Parent;
    if (!parent)
        return nullptr;
    auto tooltip = Make<TooltipData>();
    tooltip->Asked = request;
    tooltip->View = std::invoke(request.RentBubble, *_poolController, parent);
    Node& node = tooltip->View->GetNode();
    // On a node the anchor is the node's origin. A point at (100, 200) in the overlay's space with
    // an offset of (0, 40) puts the bubble's node at (100, 240).
    const Vec2 anchor = request.Position ? Vec2(parent->WorldToLocal(*request.Position)) : Vec2(0);
    node.SetLocalPosition(Vec3(anchor + spawnOffset, 0));
    // It hangs under the bubble's root only until `SetupAvatar` moves it onto the picture.
    if (request.Portrait)
        tooltip->AnimatedAvatar = _poolController->RentAvatar(&node, request.Portrait->id);
    return tooltip;
}

void TooltipController::ReturnToPool(const TooltipData& tooltip) {
    _poolController->ReturnToPool(tooltip.View, tooltip.AnimatedAvatar);
}

TooltipContent TooltipController::ContentOf(const TooltipData& tooltip) const {
    const Request& asked = tooltip.Asked;
    // A copy, so the request stays as asked. Rewards with a count of zero or less go before either
    // list is built, which keeps icons and amounts in step: counts of 5, 0 and 2 give two icons
    // and two amounts.
    Rewards rewards = asked.Contents;
    std::erase_if(rewards, [](const ResourceCase& reward) { return reward.Count <= 0; });
    return {.Text = asked.Text,
            .RewardSprites = _rewardsService->GetRewardsSprites(rewards),
            .RewardTexts = _rewardsService->GetRewardText(rewards),
            .Avatar = asked.Portrait ? asked.Portrait->sprite : Sprite(),
            .AnimatedAvatar = tooltip.AnimatedAvatar};
}

// The last two services take their config in the constructor, so both assets are loaded when this
// runs.
void TooltipInstaller::Install(Container& container) {
    InstallService<TooltipController>(container);
    InstallService<TooltipPoolController>(container);
    InstallService<TooltipOffsetService>(container, Assets::Load<TooltipOffsetConfig>("tooltips/offsets"));
    InstallService<TooltipRewardsService>(container, Assets::Load<TooltipRewardsConfig>("tooltips/reward_icons"));
}

REGISTER_INSTALLER(LocalFoundation, TooltipInstaller);

}
