/*
 * Runs authored tweens on interface elements, and puts groups of them behind the common playback
 * interface. A `UiTweener` starts its entries together and keeps the running tweens so that it can
 * stop or replace them. `UiTweenerComponent` reports the start, sets its tweeners going and then,
 * except for a queue, leaves the report of the end to `WaitEndOfPlaying`, which polls them. The
 * tweeners must therefore be started before that wait begins.
 */
#include "core/ui/ui_tweener.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "runtime/random.h"

namespace Pelagrin::Core::UiKit {

REGISTER_TYPE(UiTweener, OPERATION(Play), OPERATION(Stop), OPERATION(Restart));

namespace {

[[maybe_unused]] const bool registered = TypeRegistry::Add<UiTweenerComponent>(UiBaseAnimUtil::Operations());

constexpr float PollSeconds = 0.1f;

Tween FadeGroup(const UiAnimTweenObj& entry, CanvasGroup& group) {
    group.Alpha = entry.StartAlpha;
    const Tween fade = Tweens::Fade(group, entry.EndAlpha, entry.Time);
    if (!entry.ChangeInteractable)
        return fade;
    // A fade from 0 to 1 shuts out taps now and lets them in on completion; a fade from 1 to 0
    // shuts them out and leaves it so. One that stays at 1 never shuts them out.
    if (entry.StartAlpha < 1 || entry.EndAlpha < 1)
        group.Interactable = group.BlocksTaps = false;
    // The tolerance lets an end such as 0.95 count as fully shown.
    if (std::abs(entry.EndAlpha - 1) < 0.1f)
        fade.OnComplete({&group, [&group] { group.Interactable = group.BlocksTaps = true; }});
    return fade;
}

/// None when the element lacks the component that the entry animates.
Tween StartTween(const UiAnimTweenObj& entry) {
    Node& element = *entry.Rect;
    // Each kind first puts the element at its start value, so that a replay does not set off from
    // where the last one stopped.
    switch (entry.TweenAnimType) {
    case TweenAnimType::Rotate:
        element.SetLocalRotation(entry.StartValue);
        return Tweens::Rotate(element, entry.EndValue, entry.Time);
    case TweenAnimType::Scale:
        element.SetLocalScale(entry.StartValue);
        return Tweens::Scale(element, entry.EndValue, entry.Time);
    case TweenAnimType::MoveToAnchoredPosition:
        element.SetAnchoredPosition(entry.StartValue);
        return Tweens::AnchoredMove(element, entry.EndValue, entry.Time);
    case TweenAnimType::Color:
        if (const Handle<Graphic> graphic = element.GetComponent<Graphic>()) {
            graphic->Color = entry.StartColor;
            return Tweens::Tint(graphic, entry.EndColor, entry.Time);
        }
        return {};
    case TweenAnimType::CanvasGroup:
        if (const Handle<CanvasGroup> group = element.GetComponent<CanvasGroup>())
            return FadeGroup(entry, *group);
        return {};
    }
    // Reached only when the value is none of the listed kinds, since each case returns.
    throw std::out_of_range("There is no kind of tween " + ToString(entry.TweenAnimType) + ".");
}

}

bool UiTweener::IsPlaying() const {
    return std::ranges::any_of(_tweensMap, [](const Started& started) { return started.Tween.IsPlaying(); });
}

float UiTweener::GetLongestTime() const {
    // `std::ranges::max` must not be given an empty range, so a tweener without entries answers 0.
    return _animTweenObjs.empty() ? 0 : std::ranges::max(_animTweenObjs, {}, &UiAnimTweenObj::Time).Time;
}

bool UiTweener::HaveAnyLoopTween() const {
    return std::ranges::any_of(_animTweenObjs, &UiAnimTweenObj::NeedLoop);
}

void UiTweener::WhenCreated() {
    if (_playOnAwake)
        Play();
}

void UiTweener::Play() {
    for (const UiAnimTweenObj& entry : _animTweenObjs)
        ApplyTweenAnim(entry);
}

void UiTweener::Stop() {
    // The list is emptied first and the loop walks the detached copy, so the tweener holds no
    // killed tweens afterwards.
    for (const Started& started : std::exchange(_tweensMap, {}))
        started.Tween.Kill();
}

void UiTweener::Restart() {
    Stop();
    Play();
}

void UiTweener::ApplyTweenAnim(const UiAnimTweenObj& entry) {
    // Two tweens of one kind on one element would fight over the same property, so the newer
    // replaces the older. Different kinds, such as a rotation and a scale, run side by side. Of
    // two entries in this tweener with the same element and kind, only the later one survives.
    for (const Started& started : _tweensMap) {
        if (started.Element == entry.Rect && started.Kind == entry.TweenAnimType)
            started.Tween.Kill();
    }
    // Drops the tweens just killed along with those that have finished, which keeps the list from
    // growing with each replay.
    std::erase_if(_tweensMap, [](const Started& started) { return !started.Tween.IsActive(); });

    const Tween tween = StartTween(entry)
                            .SetEase(entry.AnimCurveType)
                            .SetLoops(entry.NeedLoop ? Tween::Endless : 1, entry.LoopTweenType);
    _tweensMap.push_back({entry.Rect, entry.TweenAnimType, tween});
}

void UiTweenerComponent::Play(PlayState playState) {
    playState(Started);
    for (const Handle<UiTweener>& tweener : _tweeners)
        tweener->Play();
    WaitEndOfPlaying(_tweeners, std::move(playState));
}

void UiTweenerComponent::PlayByIndex(int index, PlayState playState) {
    playState(Started);
    const Handle<UiTweener> chosen = _tweeners.at(index);
    // When the chosen tweener is skipped, the others are still stopped and the end is still
    // reported.
    if (!chosen->IsPlaying() && chosen != _lastPlayedTween) {
        chosen->Play();
        _lastPlayedTween = chosen;
    }
    for (const Handle<UiTweener>& tweener : _tweeners) {
        if (tweener != chosen)
            tweener->Stop();
    }
    WaitEndOfPlaying({chosen}, std::move(playState));
}

void UiTweenerComponent::PlayByType(AnimType type, PlayState playState) {
    playState(Started);
    for (const Handle<UiTweener>& tweener : _tweeners) {
        if (tweener->AnimType() == type)
            tweener->Play();
    }
    // The wait covers the whole list, so a tweener of another type that is already playing delays
    // the end too.
    WaitEndOfPlaying(_tweeners, std::move(playState));
}

void UiTweenerComponent::PlayRandom(PlayState playState) {
    PlayRandomRange(0, Count(_tweeners) - 1, std::move(playState));
}

void UiTweenerComponent::PlayRandomRange(int index1, int index2, PlayState playState) {
    playState(Started);
    const Handle<UiTweener> chosen = _tweeners.at(Random::Shared().Range(index1, index2));
    chosen->Play();
    WaitEndOfPlaying({chosen}, std::move(playState));
}

void UiTweenerComponent::PlayQueue(PlayState playState) {
    Stop();
    playState(Started);
    const Sequence queue(this);
    // Each start is followed by a pause of that tweener's longest time: with times of 0.5 and 0.3
    // s, the second starts at 0.5 s and the end is reported at 0.8 s.
    for (const Handle<UiTweener>& tweener : _tweeners)
        queue.AppendCallback({tweener.Get(), &UiTweener::Play}).AppendInterval(tweener->GetLongestTime());
    queue.OnComplete({this, [playState] { playState(Ended); }});
}

void UiTweenerComponent::Stop() {
    for (const Handle<UiTweener>& tweener : _tweeners)
        tweener->Stop();
}

void UiTweenerComponent::Restart() {
    for (const Handle<UiTweener>& tweener : _tweeners)
        tweener->Restart();
}

// The list is taken by value, because callers pass temporaries that are gone once the coroutine
// first suspends.
Task<> UiTweenerComponent::WaitEndOfPlaying(std::vector<Handle<UiTweener>> tweeners, PlayState playState) {
    bool loops = false;
    float longest = 0;
    for (const Handle<UiTweener>& tweener : tweeners) {
        loops |= tweener->HaveAnyLoopTween();
        longest = std::max(longest, tweener->GetLongestTime());
    }
    // A looping tween never stops playing, so polling would not finish. One wait of the longest
    // time stands in for it: a 2 s loop beside a 3 s fade gives 3 s.
    if (loops)
        co_await Delay(longest, {}, TimeKind::Real);
    // A tweener destroyed during the wait counts as finished.
    auto isPlaying = [](const Handle<UiTweener>& tweener) { return tweener && tweener->IsPlaying(); };
    // The end may be noticed up to 0.1 s late; if nothing is playing, it is reported at once.
    while (!loops && std::ranges::any_of(tweeners, isPlaying))
        co_await Delay(PollSeconds, {}, TimeKind::Real);
    playState(Ended);
}

}
