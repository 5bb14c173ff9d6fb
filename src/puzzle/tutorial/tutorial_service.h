/*
 * Declares the service that registers itself as the handler of tutorial requests and builds the
 * tutorials anew for each request.
 */
#pragma once

#include "puzzle/api/hooks.h"
#include "puzzle/api/tutorial.h"
#include "puzzle/tutorial/mechanics_tutorial_service.h"

namespace Mahjong::Tutorial {

/// Makes the tutorials that the level table names.
class MahjongTutorialService final : public APIOverride, public IMahjongTutorialRequest {
public:
    void RegisterDependency(IMahjongRegister& dependency) override;
    std::vector<LevelTutorial> Request(int levelID) override;

private:
    // Passed to the type registry whenever a tutorial is instantiated.
    Inject<Container> _container;
    Inject<Configs::IMahjongConfigProvider> _configProvider;
    Inject<IMechanicsTutorialService> _mechanicsTutorial;
};

}
