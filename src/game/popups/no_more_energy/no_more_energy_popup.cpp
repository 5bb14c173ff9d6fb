/*
 * Asks the player whether to play a level and hands the answer back through the input object. The
 * view turns its three buttons into one event carrying a bool, in which the close button and the
 * background both mean no. The controller copies that bool into the input and then ends its flow,
 * so whoever opened the popup reads the answer from the input it passed in.
 */
#include "game/popups/no_more_energy/no_more_energy_popup.h"

#include "core/services/localization.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/ui/popups/level_difficulty_view.h"

namespace Pelagrin::Game::Popups {

class NoMoreEnergyPopupView final : public PopupView<INoMoreEnergyPopupView> {
    /// The label makes room for the difficulty's title.
    static constexpr float MarkedLabelHeight = 130;
    static constexpr float MarkedFontSize = 72;

    void WhenCreated() override {
        Forward(CloseButton(), {this, [this] { CompletePopup(false); }});
        Forward(BackgroundButton(), {this, [this] { CompletePopup(false); }});
        Forward(_playMahjongButton, {this, [this] { CompletePopup(true); }});
    }

    // Easy keeps the label's own height and font size. The other difficulties change both, and
    // nothing here sets them back. The difficulty view is told in either case, easy included.
    void WhenShown() override {
        const auto difficulty = _levelProvider->GetLevelDifficulty();
        if (difficulty != ::Mahjong::API::LevelDifficulty::easy) {
            Node& label = _playButtonText->GetNode();
            label.SetSizeDelta({label.SizeDelta().x, MarkedLabelHeight});
            _playButtonText->FontSize = MarkedFontSize;
        }
        _levelDifficultyView->ChooseLevelDifficulty(difficulty, *_localization, true, _multiplierConfigService);
    }

    void CompletePopup(bool play) { OnComplete.Invoke(play); }

    Handle<Button> _playMahjongButton;
    Handle<Text> _playButtonText;
    Handle<::Mahjong::UI::MahjongLevelDifficultyView> _levelDifficultyView;

    Inject<Core::Services::ILocalization> _localization;
    Inject<::Mahjong::API::IMahjongLevelProvider> _levelProvider;
    Inject<::Mahjong::API::IMultiplierConfigService> _multiplierConfigService;

    FIELDS_AFTER(PopupViewBase, _playMahjongButton, _playButtonText, _levelDifficultyView);
};

class NoMoreEnergyPopupViewController final : public PopupController<INoMoreEnergyPopupView> {
public:
    Task<> StartFlow() override {
        co_await ShowView();
        _view->OnComplete.Subscribe(this, &NoMoreEnergyPopupViewController::OnConfirmFlow);
        co_await _closed;
    }

private:
    // The result is stored before `Close`, because closing lets `StartFlow` run on and the opener
    // may read the input from then on. Without an answer it keeps its initial false, the same as a
    // close.
    void OnConfirmFlow(bool result) {
        _input->Result = result;
        Close();
    }
};

REGISTER_TYPE(NoMoreEnergyPopupView);
REGISTER_VIEW(INoMoreEnergyPopupView, Popup, NoMoreEnergyPopupViewController);

}
