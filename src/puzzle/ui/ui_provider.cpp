/*
 * Looks up booster buttons through the UI manager, to give callers a button's node or play its
 * scale animation. Both requests go through `FindButton`, which answers only while a session runs.
 * The session hooks open and close that window through one flag.
 */
#include "puzzle/ui/ui_provider.h"

#include "puzzle/api/register.h"
#include "puzzle/ui/hud/booster_panel.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::UI {

Handle<Node> MahjongUIProvider::GetBoosterPoint(BoosterType type) {
    return NodeOf(FindButton(type));
}

void MahjongUIProvider::PlayBoosterScale(BoosterType type, CancellationToken ct) {
    if (const Handle<IBoosterButton> button = FindButton(type))
        button->PlayScale(ct);
}

void MahjongUIProvider::RegisterDependency(IMahjongRegister& dependency) {
    _uiManager = dependency.Resolve<IUIManager>();
}

Task<> MahjongUIProvider::OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) {
    _isActive = true;
    return {};
}

Task<> MahjongUIProvider::PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) {
    _isActive = false;
    return {};
}

Handle<IBoosterButton> MahjongUIProvider::FindButton(BoosterType type) const {
    // Null is a normal answer: it also covers a panel that the manager does not have.
    if (!_isActive || !_uiManager)
        return nullptr;
    const Handle<IBoosterPanelView> panel = _uiManager->Get<IBoosterPanelView>();
    return panel ? panel->FindButton(type) : nullptr;
}

}
