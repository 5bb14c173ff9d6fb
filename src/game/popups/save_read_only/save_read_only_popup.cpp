#include "game/popups/save_read_only/save_read_only_popup.h"

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/scene/scenes.h"
#include "game/components/curtains/curtain.h"
#include "game/installers/installer_registry.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Popups {

namespace {

bool IsPlayerLooking(const Core::FSM::IStateMachine& states) {
    const Ref<Core::FSM::IStateBase> state = states.CurrentState();
    if (!state || Scenes::FindFirst<Components::ICurtain>())
        return false;
    const std::string name = TypeNameOf(*state);
    return name == "GameState" || name == "MahjongState";
}

}

class SaveReadOnlyPopupView final : public PopupView<ISaveReadOnlyPopupView> {
    void WhenCreated() override {
        Forward(_okButton, OnCloseClick);
        ForwardClose(OnCloseClick);
    }

    Handle<Button> _okButton;

    FIELDS_AFTER(PopupViewBase, _okButton);
};

class SaveReadOnlyPopupViewController final : public PopupController<ISaveReadOnlyPopupView> {
public:
    Task<> StartFlow() override {
        _view->OnCloseClick.Subscribe(this, [this] { _closed.TrySet(); });
        co_await ShowView();
        co_await _closed;
    }

private:
    CompletionSource<> _closed;
};

REGISTER_TYPE(SaveReadOnlyPopupView);
REGISTER_VIEW(ISaveReadOnlyPopupView, Popup, SaveReadOnlyPopupViewController);

void SaveReadOnlyRule::Initialize() {
    if (Preferences::IsReadOnly())
        Tell();
}

Task<> SaveReadOnlyRule::Tell() {
    const Ref<Core::FSM::IStateMachine> states = _states;
    co_await WaitUntil([states] { return IsPlayerLooking(*states); });
    co_await _views->Show<ISaveReadOnlyPopupView>(Make<SaveReadOnlyPopupViewInput>());
}

REGISTER_RULE(GlobalServices, SaveReadOnlyRule);

}
