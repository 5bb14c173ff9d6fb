/*
 * Answers a request for a level's tutorials by creating each class the table names and pairing it
 * with the element that the level introduces.
 */
#include "puzzle/tutorial/tutorial_service.h"

#include "core/logging/log.h"
#include "puzzle/api/register.h"
#include "puzzle/configs/tutorial_configs.h"
#include "puzzle/configs/version_config.h"
#include "runtime/type_registry.h"

namespace Mahjong::Tutorial {

void MahjongTutorialService::RegisterDependency(IMahjongRegister& dependency) {
    dependency.Register<IMahjongTutorialRequest>(this);
}

std::vector<LevelTutorial> MahjongTutorialService::Request(int levelID) {
    try {
        const std::optional<MechanicTutorialResult> opened = _mechanicsTutorial->GetCurrantOpened(levelID);
        std::vector<LevelTutorial> tutorials;
        // For ID 4 this reads table entry 5, while the lookup above takes the range ending at 4,
        // as an element comes one level after its range.
        for (const Configs::TutorialConfig::Pair& pair : _configProvider->Get()->TutorialConfig->Get(levelID + 1)) {
            if (const auto tutorial = TypeRegistry::Instantiate(pair.Tutorial, *_container).As<ITutorial>())
                tutorials.push_back({tutorial, opened ? std::optional(opened->Type) : std::nullopt});
        }
        return tutorials;
    } catch (const std::exception& error) {
        // One failure drops the whole list, also the tutorials already made.
        Log::Mahjong::Error("Error while trying to get mahjong tutorial, level {0} | {1}", levelID, error.what());
        return {};
    }
}

}
