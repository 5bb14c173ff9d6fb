/*
 * Polls the level number each frame to raise an event on a change, and keeps the chosen collect
 * mechanic in Preferences.
 */
#include "puzzle/services/level_observers.h"

#include "runtime/preferences.h"
#include "runtime/streams.h"

namespace Mahjong::Services {

namespace {

constexpr std::string_view SlotMechanicKey = "mock_slots_mechanic";

}

MahjongLevelObserver::MahjongLevelObserver() {
    EveryFrame({this, &MahjongLevelObserver::ObserveActivation});
}

void MahjongLevelObserver::ObserveActivation() {
    const int level = _mahjongLevelService->GetMahjongLevel();
    // The exchange stores the new number as it compares, so going from 12 to 13 raises one event.
    if (std::exchange(_level, level) != level)
        OnActivationStatusChanged.Invoke();
}

CollectMechanics SlotMechanicProvider::Current() const {
    return static_cast<CollectMechanics>(Preferences::GetInt(SlotMechanicKey));
}

void SlotMechanicProvider::SetCurrent(CollectMechanics mechanic) {
    Preferences::SetInt(SlotMechanicKey, static_cast<int>(mechanic));
}

bool SlotMechanicProvider::CanUse(const SessionPayload& session) const {
    // The payload's MahjongLevel must be loaded by now.
    const GameModeType mode = session.MahjongLevel->GameMode;
    return mode != GameModeType::Timer && mode != GameModeType::MoneyCollecting;
}

}
