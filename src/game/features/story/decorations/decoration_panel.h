#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"
#include "game/features/story/story_helper_service.h"
#include "runtime/task.h"

#include <array>

namespace Pelagrin {
class AudioSource;
class Node;
class Button;
class Image;
class Toggle;
class ToggleGroup;
}
namespace Pelagrin::Core::ViewSystem {
class IRewardBadge;
}

namespace Pelagrin::Game::Features::Story {

/// What the panel shows of one design, and the sound that confirms it.
struct DesignEntry {
    DesignEntry(Sprite icon, AudioClip audioClip) : Icon(std::move(icon)), AudioClip(std::move(audioClip)) {}

    const Sprite Icon;
    const Pelagrin::AudioClip AudioClip;
};

/// Design 0 is a decoration's bare look; 1 to 3 are its designs, shown by the panel's toggles 0 to 2.
using DesignIndex = int;

/// Draws a decoration's designs.
class IDecorAnimator : public virtual Object {
public:
    /// Switches to the design with its build-up animation.
    virtual Task<> Animate(DesignIndex designIndex) = 0;
    /// The confirmation animation, with the design's sound.
    virtual Task<> AnimateOnSelected(Handle<AudioSource> audioSource, AudioClip audioClip) = 0;
    /// Shows the design at rest at once.
    virtual void Reset(DesignIndex designIndex) = 0;
};

/// The small overlay in which the player picks one of a decoration's three designs. It destroys itself once closed.
class IDecorationPanel : public virtual Object {
public:
    virtual Handle<ToggleGroup> GetToggleGroup() const = 0;
    /// Designs 1, 2 and 3.
    virtual std::array<Handle<Toggle>, 3> Toggles() const = 0;
    virtual std::array<Handle<Image>, 3> Icons() const = 0;
    virtual Handle<Button> ApplyButton() const = 0;
    /// The advertisement badge on the third design.
    virtual Handle<Core::ViewSystem::IRewardBadge> AdLoadingButtonVisual() const = 0;
    virtual Handle<Node> AdBadge() const = 0;
    /// Completed when the panel may close.
    virtual CompletionSource<> TaskSource() const = 0;
    /// Completed by the first design pick or apply press, which ends the tutorial.
    virtual CompletionSource<> AnyButtonClickedTask() const = 0;
    /// The story's state once the panel has closed; without one, the repair plays on.
    virtual void SetStateOnClose(CurrentStoryState state) = 0;
    /// Waits until the panel may close, then closes it. Ends as cancelled when the panel goes first.
    virtual Task<> CloseDecorationPanel() = 0;
    /// Closes it at once, as when its decoration goes.
    virtual void DestroyPanel() = 0;
    /// Keeps the decoration, and the people about it, in sight above the panel while it is open.
    virtual void Frame(Handle<Node> decoration) = 0;
};

}
