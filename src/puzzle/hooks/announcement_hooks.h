#pragma once

#include "puzzle/api/hooks.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/api/tutorial_types.h"

namespace Mahjong::Tutorial {
class IMechanicsTutorialService;
}

/// After a win, these tell the player what the next level brings.
namespace Mahjong::Hooks {

class IBoosterAnnouncer : public virtual Object {
public:
    /// Shows the panel of the booster that this level, counted from 1, introduces, if there is one.
    virtual Task<> ShowTutorial(int levelNumber) = 0;
};

class INewElementAnnouncer : public virtual Object {
public:
    /// Ends when the player has closed the popup.
    virtual Task<> SetupOpenedElement(TutorialTypes type, CancellationToken ct) = 0;
};

class MahjongOpenBoosterHook : public APIHookBase {
public:
    int HookOrder() const override { return 99; }
    Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) override;

private:
    Inject<IMahjongConfigService> _configService;
    Inject<IBoosterAnnouncer> _boosterTutorial;
};

class MahjongOpenNewElementHook : public APIHookBase {
public:
    /// Hooks of one order run together, and the game's own may open a popup too.
    int HookOrder() const override { return APIHookBase::HookOrder() + 1; }
    Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) override;
    /// Announces the element that winning the level of this index unlocks, if there is one.
    Task<> Request(int levelId, CancellationToken ct);

private:
    Inject<Tutorial::IMechanicsTutorialService> _mechanicsTutorial;
    Inject<INewElementAnnouncer> _announcer;
};

}
