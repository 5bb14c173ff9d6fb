#pragma once

#include "puzzle/api/requests.h"
#include "puzzle/ui/ui_view.h"

namespace Mahjong::UI {

class MahjongLevelDifficultyView;

class IRetryPopupView : public virtual IUIView {
public:
    Event<> OnExit;
    Event<> OnRetry;

    virtual void Setup(LevelDifficulty levelDifficulty, const ILocalization& localization) = 0;
    virtual Task<> Close(CancellationToken ct) = 0;
};

class RetryPopupView final : public UIView, public IRetryPopupView {
public:
    void Setup(LevelDifficulty levelDifficulty, const ILocalization& localization) override;
    Task<> Close(CancellationToken ct) override;
    /// It outlasts the level's other views: only its own `Close` ends it.
    void Dispose() override {}

private:
    void WhenCreated() override;
    void Answer(Event<>& answer);

    Inject<ISoundService> _soundService;
    Handle<PopupAnimator> _animator;
    Handle<Button> _actionButton;
    Handle<Button> _exitButton;
    Handle<MahjongLevelDifficultyView> _difficultyView;

    FIELDS(_animator, _actionButton, _exitButton, _difficultyView);
};

/// Asks, after a lost level, whether the player tries it again.
class RetryPopupController final : public IMahjongRetryRequest {
public:
    explicit RetryPopupController(Handle<IRetryPopupView> view) : _retryPopupView(std::move(view)) {}

    /// `ct` cuts only the closing short, not the wait for the player.
    Task<bool> Request(Ref<SessionResult> sessionResult, CancellationToken ct) override;

private:
    Inject<ILocalization> _localization;
    Inject<ISoundService> _soundService;
    Inject<IVibrate> _vibrate;
    Handle<IRetryPopupView> _retryPopupView;
    CompletionSource<bool> _inputTask;
};

}
