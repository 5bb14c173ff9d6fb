/*
 * Plays animation clips by name, index, type or as a queue, and tells the caller of start and end
 * through a `PlayState`. The play methods come down to `PlayAnimationClips`, which reports the
 * start, checks the clips, ends the previous play and launches a coroutine that polls until the
 * clips are done. `UiAnimEventHandler` adds up such reports from several components to find when
 * the last one has ended.
 */
#include "core/ui/ui_animation.h"

#include "engine/clips/animation.h"
#include "runtime/diagnostics.h"
#include "runtime/random.h"

namespace Pelagrin::Core::UiKit {

namespace {

[[maybe_unused]] const bool registered = TypeRegistry::Add<UiAnimationComponent>(UiBaseAnimUtil::Operations());

// A target of another type makes the reference cast throw `std::bad_cast`.
UiBaseAnimUtil& Player(Object& target) {
    return dynamic_cast<UiBaseAnimUtil&>(target);
}

}

PlayState WhenEnded(Callback<> callback) {
    return PlayState::Unowned([callback](int change) {
        if (change == UiBaseAnimUtil::Ended)
            callback();
    });
}

std::vector<RegisteredOperation> UiBaseAnimUtil::Operations() {
    using Self = UiBaseAnimUtil;
    // The play entries need lambdas because templates pass no `PlayState`; the default, empty one
    // is used.
    return {
        {"Play", [](Object& target, const Json&) { Player(target).Play(); }},
        {"PlayByIndex", [](Object& target, const Json& index) { Player(target).PlayByIndex(index.AsInt()); }},
        {"PlayByType", [](Object& target, const Json& type) { Player(target).PlayByType(FromJson<AnimType>(type)); }},
        {"PlayRandom", [](Object& target, const Json&) { Player(target).PlayRandom(); }},
        {"PlayQueue", [](Object& target, const Json&) { Player(target).PlayQueue(); }},
        OPERATION(Stop),
        OPERATION(StopByIndex),
        OPERATION(Restart)};
}

Animation& UiAnimationComponent::GetAnimation() {
    if (!_animation)
        _animation = Handle<Animation>::Lasting(GetComponent<Animation>().Get());
    return *_animation;
}

std::string UiAnimationComponent::DefaultClip() {
    const std::vector<std::string> clips = GetAnimation().ClipNames();
    // Falls back to the first clip when no default is set, and to an empty name when there are no
    // clips at all.
    return GetAnimation().DefaultClip.empty() && !clips.empty() ? clips.front() : GetAnimation().DefaultClip;
}

void UiAnimationComponent::Play(PlayState playState) {
    PlayAnimationClips({DefaultClip()}, std::move(playState));
}

void UiAnimationComponent::PlayByIndex(int index, PlayState playState) {
    const std::vector<std::string> clips = GetAnimation().ClipNames();
    // An index outside the list becomes an empty name, which leaves the refusal to the clip check
    // in `PlayAnimationClips`.
    PlayAnimationClips({index >= 0 && index < Count(clips) ? clips[index] : ""}, std::move(playState));
}

void UiAnimationComponent::PlayByType(AnimType type, PlayState playState) {
    const auto entry = std::ranges::find(_animClipTypes, type, &AnimClipType::AnimType);
    if (entry == _animClipTypes.end())
        playState(Started);
    else
        PlayByIndex(entry->Index, std::move(playState));
}

void UiAnimationComponent::PlayRandom(PlayState playState) {
    PlayRandomRange(0, Count(GetAnimation().ClipNames()) - 1, std::move(playState));
}

void UiAnimationComponent::PlayRandomRange(int index1, int index2, PlayState playState) {
    PlayByIndex(Random::Shared().Range(index1, index2), std::move(playState));
}

void UiAnimationComponent::PlayQueue(PlayState playState) {
    PlayAnimationClips(GetAnimation().ClipNames(), std::move(playState));
}

void UiAnimationComponent::Stop() {
    GetAnimation().Stop();
}

void UiAnimationComponent::Restart() {
    GetAnimation().SetEnabled(false);
    GetAnimation().Sample(DefaultClip(), 0);
}

void UiAnimationComponent::PlayAnimationClips(const std::vector<std::string>& clips, PlayState playState) {
    playState(Started);
    if (!GetNode().IsActive())
        return Diagnostics::Warning("Try to play animation on disabled object");
    if (clips.empty() || !GetAnimation().HasClip(clips.front()))
        return Diagnostics::Warning("Trying to play Null clip");

    try {
        const CancellationToken token = _endWait.Restart();
        // The play being replaced gets its end here, before `_lastAction` is overwritten;
        // otherwise its caller would wait for an end that never comes.
        ReportEnd();
        Animation& animation = GetAnimation();
        // `Restart` leaves the animation disabled, so each play has to enable it again.
        animation.SetEnabled(true);
        // This changes what `DefaultClip` returns: a later `Play` or `Restart` without an index
        // uses the clip that was played last.
        animation.DefaultClip = clips.front();
        animation.Play(clips.front());
        for (size_t i = 1; i < clips.size(); ++i)
            animation.PlayQueued(clips[i]);
        _lastAction = std::move(playState);
        _isPlaying = true;
        WaitForEnd(clips, token);
    } catch (const std::exception& error) {
        Diagnostics::Warning(error.what());
    }
}

// The names are taken by value because the coroutine outlives the caller's vector, often a
// temporary.
Task<> UiAnimationComponent::WaitForEnd(std::vector<std::string> clips, CancellationToken token) {
    // Waits for the end of a frame before the first check, so the end is not reported from within
    // the call that started the play.
    do {
        co_await Yield(Phase::EndOfFrame, token);
    } while (std::ranges::any_of(clips, [this](const std::string& clip) { return _animation->IsPlaying(clip); }));
    ReportEnd();
}

void UiAnimationComponent::ReportEnd() {
    _isPlaying = false;
    // The callback is taken out before it runs, so it hears of the end once, and a new play that
    // it starts can store its own without losing it.
    std::exchange(_lastAction, nullptr)(Ended);
}

void UiAnimEventHandler::Invoke(const AnimTypeEvent& changeButtonState, AnimType type, Callback<> callback) {
    // The call counts as a play of its own, so that a listener which ends at once cannot end the whole early.
    const PlayState counter = PlayState::Unowned([running = 1, callback](int change) mutable {
        if ((running += change) == 0)
            callback();
    });
    for (const Handle<UiBaseAnimUtil>& listener : changeButtonState.Listeners) {
        if (listener)
            listener->PlayByType(type, counter);
    }
    // Gives up the call's own count. With two listeners still playing, the count goes 1, 2, 3 and
    // here back to 2, and their ends bring it to 0. With no listeners it goes from 1 to 0, and the
    // callback runs before `Invoke` returns.
    counter(-1);
}

}
