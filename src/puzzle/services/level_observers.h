/*
 * Holds small services that link the level number, the config version and the slot mechanic to the
 * rest of the game. The observer starts polling once built and stops on Dispose; the version key
 * is passed to the progress in Initialize.
 */
#pragma once

#include "puzzle/api/game_services.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/api/requests.h"
#include "runtime/container.h"

namespace Mahjong::Services {

class LevelNumberResponse : public IMahjongLevelNumberRequest {
public:
    // Levels count from 0 inside, so a player with 0 passed is on level 1.
    int Request() override { return _mahjongLevelService->GetMahjongLevel() + 1; }

private:
    Inject<ILevelNumberProvider> _mahjongLevelService;
};

/// Tells the main screen when the level number has changed.
class MahjongLevelObserver : public virtual IDisposable {
public:
    Event<> OnActivationStatusChanged;

    MahjongLevelObserver();
    void Dispose() override { EndSubscriptions(); }

private:
    void ObserveActivation();

    Inject<ILevelNumberProvider> _mahjongLevelService;
    // Read at construction, and so declared after the service, to keep the first frame from
    // raising an event for an unchanged number.
    int _level = _mahjongLevelService->GetMahjongLevel();
};

/// Records in the save which set of levels the player has.
class MahjongVersionObserver : public IInitializable {
public:
    void Initialize() override { _mahjongProgress->UpdateVersion(_configService->VersionKey()); }

private:
    Inject<IMahjongProgress> _mahjongProgress;
    Inject<IMahjongConfigService> _configService;
};

class SlotMechanicProvider : public ISlotMechanicsProvider {
public:
    CollectMechanics Current() const override;
    void SetCurrent(CollectMechanics mechanic) override;
    bool CanUse(const SessionPayload& session) const override;
};

}
