/*
 * Plays a popup's clips and turns their lengths into tasks to wait on. Showing and hiding share
 * one Play, which starts the clip and returns a delay as long as it; the variant with an idle clip
 * waits out the appearance and then starts the idle.
 */
#include "core/views/popup_animator.h"

#include "engine/clips/animation.h"

namespace Pelagrin::Core::ViewSystem {

REGISTER_TYPE(PopupAnimator);
REGISTER_TYPE(PopupAnimatorWithIdle);

Task<> PopupAnimator::Show(CancellationToken token) {
    return Play(_showAnimation, token);
}

Task<> PopupAnimator::Hide(CancellationToken token) {
    return Play(_hideAnimation, token);
}

Task<> PopupAnimator::Hide(Callback<> action, CancellationToken token) {
    co_await Hide(token);
    action();
}

Task<> PopupAnimator::Play(const std::string& animationName, const CancellationToken& token) {
    Handle<Animation> animations = _animations ? _animations : GetComponent<Animation>();
    // Without an Animation there is no clip to wait for, but the caller still gets a task bound to
    // its token.
    if (!animations)
        return Delay(0, token);
    animations->Play(animationName);
    // A flow whose popup was destroyed meanwhile must not go on to use it.
    return Delay(animations->Length(animationName), CancellationSource(token, DestroyToken()).Token());
}

Task<> PopupAnimatorWithIdle::Show() {
    if (_appearanceClip.empty())
        co_return;
    Handle<Animation> animations = GetComponent<Animation>();
    animations->Play(_appearanceClip);
    co_await Delay(animations->Length(_appearanceClip));
    // Tested again because the component may have been destroyed during the wait.
    if (animations && !_idleClip.empty())
        animations->Play(_idleClip);
}

}
