#pragma once

#include "core/pools/pool_system.h"
#include "core/services/localization.h"
#include "core/views/view_holder.h"
#include "game/services/tooltips/tooltip_config.h"
#include "game/services/tooltips/tooltip_views.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

class TooltipController final : public Core::Tooltips::ITooltipController, public IInitializable, public IDisposable {
public:
    using TooltipType = Core::Tooltips::TooltipType;
    using AvatarEntry = Ref<Core::Data::AvatarImageStorage>;

    void Initialize() override;
    void Dispose() override;

    Task<> ShowRewardsAndAvatarTooltip(std::string id, AvatarEntry avatar, Rewards rewards, std::string text,
                                       Handle<Node> parent, TooltipType type) override;
    Task<> ShowAvatarTooltip(std::string id, AvatarEntry avatar, std::string text, Handle<Node> parent,
                             TooltipType type) override;
    Task<> ShowRewardsTooltip(std::string id, Rewards rewards, Handle<Node> parent, TooltipType type) override;
    Task<> ShowRewardsTooltip(std::string id, Rewards rewards, Vec3 position, TooltipType type) override;
    Task<> ShowRewardsAndTextTooltip(std::string id, std::string text, Rewards rewards, Vec3 position,
                                     TooltipType type) override;
    Task<> ShowTextTooltip(std::string id, std::string text, Handle<Node> parent, TooltipType type) override;
    Task<> ShowTextTooltip(std::string id, std::string text, Vec3 position, TooltipType type) override;
    Task<> HideAll() override;

private:
    struct Request {
        std::string Id;
        TooltipType Type{};
        std::string PoolId;
        /// One of these two.
        Handle<Node> Parent;
        std::optional<Vec3> Position;
        std::string Text;
        Rewards Contents;
        AvatarEntry Portrait;
    };

    /// One open tooltip. Its handles die early when what it hangs on is destroyed.
    struct TooltipData : Object {
        Request Asked;
        Handle<TooltipView> View;
        Handle<Node> AnimatedAvatar;
        CancellationSource Cts;
    };

    Task<> Show(Request request);
    Ref<TooltipData> Rent(const Request& request, Vec2 spawnOffset);
    void ReturnToPool(const TooltipData& tooltip);
    TooltipContent ContentOf(const TooltipData& tooltip) const;
    std::string GetRewardText(const Core::ResourceSystem::ResourceCase& reward) const;

    Inject<Core::PoolSystem::IPoolSystem> _poolSystem;
    Inject<Core::ViewSystem::IViewHolder> _viewHolder;
    Inject<Core::Services::ILocalization> _localization;
    Ref<TooltipConfig> _config = Assets::Load<TooltipConfig>(TooltipConfig::AssetPath);
    std::vector<Ref<TooltipData>> _tooltips;
    /// True while `HideAll` runs.
    bool _isProcessing = false;
};

struct TooltipInstaller {
    static void Install(Container& container) { container.Bind<TooltipController>(); }
};

}
