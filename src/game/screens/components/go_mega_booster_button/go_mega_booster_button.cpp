/*
 * Runs the main screen's Totem button, from locked, through collecting parts and a streak, to
 * ready for activation. The rule shows the view when the main screen appears without its
 * animation, or later when the parts change. The controller then listens to the parts, the streak,
 * the tutorial, the level and the popup, and nearly every event leads to NotifyStreakProgress,
 * which works out the stage afresh and hands it to the view's Setup. The view keeps no stage of
 * its own, so a repaint may come at any time and in any order.
 */
#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_registration.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/mahjong/reward_rule.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/go_mega_booster_button/go_mega_booster_button_view.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "puzzle/services/level_observers.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Screens::Components {

using Features::MegaBoosters::IMegaBoosterService;
using Features::MegaBoosters::MegaBoosterPopupRule;
using Features::MegaBoosters::MegaBoosterType;

namespace {

constexpr const char* HeaderKey = "ui/totem/01";
constexpr const char* ActivationTextKey = "ui/totem/18";
constexpr const char* OpenLevelTextKey = "ui/text/74";

class GoMegaBoosterButtonView final : public View<IGoMegaBoosterButtonView> {
public:
    Handle<Node> SceneObject() override { return NodeOf(this); }

    // Works from any earlier stage: the optional parts are switched off and the font size is put
    // back first, so each case names only what it adds. A new stage has to set the background and
    // the outline itself, since these are not reset.
    void Setup(ButtonStage buttonStage, std::string text, bool showNotify) override {
        for (const Handle<Node>& part : {_lock, _slotGold, _textField})
            part->SetActive(false);
        _notification->SetActive(showNotify);
        _unavailableText->FontSize = 27;
        _unavailableText->SetText(std::move(text));
        switch (buttonStage) {
        case ButtonStage::unavailable:
            _buttonBackground->Sprite = _lockedSprite;
            _unavailableText->Outline = _lockedTextOutlineColor;
            _lock->SetActive(true);
            break;
        case ButtonStage::partsCollecting:
            _buttonBackground->Sprite = _collectingPiecesSprite;
            _unavailableText->Outline = _openTextOutlineColor;
            break;
        case ButtonStage::streakCollecting:
            _buttonBackground->Sprite = _inactiveSprite;
            _unavailableText->FontSize = 32.5f;
            _unavailableText->Outline = _openTextOutlineColor;
            break;
        case ButtonStage::activate:
            _buttonBackground->Sprite = _activeSprite;
            _unavailableText->Outline = _openTextOutlineColor;
            _textField->SetActive(true);
            _slotGold->SetActive(true);
            break;
        }
    }

    // Grows to 1.09 in 0.23 seconds and returns in 0.12, so a caller that awaits it waits about
    // 0.35 seconds. It ends at a scale of exactly 1, whatever the scale was before.
    Task<> DoPunchScale() override {
        const Handle<Node> node = NodeOf(this);
        co_await Sequence(node)
            .Append(Tweens::Scale(node, 1.09f, 0.23f).SetEase(Ease::OutQuad))
            .Append(Tweens::Scale(node, 1.f, 0.12f).SetEase(Ease::OutQuad));
    }

private:
    void WhenCreated() override { Forward(); }
    void Forward() {
        _playButton->OnClick.Subscribe(this, [this] {
            // Presses while the view is still appearing or already leaving are dropped.
            if (ViewState() == Pelagrin::Core::ViewSystem::ViewState::Shown)
                OnClick.Invoke();
        });
    }

    Handle<Button> _playButton;
    Handle<Image> _buttonBackground;
    Sprite _lockedSprite;
    Sprite _collectingPiecesSprite;
    Sprite _inactiveSprite;
    Sprite _activeSprite;
    Handle<Node> _lock;
    Handle<Node> _slotGold;
    Handle<Node> _textField;
    Handle<Node> _notification;
    Handle<Text> _unavailableText;
    Color _lockedTextOutlineColor;
    Color _openTextOutlineColor;

    FIELDS(_playButton, _buttonBackground, _lockedSprite, _collectingPiecesSprite, _inactiveSprite, _activeSprite,
           _lock, _slotGold, _textField, _notification, _unavailableText, _lockedTextOutlineColor,
           _openTextOutlineColor);
};

class GoMegaBoosterButtonController final : public ViewController<IGoMegaBoosterButtonView> {
public:
    Task<> StartFlow() override {
        _parts = _service->GetMegaBoosterPartsController(MegaBoosterType::Totem);
        _streak = _service->GetMegaBoosterStreakController(MegaBoosterType::Totem);
        _tutorial = _service->GetMegaBoosterTutorialController(MegaBoosterType::Totem);
        _levelObserver = New<::Mahjong::Services::MahjongLevelObserver>();
        // The view is shown before the controllers are checked. If one of them is missing, the
        // button stays on screen without listeners and without a call to Setup.
        co_await _view->Show();
        if (!_parts || !_streak || !_tutorial)
            co_return;
        Subscribe();
        // The subscriptions report only later changes, so the present state is painted once by
        // hand.
        NotifyStreakProgress();
    }

    Task<> StopFlow() override {
        EndSubscriptions();
        return ViewController::StopFlow();
    }

    void Dispose() override {
        // Null when the controller is disposed of without its flow having started.
        if (_levelObserver)
            _levelObserver->Dispose();
        ViewController::Dispose();
    }

private:
    void Subscribe() {
        _view->OnClick.Subscribe(this, &GoMegaBoosterButtonController::OnClickMegaBooster);
        _parts->OnStatusChanged.Subscribe(this, &GoMegaBoosterButtonController::NotifyStreakProgress);
        _service->OnVersionChanged.Subscribe(this, &GoMegaBoosterButtonController::NotifyStreakProgress);
        // The level matters only until the parts are open, so with open parts this subscription is
        // not made at all.
        if (!_parts->IsOpen())
            _levelObserver->OnActivationStatusChanged.Subscribe(this, &GoMegaBoosterButtonController::LevelUpdate);
        _streak->OnStatusChanged.Subscribe(this, &GoMegaBoosterButtonController::StreakUpdate);
        _tutorial->OnStatusChanged.Subscribe(this, &GoMegaBoosterButtonController::NotifyStreakProgress);
        _rewardRule->OnMegaBoosterButtonUpdated.Subscribe(this, &GoMegaBoosterButtonController::NotifyStreakProgress);
        _popupRule->OnActivationAnimationStart.Subscribe(this, &GoMegaBoosterButtonController::NotifyStreakProgress);
    }

    // Repaints only when the streak is back at zero. A step to 3 of 5 leaves the label as it is
    // until another event, such as the reward rule's OnMegaBoosterButtonUpdated, repaints it.
    void StreakUpdate() {
        int current = 0;
        int target = 0;
        _streak->GetProgress(current, target);
        if (current == 0)
            NotifyStreakProgress();
    }

    void LevelUpdate() {
        // Repaints while the parts are closed, since a new level may unlock the button. The first
        // call that finds them open ends this subscription and leaves the painting to the other
        // events.
        if (!_parts->IsOpen())
            NotifyStreakProgress();
        else
            _levelObserver->OnActivationStatusChanged.Unsubscribe(this);
    }

    // The level service counts from zero, hence the added one. With an unlock after level 20, a
    // value of 19 gives 20 < 20 and stays locked, while 20 gives 21 and unlocks.
    bool IsUnlocked() const { return _service->GetUnlockAfterLevel() < _levels->GetMahjongLevel() + 1; }

    // Chooses the stage from the current state alone. The first test that matches wins, so their
    // order is the order of progress: locked, parts still missing, ready and already presented,
    // ready but not yet presented, streak under way. Moving a test up would hide the stages before
    // it; a locked button, for instance, must not show a streak.
    void NotifyStreakProgress() {
        int current = 0;
        int target = 0;
        _streak->GetProgress(current, target);
        if (!IsUnlocked())
            return _view->Setup(ButtonStage::unavailable, _localization->Localize(HeaderKey), false);
        // The mark shows while PreviousOpenPartId is 0 and the notice is unclaimed;
        // OnClickMegaBooster claims it under the same id.
        if (!_parts->IsOpen())
            return _view->Setup(ButtonStage::partsCollecting, _localization->Localize(HeaderKey),
                                _parts->PreviousOpenPartId() == 0 && !_parts->IsNotifyClaimed());
        if (_streak->CachedCanActive && _streak->GetActivationShownStatus())
            return _view->Setup(ButtonStage::activate, _localization->Localize(ActivationTextKey), false);
        // The streak is full but its activation has not been shown yet, so the label keeps the
        // full count, 5/5 for a target of 5, instead of the activation text.
        // OnActivationAnimationStart brings the next repaint.
        if (_streak->CachedCanActive)
            return _view->Setup(ButtonStage::streakCollecting, Format("{0}/{1}", target, target), false);
        // Here the mark means that the streak's info panel has not been shown to the player yet.
        _view->Setup(ButtonStage::streakCollecting, Format("{0}/{1}", current, target),
                     !_tutorial->StreakInfoPanelWasShown());
    }

    // Feedback comes first, so a locked button answers the touch too; after it an unlocked button
    // starts the popup flow and a locked one only explains itself in a tooltip.
    void OnClickMegaBooster() {
        _vibrate->VibrateLight();
        _sounds->PlaySound(Pelagrin::Core::SoundSystem::UISoundType::TapAnyButton);
        if (IsUnlocked()) {
            if (_parts->PreviousOpenPartId() == 0)
                _parts->SetNotifyClaimed();
            _popupRule->StartFlowAsMainScreenButton();
            return;
        }
        // It opens once that level is won: at the next one, as the play button counts.
        const std::string text = Format(_localization->Localize(OpenLevelTextKey), _service->GetUnlockAfterLevel() + 1);
        _tooltips->ShowTextTooltip("GoMegaBoosterButtonView", text, _view->SceneObject(),
                                   Pelagrin::Core::Tooltips::TooltipType::MegaBoosterButton);
    }

    Ref<Features::MegaBoosters::MegaBoosterPartsController> _parts;
    Ref<Features::MegaBoosters::MegaBoosterStreakController> _streak;
    Ref<Features::MegaBoosters::MegaBoosterTutorialController> _tutorial;
    Ref<::Mahjong::Services::MahjongLevelObserver> _levelObserver;
    Inject<IMegaBoosterService> _service;
    Inject<Pelagrin::Core::Tooltips::ITooltipController> _tooltips;
    Inject<::Mahjong::API::ILevelNumberProvider> _levels;
    Inject<Pelagrin::Core::Services::ILocalization> _localization;
    Inject<Pelagrin::Core::SoundSystem::ISoundService> _sounds;
    Inject<Pelagrin::Core::Vibration::IVibrate> _vibrate;
    Inject<MegaBoosterPopupRule> _popupRule;
    Inject<Features::MahjongRewardRule> _rewardRule;
};

/// Shows the button once the feature is on and the main screen is there.
class GoMegaBoosterButtonRule final : public Screens::Core::IMainScreenPartsFactory,
                                      public IInitializable,
                                      public IDisposable {
public:
    void Initialize() override {
        // The service may have no parts controller for the Totem; then the rule has nothing to
        // listen to, and only MainScreenCreated can show the button.
        if (_parts)
            _parts->OnStatusChanged.Subscribe(this, &GoMegaBoosterButtonRule::OnStatusChanged);
    }

    Task<> MainScreenCreated(bool spawnWithoutShowAnimation) override {
        // Set before the showing is awaited, so a status change that arrives meanwhile already
        // counts the main screen as present. When the screen plays its show animation, this call
        // only sets the flag.
        _isCreateMainScreen = true;
        if (spawnWithoutShowAnimation)
            co_await TryShow();
    }

    void SetCreateMainScreenPart(bool isCreate) { _isCreateMainScreen = isCreate; }

    void Dispose() override {
        // With the flag down and the subscriptions ended, a later change of the parts cannot bring
        // the button back onto a screen that is gone.
        _isCreateMainScreen = false;
        EndSubscriptions();
    }

private:
    Task<> TryShow() {
        // Both callers may come while the button exists, so the second condition keeps it from
        // being shown twice. The feature is asked about on each call, and a button that was
        // refused once can still appear at a later status change.
        if (_service->IsFeatureEnabled() && !_views->IsCreatedOrShown<IGoMegaBoosterButtonView>())
            co_await _views->Show<IGoMegaBoosterButtonView>();
    }

    void OnStatusChanged() {
        if (!_isCreateMainScreen) {
            // The migration opens earned parts before the main screen exists: a normal start, not a fault.
            Log::Game::Info("The megabooster button is accessed before it was created");
            return;
        }
        // Started without waiting, as the event's handler returns nothing that could be awaited.
        TryShow();
    }

    bool _isCreateMainScreen = false;
    Inject<IViewService> _views;
    Inject<IMegaBoosterService> _service;
    // Members are initialised in the order of their declaration, so this one has to stay below
    // _service, which it calls.
    Ref<Features::MegaBoosters::MegaBoosterPartsController> _parts =
        _service->GetMegaBoosterPartsController(MegaBoosterType::Totem);
};

using GoMegaBoosterButtonFactory =
    Main::MainScreenWidgetFactory<IGoMegaBoosterButtonView, &Main::IMainScreenHolder::MegaBoosterButton>;

}

REGISTER_TYPE(GoMegaBoosterButtonView);
REGISTER_VIEW(IGoMegaBoosterButtonView, Button, GoMegaBoosterButtonController);

void GoMegaBoosterButtonInstaller::Install(Container& container) {
    InstallRule<GoMegaBoosterButtonRule>(container);
    InstallFactory<GoMegaBoosterButtonFactory>(container);
}

REGISTER_INSTALLER(MainScreen, GoMegaBoosterButtonInstaller);

}
