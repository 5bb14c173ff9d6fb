/*
 * Relays debug commands as events, so the caller needs no reference to the code that carries them
 * out. Each call raises the event of the same name at once, except the animated piece, which is
 * split into two events raised in a fixed order.
 */
#pragma once

#include "engine/ui/button.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

/// Carries the debug console's commands to those who act on them.
class IBackgroundSystemDebugService : public virtual Object {
public:
    Event<> OnAddPuzzle;
    Event<> OnResetProgress;
    Event<Handle<Button>> OnNextBackground;
    Event<std::string> OnShowBackground;
    Event<> OnAddPuzzleWithoutRefresh;
    Event<> OnAddPuzzleWithAnimation;

    virtual void AddPuzzle() = 0;
    virtual void ResetProgress() = 0;
    virtual void NextBackground(Handle<Button> button) = 0;
    virtual void ShowBackground(std::string backgroundId) = 0;
    virtual void AddPuzzleWithAnimation() = 0;
};

class BackgroundSystemDebugService final : public IBackgroundSystemDebugService {
public:
    void AddPuzzle() override { OnAddPuzzle.Invoke(); }
    void ResetProgress() override { OnResetProgress.Invoke(); }
    void NextBackground(Handle<Button> button) override { OnNextBackground.Invoke(std::move(button)); }
    void ShowBackground(std::string backgroundId) override { OnShowBackground.Invoke(std::move(backgroundId)); }
    void AddPuzzleWithAnimation() override {
        // The two events go out in this order so that whatever handles the second can build on
        // what the first has changed.
        OnAddPuzzleWithoutRefresh.Invoke();
        OnAddPuzzleWithAnimation.Invoke();
    }
};

}
