/*
 * Draws the play button with the current level's number and difficulty, and answers a press with
 * feedback and a signal. The controller writes the number into the input it shares with the view
 * and then shows the view, which reads it in WhenShown. Each PlayShowAnimation signal takes the
 * same path again, so the label follows the player's progress. What a press leads to is left to
 * whoever hears Clicked.
 */
#include "game/screens/components/go_mahjong_button/go_mahjong_button.h"

#include "core/extensions/container_extensions.h"
#include "core/services/localization.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/main/main_screen_signals.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/ui/popups/level_difficulty_view.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Screens::Components {

using ::Mahjong::API::LevelDifficulty;

class GoMahjongButtonView final : public View<IGoMahjongButtonView> {
    /// The label makes room for the difficulty's title.
    static constexpr float MarkedLabelHeight = 100;
    static constexpr float MarkedFontSize = 59;

    void WhenCreated() override {
        // Has to run before the first WhenShown, which may overwrite the label's size and font.
        CachedObject();
        _playButton->OnClick.Subscribe(this, [this] { OnPlayClicked.Invoke(); }).HeardOnlyWhile([this] {
            return OnPlayClicked.IsHeard();
        });
    }

    /// Remembers the label as it was designed, for easy levels.
    void CachedObject() {
        _defaultTextSizeDelta = _mahjongLevel->GetNode().SizeDelta();
        _defaultFontSize = _mahjongLevel->FontSize;
    }

    void WhenShown() override {
        // PlayHide switches the node off, so a repeated showing must switch it on again.
        GetNode().SetActive(true);
        _mahjongLevel->SetText(Format("{0} {1}", _input->Localization->Localize("ui/text/06"), _input->LevelProgress));

        const LevelDifficulty difficulty = _input->LevelProvider->GetLevelDifficulty();
        const bool isEasy = difficulty == LevelDifficulty::easy;
        // Both cases are set on every showing, because the same view can go from a marked level
        // back to an easy one. The width stays as designed: a label of 300 by 140 becomes 300 by
        // 100.
        _mahjongLevel->GetNode().SetSizeDelta(isEasy ? _defaultTextSizeDelta
                                                     : Vec2(_defaultTextSizeDelta.x, MarkedLabelHeight));
        _mahjongLevel->FontSize = isEasy ? _defaultFontSize : MarkedFontSize;
        _levelDifficultyView->ChooseLevelDifficulty(difficulty, *_input->Localization, false,
                                                    _input->MultiplierConfigService);
    }

    Task<> PlayHide(CancellationToken) override {
        GetNode().SetActive(false);
        return {};
    }

    Handle<Button> _playButton;
    Handle<Text> _mahjongLevel;
    Handle<::Mahjong::UI::MahjongLevelDifficultyView> _levelDifficultyView;
    Vec2 _defaultTextSizeDelta;
    float _defaultFontSize = 0;

    FIELDS(_playButton, _mahjongLevel, ButtonPlaceholder, TutorialPlaceholder, _levelDifficultyView);
};

class GoMahjongButtonController final : public ViewController<IGoMahjongButtonView> {
public:
    Task<> StartFlow() override {
        // The first showing is finished before the subscriptions begin, so presses and signals
        // during it do not reach this controller.
        co_await ShowCurrentLevel();
        _view->OnPlayClicked.Subscribe(this, &GoMahjongButtonController::OnPlayClick);
        _signalBus->Subscribe<Main::MainScreenSignals::PlayShowAnimation>(this,
                                                                          &GoMahjongButtonController::ShowCurrentLevel);
    }

    Task<> StopFlow() override {
        // A stopped controller would otherwise show the view again at the next PlayShowAnimation.
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    Task<> ShowCurrentLevel() {
        // The service counts from zero: its level 0 reads as 1 on the button. This must be set
        // before ShowView, which draws it.
        _input->LevelProgress = _mahjongLevelService->GetMahjongLevel() + 1;
        return ShowView();
    }

    void OnPlayClick() {
        _feedback.Tap();
        _tooltipController->HideAll();
        _signalBus->Fire<GoMahjongButtonSignals::Clicked>();
    }

    Inject<SignalBus> _signalBus;
    Inject<Core::Tooltips::ITooltipController> _tooltipController;
    Inject<::Mahjong::API::ILevelNumberProvider> _mahjongLevelService;
    ButtonFeedback _feedback;
};

using GoMahjongButtonFactory =
    Main::MainScreenWidgetFactory<IGoMahjongButtonView, &Main::IMainScreenHolder::PlayButton>;

REGISTER_TYPE(GoMahjongButtonView);
REGISTER_VIEW(IGoMahjongButtonView, Button, GoMahjongButtonController);

void GoMahjongButtonInstaller::Install(Container& container) {
    InstallSignalAsync<GoMahjongButtonSignals::Clicked>(container);
    InstallFactory<GoMahjongButtonFactory>(container);
}

REGISTER_INSTALLER(MainScreen, GoMahjongButtonInstaller);

}
