#pragma once

#include "core/ui/ui_animation.h"
#include "engine/tween/tween.h"

namespace Pelagrin::Core::UiKit {

ENUM(TweenAnimType, Rotate = 0, Scale = 1, MoveToAnchoredPosition = 2, Color = 3, CanvasGroup = 4);

/// One property of one element. Each kind reads only its own pair of start and end.
struct UiAnimTweenObj {
    UiKit::TweenAnimType TweenAnimType = TweenAnimType::Rotate;
    Handle<Node> Rect;
    Vec3 StartValue;
    Vec3 EndValue;
    Color StartColor;
    Color EndColor;
    float StartAlpha = 0;
    float EndAlpha = 1;
    /// A fading group takes no taps until it is whole again.
    bool ChangeInteractable = false;
    float Time = 0;
    bool NeedLoop = false;
    LoopType LoopTweenType = LoopType::Restart;
    Curve AnimCurveType;

    FIELDS(TweenAnimType, Rect, StartValue, EndValue, StartColor, EndColor, StartAlpha, EndAlpha, ChangeInteractable,
           Time, NeedLoop, LoopTweenType, AnimCurveType);
};

/// Tweens that start together.
class UiTweener final : public Component {
public:
    UiKit::AnimType AnimType() const { return _animType; }
    bool IsPlaying() const;
    float GetLongestTime() const;
    bool HaveAnyLoopTween() const;

    void Play();
    void Stop();
    void Restart();

private:
    struct Started {
        Handle<Node> Element;
        TweenAnimType Kind;
        Pelagrin::Tween Tween;
    };

    void WhenCreated() override;
    void ApplyTweenAnim(const UiAnimTweenObj& entry);

    UiKit::AnimType _animType = AnimType::None;
    bool _playOnAwake = false;
    std::vector<UiAnimTweenObj> _animTweenObjs;
    std::vector<Started> _tweensMap;

    FIELDS(_animType, _playOnAwake, _animTweenObjs);
};

/// The common playback over a list of tweeners. A looping tweener counts as ended after one pass.
class UiTweenerComponent final : public UiBaseAnimUtil {
public:
    void Play(PlayState playState = {}) override;
    /// The tweener that this played last is not played again; the others stop.
    void PlayByIndex(int index, PlayState playState = {}) override;
    void PlayByType(AnimType type, PlayState playState = {}) override;
    void PlayRandom(PlayState playState = {}) override;
    void PlayRandomRange(int index1, int index2, PlayState playState = {}) override;
    void PlayQueue(PlayState playState = {}) override;
    void Stop() override;
    void StopByIndex(int index) override { _tweeners.at(index)->Stop(); }
    void Restart() override;

private:
    Task<> WaitEndOfPlaying(std::vector<Handle<UiTweener>> tweeners, PlayState playState);

    std::vector<Handle<UiTweener>> _tweeners;
    Handle<UiTweener> _lastPlayedTween;

    FIELDS(_tweeners);
};

}
