#pragma once

#include "core/data/story_types.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Components {

/// An animation that covers the screen, holds, and uncovers it.
class ICurtain : public virtual Object {
public:
    /// Ends once the screen is covered.
    virtual Task<> FadeInCompletion() = 0;
    /// Ends once the curtain has opened.
    virtual Task<> AwaitCompletion() = 0;
    virtual void FadeIn() = 0;
    virtual void FadeOut() = 0;
};

/// Closes a curtain when it is made, and opens it when it is disposed. It travels between states in their payloads,
/// so dropping it opens nothing.
class CurtainScope final : public IDisposable {
public:
    explicit CurtainScope(Ref<ICurtain> curtain);

    Task<> FadeIn() const { return _curtain->FadeInCompletion(); }
    Task<> AwaitFadeOut() const { return _curtain->AwaitCompletion(); }
    void Dispose() override;

private:
    Ref<ICurtain> _curtain;
};

class ICurtainFactory : public virtual Object {
public:
    /// The curtain starts closing at once, above every view.
    virtual Ref<CurtainScope> MakeCurtain(Core::Data::CurtainType type) = 0;
};

/// Closes the cloud curtain and switches the project camera behind it. The caller opens the curtain.
class ICurtainService : public virtual Object {
public:
    /// The camera goes off.
    virtual Task<Ref<CurtainScope>> EnterFadeIn() = 0;
    /// The camera comes on.
    virtual Task<Ref<CurtainScope>> ExitFadeIn() = 0;
};

}
