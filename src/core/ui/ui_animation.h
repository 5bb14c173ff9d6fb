#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {
class Animation;
}

namespace Pelagrin::Core::UiKit {

ENUM(AnimType, None = 0, Normal = 1, Pressed = 2, Disable = 3, Show = 4, Hide = 5, AdsAvailable = 6,
     AdsNotAvailable = 7);

/// Is told 1 when a play starts and -1 when it has ended.
using PlayState = Callback<int>;
/// For a caller that wants only the end.
PlayState WhenEnded(Callback<> callback);

/// The playback that templates bind interface events to, whatever does the animating.
class UiBaseAnimUtil : public Component {
public:
    virtual void Play(PlayState playState = {}) = 0;
    virtual void PlayByIndex(int index, PlayState playState = {}) = 0;
    virtual void PlayByType(AnimType type, PlayState playState = {}) = 0;
    /// Any but the last of several.
    virtual void PlayRandom(PlayState playState = {}) = 0;
    /// Excludes `index2`.
    virtual void PlayRandomRange(int index1, int index2, PlayState playState = {}) = 0;
    virtual void PlayQueue(PlayState playState = {}) = 0;
    virtual void Stop() = 0;
    virtual void StopByIndex(int index) = 0;
    virtual void Restart() = 0;

    /// What an implementation registers for templates to call.
    static std::vector<RegisteredOperation> Operations();

protected:
    static constexpr int Started = 1;
    static constexpr int Ended = -1;

    friend PlayState WhenEnded(Callback<> callback);
};

struct AnimClipType {
    int Index = 0;
    UiKit::AnimType AnimType = AnimType::None;

    FIELDS(Index, AnimType);
};

/// Plays the clips of an `Animation`, numbered in their order there. A failure is a warning, and reports no end.
class UiAnimationComponent final : public UiBaseAnimUtil {
public:
    bool IsPlaying() const { return _isPlaying; }
    int CountClips() const { return Count(_animClipTypes); }

    void Play(PlayState playState = {}) override;
    void PlayByIndex(int index, PlayState playState = {}) override;
    void PlayByType(AnimType type, PlayState playState = {}) override;
    void PlayRandom(PlayState playState = {}) override;
    void PlayRandomRange(int index1, int index2, PlayState playState = {}) override;
    void PlayQueue(PlayState playState = {}) override;
    void Stop() override;
    void StopByIndex(int) override { Stop(); }
    /// Holds the first frame of the default clip.
    void Restart() override;

private:
    void WhenDisabled() override { _endWait.Cancel(); }

    Animation& GetAnimation();
    std::string DefaultClip();
    /// One after another.
    void PlayAnimationClips(const std::vector<std::string>& clips, PlayState playState);
    Task<> WaitForEnd(std::vector<std::string> clips, CancellationToken token);
    void ReportEnd();

    /// Unless it is set, the one on the same node.
    Handle<Animation> _animation;
    std::vector<AnimClipType> _animClipTypes;
    CancellationSource _endWait;
    PlayState _lastAction;
    bool _isPlaying = false;

    FIELDS(_animation, _animClipTypes);
};

/// The components that one trigger plays by type.
struct AnimTypeEvent {
    std::vector<Handle<UiBaseAnimUtil>> Listeners;

    FIELDS(Listeners);
};

struct UiAnimEventHandler {
    /// Calls back once, when all that the event started has ended.
    static void Invoke(const AnimTypeEvent& changeButtonState, AnimType type, Callback<> callback = {});
};

}
