#pragma once

#include "core/services/localization.h"
#include "core/views/view.h"
#include "engine/scene/node.h"
#include "game/screens/core/core_names.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/multiplier_config_service.h"

namespace Pelagrin::Game::Screens::Components {

namespace GoMahjongButtonSignals {
/// Heard on the next tick.
struct Clicked {};
}

class GoMahjongButtonViewModel final : public Object {
public:
    GoMahjongButtonViewModel(Ref<::Mahjong::API::IMahjongLevelProvider> levelProvider,
                             Ref<Core::Services::ILocalization> localization,
                             Ref<::Mahjong::API::IMultiplierConfigService> multiplierConfigService)
        : LevelProvider(std::move(levelProvider)), Localization(std::move(localization)),
          MultiplierConfigService(std::move(multiplierConfigService)) {}

    const Ref<::Mahjong::API::IMahjongLevelProvider> LevelProvider;
    const Ref<Core::Services::ILocalization> Localization;
    const Ref<::Mahjong::API::IMultiplierConfigService> MultiplierConfigService;
    /// The number that the button shows.
    int LevelProgress = 0;
};

/// The play button.
class IGoMahjongButtonView : public IView<GoMahjongButtonViewModel> {
public:
    Event<> OnPlayClicked;

    /// Where a hand may point.
    Handle<Node> TutorialPlaceholder;
    /// What to scale when something lands on the button.
    Handle<Node> ButtonPlaceholder;

    Handle<Node> SceneObject() { return NodeOf(this); }
};

struct GoMahjongButtonInstaller {
    static void Install(Container& container);
};

}
