#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/tween/curve.h"
#include "engine/tween/tween.h"
#include "game/features/story/roadmap/roadmap_data.h"

namespace Pelagrin {
class Animation;
class Button;
class Image;
class ParticleSystem;
class Text;
}
namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}

/// How a stage card looks in each state, and the motions between states.
namespace Pelagrin::Game::Features::Story::Roadmap {

/// The card's state face: locked (its lock shakes when tapped), in progress with a percentage, or completed.
class CardVisualStateView final : public Component {
public:
    /// Each is kept from the first call that gives it.
    void SetDependencies(Core::Services::ILocalization* localization, Core::SoundSystem::ISoundService* sounds,
                         Core::Vibration::IVibrate* vibrate);
    void SetState(BuildingCellStatus status);
    void SetText(const BuildingRowCellData& data);
    void SetPercentage(int percent);
    void ShakeLock();
    void AddOffsetToProgressState(bool isLastElement);

    void PrepareToChangeToComplete();
    Sequence PlayCompletedAnimation();
    Sequence PlayCompleteMarkAnimation();
    void PrepareToUnlockAnimation();
    Sequence PlayUnlockAnimation();

    Handle<Node> CompletedCheckMark() const { return _completedCheckMark; }
    Handle<Button> LockButton() const { return _lockButton; }

private:
    void WhenCreated() override;
    void WhenDestroyed() override { _lockClickDisposable.Dispose(); }
    float LockClipLength() const;

    Handle<Node> _lockedStateObject;
    Handle<Node> _completedStateObject;
    Handle<Node> _inProgressStateObject;
    Handle<Node> _completedCheckMark;
    Handle<Node> _boxImageInProgress;
    Handle<Text> _completedText;
    Handle<Text> _progressText;
    Handle<Button> _lockButton;
    Curve _checkmarkScaleCurve = Ease::OutBack;
    Handle<Animation> _lockAnimator;
    /// The lock's opening clip.
    std::string _animationLock = "Open";

    std::string _completedTextString;
    Subscription _lockClickDisposable;
    Tween _lockShake;
    Vec2 _inprogressTextDefaultPosition{0};
    Vec2 _inProgressStateObjectDefaultPosition{0};
    Ref<Core::Vibration::IVibrate> _vibrate;
    Ref<Core::Services::ILocalization> _localization;
    Ref<Core::SoundSystem::ISoundService> _soundService;

    FIELDS(_lockedStateObject, _completedStateObject, _inProgressStateObject, _completedCheckMark, _boxImageInProgress,
           _completedText, _progressText, _lockButton, _checkmarkScaleCurve, _lockAnimator, _animationLock);
};

/// The frame round the stage's picture: its outline, number, the picture's tint, and a mask that grows to reveal a
/// second outline during a change of state.
class FrameVisualStateView final : public Component {
public:
    /// The locked look of the picture.
    struct UiEffectSettings {
        Color ImageColor{0.72f, 0.78f, 0.88f, 1};
        float EffectFactor = 1;
        float ColorFactor = 0.3f;
        FIELDS(ImageColor, EffectFactor, ColorFactor);
    };

    void SetOutline(BuildingCellStatus cellStatus, bool isSpecial);
    void SetNumeration(std::string text);
    void SetFullWidth(bool isLastElement);
    void PrepareToChangeToComplete();
    Sequence AnimateToCompleted();
    Sequence AnimateFadeForCheckmark();
    void PrepareToUnlockAnimation(Vec3 maskStartPosition);
    Sequence PlayUnlockAnimation();

private:
    enum class NumberLook { InProgress, Completed, Locked };

    void WhenCreated() override;
    /// The picture's grey (effect factor) and its blend towards its colour (colour factor).
    void SetEffect(float effectFactor, float colorFactor);
    void SetNumberLook(NumberLook look);
    void PutSecondOutlineUnderMask();

    Handle<Image> _mainImage;
    Handle<Text> _numerationText;
    Handle<Node> _outlineRect;
    Handle<Image> _outlineImage;
    Handle<Image> _outlineSecondImage;
    Sprite _outlineInProgressSprite;
    Sprite _outlineCompletedSprite;
    Sprite _outlineLockedSprite;
    Sprite _outlineSpecialSprite;
    /// The number's colour and outline in each state.
    Color _fontMaterialInProgress = Color::White;
    Color _fontMaterialCompleted = Color::White;
    Color _fontMaterialLocked = Color::White;
    Color _fontOutlineInProgress = Color::Black;
    Color _fontOutlineCompleted = Color::Black;
    Color _fontOutlineLocked = Color::Black;
    Handle<Node> _frameMask;
    UiEffectSettings _lockedUiEffect;

    Vec2 _defaultDelta{0};
    float _maskSize = 1150;
    Color _imageColor = Color::White;
    float _effectFactor = 0;
    float _colorFactor = 0;

    FIELDS(_mainImage, _numerationText, _outlineRect, _outlineImage, _outlineSecondImage, _outlineInProgressSprite,
           _outlineCompletedSprite, _outlineLockedSprite, _outlineSpecialSprite, _fontMaterialInProgress,
           _fontMaterialCompleted, _fontMaterialLocked, _fontOutlineInProgress, _fontOutlineCompleted,
           _fontOutlineLocked, _frameMask, _lockedUiEffect);
};

/// The banner after the last chapter: dim until the current stage is the coming-soon one, a glow while the list is
/// pulled past its end, and a burst of sparkles when it lights up.
class ComingSoonView final : public Component {
public:
    void Show();
    void Hide();
    void Setup(bool currentStageRoadmap, std::string localizedText);
    void ChangeColor(bool currentStageRoadmap);
    /// Both act only on a change of the glow.
    void ShowEffect();
    void DisableEffect();
    Sequence AnimateToActiveComingSoon();

    bool IsGlowing() const { return _activeShine; }

private:
    Color FirstColor() const;
    Color SecondColor() const;
    void SetFirstColor(Color color);
    void SetSecondColor(Color color);
    void SetEmission(float rate);

    Color _comingSoonInactive{0.75f, 0.84f, 0.94f, 1};
    Color _comingSoonActive{1, 0.85f, 0.33f, 1};
    /// The text's gradient runs from its colour at the top to the glow's at the bottom.
    Handle<Image> _glow;
    Handle<ParticleSystem> _particles;
    Handle<Text> _text;
    Curve _punchScaleCurve = Ease::OutQuad;

    bool _active = false;
    bool _activeShine = false;
    Tween _glowTween;

    FIELDS(_comingSoonInactive, _comingSoonActive, _glow, _particles, _text, _punchScaleCurve);
};

}
