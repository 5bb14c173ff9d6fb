/*
 * Drives the look of roadmap cards: the faces and texts for each state, the frame with its
 * outline, tint and number, and the coming-soon card. A card is either filled at once through the
 * setters or taken through a change of state, where a Prepare method sets the starting pose and a
 * Play or Animate method returns the sequence that leaves it. The pairs must run in that order,
 * since the sequences animate from whatever the preparation left. The frame's changes work by
 * growing a mask that uncovers a second outline over the first.
 */
#include "game/features/story/roadmap/roadmap_card_states.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/clips/animation.h"
#include "engine/particles/particle_system.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pelagrin::Game::Features::Story::Roadmap {

namespace {

constexpr const char* InProgressKey = "ui/storypage/02";
constexpr const char* CompletedKey = "ui/text/51";
constexpr float CompletedShrink = 0.38f;
constexpr float CheckmarkPop = 0.36f;
constexpr float UnlockGrow = 0.27f;
constexpr float MaskGrow = 0.36f;
// The number changes its look at 0.15, while the mask is still growing towards its end at 0.36.
constexpr float NumberSwitch = 0.15f;
// The mask is a square of this side when fully grown.
constexpr float FullMaskSize = 2200;
constexpr float FullWidth = 890;
constexpr float ProgressFaceShift = 14;
constexpr float CompletedDim = 0.55f;
constexpr float GlowFade = 0.4f;

// Both helpers pass over an empty handle, so a card may lack some of its parts.
void SetActive(const Handle<Node>& node, bool active) {
    if (node)
        node->SetActive(active);
}

void SetScale(const Handle<Node>& node, float scale) {
    if (node)
        node->SetLocalScale(scale);
}

}

REGISTER_TYPE(CardVisualStateView);
REGISTER_TYPE(FrameVisualStateView);
REGISTER_TYPE(ComingSoonView);

// The authored positions are remembered before anything moves the parts. Later shifts are measured
// from them, so they do not add up on a recycled card.
void CardVisualStateView::WhenCreated() {
    if (_progressText)
        _inprogressTextDefaultPosition = _progressText->GetNode().AnchoredPosition();
    if (_inProgressStateObject)
        _inProgressStateObjectDefaultPosition = _inProgressStateObject->AnchoredPosition();
}

// The first service given of each kind is kept. Later calls only fill the gaps, so passing null
// never clears one.
void CardVisualStateView::SetDependencies(Core::Services::ILocalization* localization,
                                          Core::SoundSystem::ISoundService* sounds,
                                          Core::Vibration::IVibrate* vibrate) {
    if (!_localization && localization)
        _localization = localization;
    if (!_soundService && sounds)
        _soundService = sounds;
    if (!_vibrate && vibrate)
        _vibrate = vibrate;
}

// Exactly one face shows for Locked, Completed and InProgress, and none for the other statuses.
void CardVisualStateView::SetState(BuildingCellStatus status) {
    SetActive(_lockedStateObject, status == BuildingCellStatus::Locked);
    SetActive(_completedStateObject, status == BuildingCellStatus::Completed);
    SetActive(_inProgressStateObject, status == BuildingCellStatus::InProgress);
    // A recycled card may come from a finished or unlocked one, whose motions left its faces shrunk and its lock open.
    SetScale(_inProgressStateObject, 1);
    // The scales are reset here, so a Prepare method that needs a zero scale must set it after
    // calling SetState.
    SetScale(_completedCheckMark, 1);
    if (status == BuildingCellStatus::Locked && _lockAnimator && _lockAnimator->HasClip(_animationLock))
        _lockAnimator->Sample(_animationLock, 0);
    // The earlier subscription is dropped first; otherwise a card filled as locked twice would
    // shake twice for one tap.
    if (status == BuildingCellStatus::Locked && _lockButton) {
        _lockClickDisposable.Dispose();
        _lockClickDisposable = _lockButton->OnClick.Subscribe(this, &CardVisualStateView::ShakeLock);
    }
}

// Only the in-progress and completed states carry text here; for any other status the texts stay
// as they were.
void CardVisualStateView::SetText(const BuildingRowCellData& data) {
    if (data.CellStatus == BuildingCellStatus::InProgress) {
        SetPercentage(StoryRoadmapExtensions::GetProgressPercentage(data.Progress));
    } else if (data.CellStatus == BuildingCellStatus::Completed && _completedText) {
        // The finished label is localized once and then kept by the card. If no localization has
        // been given yet, it stays empty and is looked up again at the next call.
        if (_completedTextString.empty() && _localization)
            _completedTextString = _localization->Localize(CompletedKey);
        _completedText->SetText(_completedTextString);
    }
}

void CardVisualStateView::SetPercentage(int percent) {
    if (!_progressText)
        return;
    const std::string label = _localization ? _localization->Localize(InProgressKey) : std::string();
    _progressText->SetText(label + ": \n<size=150%><color=#FFDA55>" + std::to_string(percent) + "%</size></color>");
    // The full percentage has its own horizontal place and goes without the box image. Any lower
    // value returns the text to its authored position.
    if (percent == 100) {
        _progressText->GetNode().SetAnchoredPosition({-50, _inprogressTextDefaultPosition.y});
        SetActive(_boxImageInProgress, false);
    } else {
        _progressText->GetNode().SetAnchoredPosition(_inprogressTextDefaultPosition);
    }
}

void CardVisualStateView::ShakeLock() {
    if (_vibrate)
        _vibrate->VibrateLight();
    if (_soundService)
        _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    if (!_lockButton)
        return;
    // A shake still running is brought to its end first, so quick taps do not start a new shake
    // from a tilted lock.
    _lockShake.Complete();
    _lockShake = Tweens::ShakeRotation(&_lockButton->GetNode(), 0.23f, {0, 0, 17}, 4, 20).SetLoops(2, LoopType::Yoyo);
}

// The last card's in-progress face sits 14 units left of its authored place. The shift is taken
// from the stored default, so repeated calls give the same result.
void CardVisualStateView::AddOffsetToProgressState(bool isLastElement) {
    if (_inProgressStateObject)
        _inProgressStateObject->SetAnchoredPosition(_inProgressStateObjectDefaultPosition -
                                                    Vec2(isLastElement ? ProgressFaceShift : 0, 0));
}

// Sets the pose from which the completed animations start: the in-progress face at 100%, and the
// check mark scaled to nothing until PlayCompleteMarkAnimation pops it.
void CardVisualStateView::PrepareToChangeToComplete() {
    SetState(BuildingCellStatus::InProgress);
    SetPercentage(100);
    // The face that the in-progress one gives way to says so, though the card was filled as in progress.
    BuildingRowCellData completed;
    completed.CellStatus = BuildingCellStatus::Completed;
    // With a completed status this writes only the completed face's text, so the 100% just set
    // stays.
    SetText(completed);
    SetScale(_completedCheckMark, 0);
}

Sequence CardVisualStateView::PlayCompletedAnimation() {
    Sequence sequence(this);
    if (_inProgressStateObject)
        sequence.Append(Tweens::Scale(_inProgressStateObject, 0, CompletedShrink));
    // Both faces see through to the picture: the completed one comes only once the in-progress one has gone, so that
    // "Finished" never stands over the full percentage.
    sequence.AppendCallback({this, [this] {
                                 SetActive(_inProgressStateObject, false);
                                 SetActive(_completedStateObject, true);
                             }});
    return sequence;
}

// Grows the check mark from the zero scale left by PrepareToChangeToComplete. Without a check mark
// the sequence is empty.
Sequence CardVisualStateView::PlayCompleteMarkAnimation() {
    Sequence sequence(this);
    if (_completedCheckMark)
        sequence.Append(Tweens::Scale(_completedCheckMark, 1, CheckmarkPop).SetEase(_checkmarkScaleCurve));
    return sequence;
}

// The locked face stays visible while the in-progress one, at 0%, is already active but scaled to
// nothing. It can then grow without being switched on midway.
void CardVisualStateView::PrepareToUnlockAnimation() {
    SetState(BuildingCellStatus::Locked);
    SetPercentage(0);
    // This must follow SetState, which puts the scale back to 1 and hides this face.
    SetScale(_inProgressStateObject, 0);
    SetActive(_inProgressStateObject, true);
}

// Zero when there is no animator or clip, so the unlock sequence goes straight on to growing the
// face.
float CardVisualStateView::LockClipLength() const {
    return _lockAnimator && _lockAnimator->HasClip(_animationLock) ? _lockAnimator->Length(_animationLock) : 0;
}

Sequence CardVisualStateView::PlayUnlockAnimation() {
    Sequence sequence(this);
    sequence.AppendCallback({this, [this] {
                                 if (_lockAnimator && _lockAnimator->HasClip(_animationLock))
                                     _lockAnimator->Play(_animationLock);
                             }});
    // The clip plays outside the sequence, so an interval of its length holds the face back until
    // the lock has opened.
    sequence.AppendInterval(LockClipLength());
    if (_inProgressStateObject) {
        sequence.Append(Tweens::Scale(_inProgressStateObject, 1, UnlockGrow).SetEase(Ease::OutBack));
        // The face is already at full scale, so this second tween only holds it there. The other
        // branch waits for the same total, 2 × 0.27 = 0.54, which keeps the sequence's length
        // equal with or without the face.
        sequence.Append(Tweens::Scale(_inProgressStateObject, 1, UnlockGrow));
    } else {
        sequence.AppendInterval(2 * UnlockGrow);
    }
    return sequence;
}

// Cards other than the last return to this authored size in SetFullWidth.
void FrameVisualStateView::WhenCreated() {
    if (_outlineRect)
        _defaultDelta = _outlineRect->SizeDelta();
}

// Both factors are stored even without an image. The fill takes its colour from _imageColor, so
// callers set that first and then call this to make it visible.
void FrameVisualStateView::SetEffect(float effectFactor, float colorFactor) {
    _effectFactor = effectFactor;
    _colorFactor = colorFactor;
    if (!_mainImage)
        return;
    _mainImage->Color = Color::White;
    _mainImage->Material.Grey = effectFactor;
    _mainImage->Material.Fill = _imageColor.WithAlpha(colorFactor);
}

void FrameVisualStateView::SetNumberLook(NumberLook look) {
    if (!_numerationText)
        return;
    switch (look) {
    case NumberLook::InProgress:
        _numerationText->Color = _fontMaterialInProgress;
        _numerationText->Outline = _fontOutlineInProgress;
        break;
    case NumberLook::Completed:
        _numerationText->Color = _fontMaterialCompleted;
        _numerationText->Outline = _fontOutlineCompleted;
        break;
    case NumberLook::Locked:
        _numerationText->Color = _fontMaterialLocked;
        _numerationText->Outline = _fontOutlineLocked;
        break;
    }
}

// Puts the frame into the resting look of a state, without motion. None and ComingSoon leave the
// outline, tint, number and mask as they are.
void FrameVisualStateView::SetOutline(BuildingCellStatus cellStatus, bool isSpecial) {
    // The mask and its second outline show only during a change of state, not on a card filled anew.
    if (_frameMask && cellStatus != BuildingCellStatus::None && cellStatus != BuildingCellStatus::ComingSoon)
        _frameMask->SetActive(false);
    switch (cellStatus) {
    case BuildingCellStatus::Locked:
        if (_outlineImage)
            _outlineImage->Sprite = _outlineLockedSprite;
        _imageColor = _lockedUiEffect.ImageColor;
        SetEffect(_lockedUiEffect.EffectFactor, _lockedUiEffect.ColorFactor);
        SetNumberLook(NumberLook::Locked);
        break;
    case BuildingCellStatus::InProgress:
        if (_outlineImage)
            _outlineImage->Sprite = _outlineInProgressSprite;
        _imageColor = Color::White;
        SetEffect(0, 0);
        SetNumberLook(NumberLook::InProgress);
        break;
    case BuildingCellStatus::Completed:
        if (_outlineImage)
            _outlineImage->Sprite = isSpecial ? _outlineSpecialSprite : _outlineCompletedSprite;
        _imageColor = Color::Black;
        // A black fill at 0.55 dims the picture. AnimateFadeForCheckmark ends at the same value,
        // so an animated card and one filled as completed are tinted alike.
        SetEffect(0, CompletedDim);
        SetNumberLook(NumberLook::Completed);
        break;
    case BuildingCellStatus::None:
    case BuildingCellStatus::ComingSoon:
        break;
    }
}

void FrameVisualStateView::SetNumeration(std::string text) {
    if (_numerationText)
        _numerationText->SetText(std::move(text));
}

// Sets the size the mask will grow to, so it belongs before the animations. The last card becomes
// 890 wide and keeps its height, while others return to their authored size.
void FrameVisualStateView::SetFullWidth(bool isLastElement) {
    _maskSize = FullMaskSize;
    if (!_outlineRect)
        return;
    const Vec2 size = isLastElement ? Vec2(FullWidth, _outlineRect->SizeDelta().y) : _defaultDelta;
    _outlineRect->SetSizeDelta(size);
    // The second outline follows the first one's resulting size, so that the two cover each other
    // when the mask uncovers it.
    if (_outlineSecondImage)
        _outlineSecondImage->GetNode().SetSize(_outlineRect->Size());
}

// Makes the second outline a child of the mask, then restores its position and size to match the
// first outline. Nothing happens when either the mask or the second outline is absent.
void FrameVisualStateView::PutSecondOutlineUnderMask() {
    if (!_outlineSecondImage || !_frameMask)
        return;
    // The second outline keeps its place on the card while the mask moves and grows over it.
    const Vec3 position = _outlineRect ? _outlineRect->Position() : _outlineSecondImage->GetNode().Position();
    Node& second = _outlineSecondImage->GetNode();
    second.SetParent(_frameMask);
    second.SetPosition(position);
    if (_outlineRect)
        second.SetSize(_outlineRect->Size());
    _outlineSecondImage->Color = Color::White;
}

// Starts from the in-progress frame, with the completed outline waiting under a mask of zero size.
// The tint is already black but at factor 0, so the picture is not dimmed until
// AnimateFadeForCheckmark raises it.
void FrameVisualStateView::PrepareToChangeToComplete() {
    PutSecondOutlineUnderMask();
    SetNumberLook(NumberLook::InProgress);
    if (_outlineImage)
        _outlineImage->Sprite = _outlineInProgressSprite;
    if (_outlineSecondImage) {
        _outlineSecondImage->Sprite = _outlineCompletedSprite;
        _outlineSecondImage->GetNode().SetActive(true);
    }
    if (_frameMask) {
        _frameMask->SetSizeDelta({0, 0});
        _frameMask->SetActive(true);
    }
    _imageColor = Color::Black;
    SetEffect(0, 0);
}

Sequence FrameVisualStateView::AnimateToCompleted() {
    Sequence sequence(this);
    if (_frameMask)
        sequence.Append(Tweens::SizeDelta(_frameMask, {_maskSize, _maskSize}, MaskGrow).SetEase(Ease::OutSine));
    else
        sequence.AppendInterval(MaskGrow);
    sequence.InsertCallback(NumberSwitch, {this, [this] { SetNumberLook(NumberLook::Completed); }});
    return sequence;
}

// Raises only the colour factor, from 0 to 0.55. The effect factor is handed back as it stands.
Sequence FrameVisualStateView::AnimateFadeForCheckmark() {
    Sequence sequence(this);
    sequence.Append(Tweens::Value(this, 0.f, CompletedDim, MaskGrow, [this](float factor) {
                        SetEffect(_effectFactor, factor);
                    }).SetEase(Ease::InQuad));
    return sequence;
}

void FrameVisualStateView::PrepareToUnlockAnimation(Vec3 maskStartPosition) {
    // The mask is moved before the outline is placed under it. A later move would carry the
    // outline along with its parent.
    if (_frameMask)
        _frameMask->SetAnchoredPosition({maskStartPosition.x, maskStartPosition.y});
    PutSecondOutlineUnderMask();
    // SetOutline hides the mask, so the mask is switched on only after this call.
    SetOutline(BuildingCellStatus::Locked, false);
    if (_outlineSecondImage) {
        _outlineSecondImage->Sprite = _outlineInProgressSprite;
        _outlineSecondImage->GetNode().SetActive(true);
    }
    if (_frameMask) {
        _frameMask->SetSizeDelta({0, 0});
        _frameMask->SetActive(true);
    }
}

Sequence FrameVisualStateView::PlayUnlockAnimation() {
    Sequence sequence(this);
    // The tint is read when the sequence is built, not when it plays, so PrepareToUnlockAnimation
    // must already have set the locked colour.
    const Color from = _imageColor;
    sequence.Insert(0, Tweens::Value(this, 0.f, 1.f, MaskGrow, [this, from](float share) {
                           // The colour factor goes from 0.4, the effect factor from 1, and the tint to white.
                           _imageColor = Color{std::lerp(from.R, 1.f, share), std::lerp(from.G, 1.f, share),
                                               std::lerp(from.B, 1.f, share), 1};
                           // At a share of 0.5 the effect factor is 0.5 and the colour factor 0.2.
                           // At 1 both are 0 and the tint is white, which is the resting
                           // in-progress look.
                           SetEffect(1 - share, 0.4f * (1 - share));
                       }).SetEase(Ease::InQuad));
    // The mask grows alongside the tint, both from time 0, so the new outline and the clear
    // picture arrive together.
    if (_frameMask)
        sequence.Insert(0, Tweens::SizeDelta(_frameMask, {_maskSize, _maskSize}, MaskGrow).SetEase(Ease::OutSine));
    sequence.InsertCallback(NumberSwitch, {this, [this] { SetNumberLook(NumberLook::InProgress); }});
    return sequence;
}

void ComingSoonView::Show() {
    GetNode().SetActive(true);
}

void ComingSoonView::Hide() {
    GetNode().SetActive(false);
}

void ComingSoonView::Setup(bool currentStageRoadmap, std::string localizedText) {
    ChangeColor(currentStageRoadmap);
    if (_text)
        _text->SetText(std::move(localizedText));
}

// The choice is remembered in _active, which ShowEffect later reads to pick the glow's colour.
void ComingSoonView::ChangeColor(bool currentStageRoadmap) {
    _active = currentStageRoadmap;
    SetFirstColor(_active ? _comingSoonActive : _comingSoonInactive);
}

Color ComingSoonView::FirstColor() const {
    return _text ? _text->Color : Color::White;
}

// Without a glow the colour reads as clear, so a tween can still start from it; SetSecondColor
// then does nothing.
Color ComingSoonView::SecondColor() const {
    return _glow ? _glow->Color : Color::Clear;
}

void ComingSoonView::SetFirstColor(Color color) {
    if (_text)
        _text->Color = color;
}

void ComingSoonView::SetSecondColor(Color color) {
    if (_glow)
        _glow->Color = color;
}

void ComingSoonView::SetEmission(float rate) {
    if (_particles)
        _particles->Rate = rate;
}

// Does nothing while the shine is already on. The flag is set at once, not when the fade ends.
void ComingSoonView::ShowEffect() {
    if (_activeShine)
        return;
    _glowTween.Kill();
    const Color target = (_active ? _comingSoonActive : _comingSoonInactive).WithAlpha(0);
    _glowTween = Tweens::Value(this, SecondColor(), target, GlowFade, [this](Color color) {
                     SetSecondColor(color);
                 }).SetEase(Ease::Linear);
    _activeShine = true;
}

void ComingSoonView::DisableEffect() {
    if (!_activeShine)
        return;
    // The earlier fade is stopped first, since two tweens would both write the glow's colour. The
    // new one starts from the colour reached so far.
    _glowTween.Kill();
    _glowTween = Tweens::Value(this, SecondColor(), Color::Clear, GlowFade, [this](Color color) {
                     SetSecondColor(color);
                 }).SetEase(Ease::Linear);
    _activeShine = false;
}

// Turns the text to the active colour with a punch of its scale, a glow and a burst of particles.
// Missing parts are passed over.
Sequence ComingSoonView::AnimateToActiveComingSoon() {
    // The rate is read when the sequence is built, before the burst raises it to 50, so that it
    // can be put back at time 1.
    const float rate = _particles ? _particles->Rate : 0;
    Sequence sequence(this);
    sequence.Insert(0, Tweens::Value(this, FirstColor(), _comingSoonActive, 0.6f, [this](Color color) {
                           SetFirstColor(color);
                       }).SetEase(Ease::Linear));
    sequence.InsertCallback(0.15f, {this, [this] { ShowEffect(); }});
    // The glow's first fade runs from 0.15 to 0.55, so it has ended by the time this one begins.
    sequence.InsertCallback(0.7f, {this, [this] { DisableEffect(); }});
    if (_text)
        sequence.Insert(0, Tweens::PunchScale(&_text->GetNode(), Vec3(0.17f), 0.9f, 2, 1).SetEase(_punchScaleCurve));
    sequence.InsertCallback(0, {this, [this] { SetEmission(50); }});
    sequence.InsertCallback(1, {this, [this, rate] { SetEmission(rate); }});
    return sequence;
}

}
