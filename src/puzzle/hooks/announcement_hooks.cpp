/*
 * Shows what a win has opened, one hook for boosters and one for new elements, before the session
 * is disposed. Any result other than Success ends both without an announcement.
 */
#include "puzzle/hooks/announcement_hooks.h"

#include "puzzle/tutorial/mechanics_tutorial_service.h"

namespace Mahjong::Hooks {

Task<> MahjongOpenBoosterHook::PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) {
    const bool won = sessionResult->ResultType == SessionResultType::Success;
    if (!won || _configService->VersionKey() == "A")
        return {};
    // GlobalIndex counts from 0 and ShowTutorial from 1: after index 4, which is level 5, this
    // asks for level 6.
    const int nextLevelNumber = sessionResult->Payload->GlobalIndex + 2;
    return _boosterTutorial->ShowTutorial(nextLevelNumber);
}

Task<> MahjongOpenNewElementHook::PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) {
    const bool won = sessionResult->ResultType == SessionResultType::Success;
    return won ? Request(sessionResult->Payload->GlobalIndex, ct) : Task<>();
}

Task<> MahjongOpenNewElementHook::Request(int levelId, CancellationToken ct) {

    const int levelNumber = levelId + 1;
    const auto element = _mechanicsTutorial->GetOpeningElement(levelNumber);
    // An element is announced just by its last level: with an EndLevel of 8, index 7 goes on and
    // index 6 returns here.
    if (!element || !element->ShowUnlockedNewElement || element->EndLevel != levelNumber)
        return {};
    return _announcer->SetupOpenedElement(element->Type, ct);
}

}
