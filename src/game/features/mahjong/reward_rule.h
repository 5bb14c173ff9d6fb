/*
 * Declares the rule that presents a puzzle's winnings as animations on the main screen, with the
 * counters of the status bar as targets. ShowReward and DebugPuzzle are its public tasks, and the
 * private tasks and handlers serve them. Its collaborators are only forward-declared here, so a
 * source file that calls through one of the injected members must include that type's own header.
 */
#pragma once

#include "runtime/container.h"
#include "runtime/enums.h"
#include "runtime/task.h"

namespace Mahjong::API {
class MahjongModel;
}
namespace Pelagrin::Core {
namespace Services {
class ICameraService;
class IEnergyService;
}
namespace SoundSystem {
class ISoundService;
}
namespace ViewSystem {
class IViewService;
class ViewModel;
}
}

namespace Pelagrin::Game::Features {

class IResourceTarget;
namespace BackgroundSystem {
class BackgroundSystemController;
class IBackgroundSystemConfigService;
class IBackgroundSystemDebugService;
class IBackgroundSystemService;
}
namespace Events {
class CompetitionEventRewardRule;
class SoloBasicEventRule;
}
namespace MegaBoosters {
class IMegaBoosterService;
}
namespace ProgressSystem {
class IBackgroundSystemProgress;
class ICoinProgress;
class IEnergyProgress;
}
namespace Shop {
class IShopViewFactory;
}
namespace StarBox {
class StarBoxRule;
}

// Selects the counter and the balance that the private helpers of the rule work on.
ENUM(StatusBarResourceType, Energy = 0, Health = 1, Coins = 2);

/// Shows, on the main screen, what the last visit to the puzzle has paid. The sessions' hooks have credited it already.
class MahjongRewardRule final : public Object {
public:
    // Defined outside the header, where the types that are only forward-declared here can be
    // complete.
    MahjongRewardRule();

    Event<> OnEventsAnimationPlayed;
    Event<> OnMegaBoosterButtonUpdated;

    /// A cancellation during the first flight ends it quietly, and leaves the counters for the caller to set.
    Task<> ShowReward(CancellationToken token);
    // Raises the event without any flight. The event carries no argument, so a listener has to
    // read the booster's state for itself.
    void ForceMegaBoosterButtonUpdate() { OnMegaBoosterButtonUpdated.Invoke(); }
    /// Flies one puzzle piece into the background, and moves on to the next background when it is complete.
    Task<> DebugPuzzle();

private:
    Task<> PlayMainResourcesAnimation(int coinCount, int energyCount, CancellationToken token);
    // The balance already holds the reward by this time, so a counter that is to show it arriving
    // has to start lower: with a balance of 120 and 20 earned, from 100.
    void RewindCounter(int earned, StatusBarResourceType type);
    void OnResourceTargetHit(int earned, int iconCount, StatusBarResourceType type);
    void OnResourcesFlightCompleted(StatusBarResourceType type);
    Task<> PlayAnimationsThirdGroup(bool streakActivate, CancellationToken token);
    void OnMegaBoosterFlightCompleted();
    // Takes no token, so a caller cannot cancel it the way it can the other animation tasks.
    Task<> PlayPuzzleAnimation(int puzzleCount);
    /// Empty without a status bar.
    Handle<IResourceTarget> CounterOf(StatusBarResourceType type) const;
    int BalanceOf(StatusBarResourceType type) const;

    Inject<::Mahjong::API::MahjongModel> _mahjongModel;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Services::IEnergyService> _energyService;
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<Shop::IShopViewFactory> _shopViewFactory;
    Inject<MegaBoosters::IMegaBoosterService> _megaBoosterService;
    Inject<Events::SoloBasicEventRule> _soloBasicEventRule;
    Inject<Events::CompetitionEventRewardRule> _competitionEventRewardRule;
    Inject<StarBox::StarBoxRule> _starBoxRule;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ICameraService> _cameraService;
    Inject<SignalBus> _signalBus;
    Inject<ProgressSystem::IBackgroundSystemProgress> _backgroundProgress;
    Inject<BackgroundSystem::BackgroundSystemController> _backgroundController;
    Inject<BackgroundSystem::IBackgroundSystemService> _backgroundService;
    Inject<BackgroundSystem::IBackgroundSystemConfigService> _backgroundConfigService;
    Inject<BackgroundSystem::IBackgroundSystemDebugService> _backgroundDebugService;

    // Members outlive a single ShowReward call, so a new run finds these two flags as the last one
    // left them unless they are cleared first.
    bool _isCoinsHitEffectPlayed = false;
    bool _isEnergyHitEffectPlayed = false;
};

}
