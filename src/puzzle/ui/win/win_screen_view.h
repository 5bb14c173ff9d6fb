/*
 * Declares the win screen's view and the interface through which its controller drives it. `Setup`
 * is one long task that covers the whole visit, while the advertisement button and the bonus
 * animation can be used as it waits.
 */
#pragma once

#include "puzzle/api/session.h"
#include "puzzle/tutorial/mechanics_tutorial_service.h"
#include "puzzle/ui/ui_view.h"

namespace Pelagrin::Core::Services {
class IEnergyService;
}

namespace Mahjong::UI {

class AdButtonView;
class WinScreenProgressBarView;

class IWinScreenView : public virtual IUIView {
public:
    // The method has the same name as the class, so the type needs `UI::` in front of it here.
    virtual UI::AdButtonView& AdButtonView() const = 0;
    /// Plays the screen, and ends when its button is tapped. `tutorial` is the element that the player is nearing.
    virtual Task<MahjongExitType> Setup(Ref<SessionResult> sessionResult,
                                        std::optional<Tutorial::MechanicTutorialResult> tutorial,
                                        bool isStartLevelsNotOver, CancellationToken ct) = 0;
    // `currentCount` is the amount before the bonus, from which the counter runs up by
    // `rewardCoins`.
    virtual void RewardAdditionalCoinsGranted(int rewardCoins, int currentCount) = 0;
};

// Taps get their sound and vibration from `TappableView`, whose injected services the opening and
// the star drops use as well.
class WinScreenView final : public TappableView, public IWinScreenView {
public:
    UI::AdButtonView& AdButtonView() const override;
    Task<MahjongExitType> Setup(Ref<SessionResult> sessionResult,
                                std::optional<Tutorial::MechanicTutorialResult> tutorial, bool isStartLevelsNotOver,
                                CancellationToken ct) override;
    void RewardAdditionalCoinsGranted(int rewardCoins, int currentCount) override;

    // The appearance clips call these.
    void OnAnimationStarDrop();
    // Runs both counters from 0, so it relies on the amounts that `Setup` stores first.
    void OnAnimateCounters();

private:
    // One pair of clips for a difficulty: the first is played to its end, then the second takes
    // over.
    struct AnimationsConfig {
        std::string AppearanceAnimation;
        std::string IdleAnimation;

        FIELDS(AppearanceAnimation, IdleAnimation);
    };

    Task<> PlayOpening(LevelDifficulty difficulty, CancellationToken ct);

    Inject<Core::Services::IEnergyService> _energyService;
    Inject<IMahjongConfigService> _configService;
    Handle<Text> _coinsCounter;
    Handle<Text> _energyCounter;
    // The target of the flying bonus coins, and the node that pulses as they land.
    Handle<Node> _coinsIcon;
    Handle<Node> _energyObject;
    Handle<Button> _backToMainScreenButton;
    Handle<UI::AdButtonView> _adButtonView;
    Handle<WinScreenProgressBarView> _winScreenProgressBar;
    Handle<Animation> _animations;
    /// For easy and bonus levels, hard ones and super hard ones.
    std::vector<AnimationsConfig> _animationStarBasedConfigs;
    // The amounts earned in the session, without the advertisement bonus, which is kept under its
    // own key.
    int _coinsCount = 0;
    int _energyCount = 0;

    FIELDS(_coinsCounter, _energyCounter, _coinsIcon, _energyObject, _backToMainScreenButton, _adButtonView,
           _winScreenProgressBar, _animations, _animationStarBasedConfigs);
};

}
