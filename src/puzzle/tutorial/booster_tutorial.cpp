/*
 * Runs the tutorial of a new booster. It looks up the entry for the current level, grants the
 * boosters, waits until the entry's condition holds, explains the booster in a popup if the entry
 * asks for one, and then plays the opening and unlocking effects. The condition is a class named
 * in the configuration and created through the type registry.
 */
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/api/tutorial.h"
#include "puzzle/configs/version_config.h"
#include "puzzle/tutorial/booster_conditions.h"
#include "puzzle/tutorial/booster_info_panel.h"
#include "puzzle/tutorial/open_booster_panel.h"
#include "puzzle/tutorial/tutorial_scopes.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/container.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

/// Gives the player the booster that this level introduces, and unlocks its button once it can be used.
class BoosterTutorial final : public ITutorial {
public:
    Task<> ShowTutorial(CancellationToken ct) override;

private:
    Task<> AwaitCondition(std::string className, CancellationToken ct);

    Inject<IBoosterProgress> _boosterProgress;
    Inject<IMahjongConfigService> _configService;
    Inject<Configs::IMahjongConfigProvider> _configProvider;
    Inject<UI::IUIManager> _uiManager;
    Inject<IMahjongSequenceManager> _sequences;
    Inject<BoosterInfoTutorialController> _infoController;
    Inject<Container> _container;
};

REGISTER_TYPE(BoosterTutorial);

Task<> BoosterTutorial::ShowTutorial(CancellationToken ct) {
    // LevelID() counts from zero and the tutorial table from one: index 4 looks up level 5.
    const int levelNumber = _sequences->ActualSequence()->LevelID() + 1;
    const auto* info = _configProvider->Get()->BoosterTutorial->GetTutorial(levelNumber);
    if (!info)
        co_return;

    const BoosterType booster = info->BoosterType;
    // Granted before the first wait, so the player has the boosters even if the tutorial is
    // cancelled during it.
    _boosterProgress->AddTutorialBoosters(booster, _configService->GetInternalBoosterTutorialRewardCount(booster),
                                          "Tutorial");
    co_await AwaitCondition(info->ConditionTutorial, ct);
    if (info->ShowPopup)
        co_await _infoController->ShowTutorial(levelNumber);

    const Handle<IOpenBoosterPanelView> panel = _uiManager->Create<IOpenBoosterPanelView>();
    const ViewScope shown(panel);
    co_await panel->PlayOpenAnimation(info->Main, ct);
    co_await panel->ShowUnlockEffect(booster, ct);
}

Task<> BoosterTutorial::AwaitCondition(std::string className, CancellationToken ct) {
    // An empty or unregistered name means no condition, and the tutorial goes on at once.
    if (className.empty() || !TypeRegistry::Find(className))
        co_return;
    // Created only now, so a condition that listens for events, such as GloveCondition, counts
    // them from here on. A registered class of another kind is passed over without a wait.
    if (const auto condition = TypeRegistry::Instantiate(className, *_container).As<IBoosterTutorialCondition>())
        co_await WaitUntil([condition] { return condition->CheckTutorialCondition(); }, ct);
}

}
