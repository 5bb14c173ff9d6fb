/*
 * Declares a provider that `RegisterDependency` equips with the UI manager and that the session
 * hooks then switch on and off. Its lookups give null until both have happened.
 */
#pragma once

#include "puzzle/api/game_services.h"
#include "puzzle/api/hooks.h"

namespace Mahjong::UI {

class IBoosterButton;
class IUIManager;

/// Outlives the sessions, and finds the booster buttons of the one that runs.
class MahjongUIProvider final : public APIHookBase, public IMahjongUIProvider {
public:
    bool IsActive() const override { return _isActive; }
    Handle<Node> GetBoosterPoint(BoosterType type) override;
    void PlayBoosterScale(BoosterType type, CancellationToken ct) override;

    void RegisterDependency(IMahjongRegister& dependency) override;
    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override;
    Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) override;

private:
    Handle<IBoosterButton> FindButton(BoosterType type) const;

    // Cleared before the session is disposed, so that no lookup reaches for the panel during the
    // teardown.
    bool _isActive = false;
    Handle<IUIManager> _uiManager;
};

}
