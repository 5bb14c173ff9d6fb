#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {
class Animation;
}

namespace Pelagrin::Core::ViewSystem {

class IPopupAnimator : public virtual Object {
public:
    virtual Task<> Show(CancellationToken token = {}) = 0;
    virtual Task<> Hide(CancellationToken token = {}) = 0;
    virtual Task<> Hide(Callback<> action, CancellationToken token) = 0;
};

/// Plays a popup's clips and waits them out. A cancelled wait leaves the clip playing.
class PopupAnimator final : public Component, public IPopupAnimator {
public:
    Task<> Show(CancellationToken token = {}) override;
    Task<> Hide(CancellationToken token = {}) override;
    Task<> Hide(Callback<> action, CancellationToken token) override;

private:
    Task<> Play(const std::string& animationName, const CancellationToken& token);

    /// The one on the same node unless it is set.
    Handle<Animation> _animations;
    std::string _showAnimation = "show";
    std::string _hideAnimation = "hide";

    FIELDS(_animations, _showAnimation, _hideAnimation);
};

/// Plays an appearance and then an idle clip, both named clips of the node's `Animation`.
class PopupAnimatorWithIdle final : public Component {
public:
    /// Ends after the appearance.
    Task<> Show();

private:
    std::string _appearanceClip;
    std::string _idleClip;

    FIELDS(_appearanceClip, _idleClip);
};

}
