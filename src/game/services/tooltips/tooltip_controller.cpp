#include "game/services/tooltips/tooltip_controller.h"

#include "core/data/avatar.h"
#include "core/utilities/localization_utility.h"
#include "engine/input/input.h"
#include "runtime/format.h"

#include <algorithm>

namespace Pelagrin::Game::Services {

REGISTER_TYPE(TooltipConfig);

using Core::ResourceSystem::ResourceCase;

namespace {

constexpr float SHOW_TIME_DELAY = 5;

constexpr const char* TextPool = "TooltipWithText";
constexpr const char* AvatarPool = "TooltipWithAvatar";
constexpr const char* RewardsPool = "TooltipRewardsView";
constexpr const char* RewardsAndTextPool = "RewardAndTextTooltipView";
constexpr const char* RewardsAndAvatarPool = "RewardAndAvatarTooltipView";

}

void TooltipController::Initialize() {
    // A button's own click comes with the release, so it can open the next tooltip.
    Input::OnPointerDown().Subscribe(this, &TooltipController::HideAll);
}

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
                 .PoolId = RewardsAndAvatarPool,
                 .Parent = parent,
                 .Text = text,
                 .Contents = rewards,
                 .Portrait = avatar});
}

Task<> TooltipController::ShowAvatarTooltip(std::string id, AvatarEntry avatar, std::string text, Handle<Node> parent,
                                            TooltipType type) {
    return Show({.Id = id, .Type = type, .PoolId = AvatarPool, .Parent = parent, .Text = text, .Portrait = avatar});
}

Task<> TooltipController::ShowRewardsTooltip(std::string id, Rewards rewards, Handle<Node> parent, TooltipType type) {
    return Show({.Id = id, .Type = type, .PoolId = RewardsPool, .Parent = parent, .Contents = rewards});
}

Task<> TooltipController::ShowRewardsTooltip(std::string id, Rewards rewards, Vec3 position, TooltipType type) {
    return Show({.Id = id, .Type = type, .PoolId = RewardsPool, .Position = position, .Contents = rewards});
}

Task<> TooltipController::ShowRewardsAndTextTooltip(std::string id, std::string text, Rewards rewards, Vec3 position,
                                                    TooltipType type) {
    return Show({.Id = id,
                 .Type = type,
                 .PoolId = RewardsAndTextPool,
                 .Position = position,
                 .Text = text,
                 .Contents = rewards});
}

Task<> TooltipController::ShowTextTooltip(std::string id, std::string text, Handle<Node> parent, TooltipType type) {
    return Show({.Id = id, .Type = type, .PoolId = TextPool, .Parent = parent, .Text = text});
}

Task<> TooltipController::ShowTextTooltip(std::string id, std::string text, Vec3 position, TooltipType type) {
    return Show({.Id = id, .Type = type, .PoolId = TextPool, .Position = position, .Text = text});
}

Task<> TooltipController::HideAll() {
    if (_isProcessing)
        co_return;
    _isProcessing = true;
    std::vector<Task<>> hides;
    for (const Ref<TooltipData>& tooltip : _tooltips) {
        tooltip->Cts.Cancel();
        if (tooltip->View)
            hides.push_back(tooltip->View->Hide({}));
    }
    co_await WhenAll(hides);
    for (const Ref<TooltipData>& tooltip : std::exchange(_tooltips, {}))
        ReturnToPool(*tooltip);
    _isProcessing = false;
}

Task<> TooltipController::Show(Request request) {
    if (_isProcessing) {
        // A tap on what has its tooltip open closes it, and does not open it again.
        if (std::ranges::any_of(_tooltips, [&](const auto& open) { return open->Asked.Id == request.Id; }))
            co_return;
        co_await WaitWhile([this] { return _isProcessing; });
    }
    const TooltipOffsets offsets = _config->Offsets.GetOrDefault(request.Type);
    const Ref<TooltipData> tooltip = Rent(request, offsets.SpawnOffset);
    if (!tooltip)
        co_return;
    _tooltips.push_back(tooltip);

    const CancellationToken token = tooltip->Cts.Token();
    co_await tooltip->View->Show(ContentOf(*tooltip), offsets.ScreenBordersOffset, token);
    co_await Delay(SHOW_TIME_DELAY, token);
    if (tooltip->View)
        co_await tooltip->View->Hide(token);
    ReturnToPool(*tooltip);
    RemoveFirst(_tooltips, tooltip);
}

Ref<TooltipController::TooltipData> TooltipController::Rent(const Request& request, Vec2 spawnOffset) {
    const Handle<Node> parent = request.Position ? _viewHolder->Overlay() : request.Parent;
    if (!parent)
        return nullptr;
    auto tooltip = Make<TooltipData>();
    tooltip->Asked = request;
    tooltip->View = _poolSystem->GetPool<TooltipView>(request.PoolId)->Rent({.Parent = parent});
    Node& node = tooltip->View->GetNode();
    const Vec2 anchor = request.Position ? Vec2(parent->WorldToLocal(*request.Position)) : Vec2(0);
    node.SetLocalPosition(Vec3(anchor + spawnOffset, 0));
    if (request.Portrait && Contains(_config->AnimatedAvatars, request.Portrait->id))
        tooltip->AnimatedAvatar = _poolSystem->GetPool<Node>(request.Portrait->id)->Rent({.Parent = &node});
    return tooltip;
}

void TooltipController::ReturnToPool(const TooltipData& tooltip) {
    if (tooltip.AnimatedAvatar)
        _poolSystem->GetPool<Node>(tooltip.Asked.Portrait->id)->Return(tooltip.AnimatedAvatar);
    _poolSystem->GetPool<TooltipView>(tooltip.Asked.PoolId)->Return(tooltip.View);
}

TooltipContent TooltipController::ContentOf(const TooltipData& tooltip) const {
    TooltipContent content{.Text = tooltip.Asked.Text, .AnimatedAvatar = tooltip.AnimatedAvatar};
    if (tooltip.Asked.Portrait)
        content.Avatar = tooltip.Asked.Portrait->sprite;
    for (const ResourceCase& reward : tooltip.Asked.Contents) {
        if (reward.Count > 0)
            content.Rewards.push_back({_config->RewardIcons.GetOrDefault(reward.ResourceType), GetRewardText(reward)});
    }
    return content;
}

std::string TooltipController::GetRewardText(const ResourceCase& reward) const {
    using Core::Utilities::LocalizationUtility;
    using enum Core::ResourceSystem::ResourceType;
    switch (reward.ResourceType) {
    case Coins:
    case Energy:
        return Format("{0}", reward.Count);
    case Avatar:
    case MegaBooster:
        return {};
    case NoAds:
        return Format("{0}{1}", reward.Count, _localization->Localize(LocalizationUtility::LOCALIZED_DAYS_KEY));
    case FreeLives:
        return Format("{0}{1}", reward.Count, _localization->Localize(LocalizationUtility::LOCALIZED_MINUTES_KEY));
    default:
        return Format("x{0}", reward.Count);
    }
}

}
