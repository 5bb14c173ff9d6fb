#pragma once

#include "core/views/view.h"
#include "engine/render/camera.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

class BackgroundCompleteViewInput final : public Object {
public:
    BackgroundCompleteViewInput(Handle<Pelagrin::Camera> camera, Callback<> onReadyToChangeBackground)
        : Camera(std::move(camera)), OnReadyToChangeBackground(std::move(onReadyToChangeBackground)) {}

    /// Sees the finished picture.
    const Handle<Pelagrin::Camera> Camera;
    /// Runs when the popup shows its own copy of the picture.
    const Callback<> OnReadyToChangeBackground;
};

/// Shrinks the finished picture from the whole screen into a paper frame.
class IBackgroundCompletePanelView : public IView<BackgroundCompleteViewInput> {
public:
    Event<> OnClose;
};

/// Announces a piece, at the end of the level that brought it.
class IPuzzleCollectPopupView : public IView<> {
public:
    Event<> OnClose;
};

}
