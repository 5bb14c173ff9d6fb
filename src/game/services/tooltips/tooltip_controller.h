/*
 * Declares the tooltip service and what it keeps for each bubble between request and return. A
 * `Request` is the common input of all the show methods; `Rent` puts it in a `TooltipData` with
 * the handles borrowed from the pool and a cancellation source. The list of these lets `HideAll`
 * reach bubbles that a suspended `Show` is still waiting on.
 */
#pragma once

#include "core/views/view_holder.h"
#include "game/services/tooltips/tooltip_pool_controller.h"
#include "game/services/tooltips/tooltip_services.h"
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
        // Picks the bubble's kind and with it the pool. It must be set, since `Rent` calls it
        // directly.
        Handle<TooltipViewBase> (TooltipPoolController::*RentBubble)(Handle<Node> parent) = nullptr;
        /// One of these two.
        Handle<Node> Parent;
        std::optional<Vec3> Position;
        std::string Text;
        Rewards Contents;
        // Null for a tooltip without an avatar.
        AvatarEntry Portrait;
    };

    /// One open tooltip. Its handles die early when what it hangs on is destroyed.
    struct TooltipData : Object {
        // Kept for its content, and for the id that `Show` compares with a new request while
        // bubbles are closing.
        Request Asked;
        Handle<TooltipViewBase> View;
        Handle<Node> AnimatedAvatar;
        // Cancelled by `HideAll`. Its token goes into each wait of `Show` that follows the rent.
        CancellationSource Cts;
    };

    Task<> Show(Request request);
    static Handle<Node> PanelAround(const Request& request);
    Ref<TooltipData> Rent(const Request& request, Vec2 spawnOffset);
    void ReturnToPool(const TooltipData& tooltip);
    TooltipContent ContentOf(const TooltipData& tooltip) const;

    Inject<ITooltipRewardsService> _rewardsService;
    Inject<ITooltipOffsetService> _offsetService;
    Inject<TooltipPoolController> _poolController;
    Inject<Core::ViewSystem::IViewHolder> _viewHolder;
    // In the order of opening. Shared refs, so `Show` can still use its entry after `HideAll` has
    // emptied the list.
    std::vector<Ref<TooltipData>> _tooltips;
    /// True while `HideAll` runs.
    bool _isProcessing = false;
};

struct TooltipInstaller {
    static void Install(Container& container);
};

}
