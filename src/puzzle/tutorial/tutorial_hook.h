#pragma once

#include "puzzle/api/hooks.h"
#include "puzzle/api/tutorial.h"

namespace Mahjong::API {
class IMahjongProgress;
class ResponseProvider;
}
namespace Mahjong::Field {
class IFieldManager;
}
namespace Mahjong::UI {
class IUIManager;
}

namespace Mahjong::Tutorial {

/// In a level's first stage, starts its tutorials and presents a mechanic that the player has not been shown.
class TutorialHook final : public APIHookBase {
public:
    /// For the whole run of the program.
    static inline bool Disabled = false;

    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override;
    Task<> OnStageStarted(Ref<StageResult> result, CancellationToken ct) override;
    /// The first turn waits for the new-element popup, but not for the tutorials.
    Task<> OnStageReady(Ref<StageResult> result, CancellationToken ct) override;

private:
    bool Teaches(const StageResult& stage) const { return stage.StageIndex == 0 && !_isTrial; }
    Task<> ShowTutorials(std::vector<LevelTutorial> tutorials, CancellationToken ct);
    bool SkipTutorial(std::optional<TutorialTypes> type) const;
    Task<> TryShowGenericTutorial(CancellationToken ct);
    std::optional<TutorialTypes> FirstUnseenElement() const;
    bool IsViewed(TutorialTypes type) const;

    Inject<ResponseProvider> _request;
    Inject<UI::IUIManager> _uiManager;
    Inject<Field::IFieldManager> _fieldManager;
    Inject<IMahjongProgress> _mahjongProgress;
    int _levelNumber = 0;
    bool _isTrial = false;
    Ref<MahjongStage> _stage;
    std::vector<LevelTutorial> _tutorials;
};

}
