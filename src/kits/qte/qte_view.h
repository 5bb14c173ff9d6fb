#pragma once

#include "core/vibration/vibrate.h"
#include "engine/input/pointer.h"
#include "engine/ui/graphic.h"
#include "kits/qte/qte.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Components::Qte {

/// The tap input of a quick-time event: a press pushes the event, a release lets go. Its ring fills with the
/// event's progress, and it pulses at every press.
class QteView final : public Component, public Vantrel::Qte::IQteView, public IPointerHandler {
public:
    void Destroy() override;
    Ref<Vantrel::Qte::IQtePlayer> Player() const override { return _player; }
    void SetPlayer(Ref<Vantrel::Qte::IQtePlayer> player) override { _player = std::move(player); }

    void PointerDown(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;

private:
    void Update() override;

    Inject<Core::Vibration::IVibrate> _vibrate;
    Ref<Vantrel::Qte::IQtePlayer> _player;
    Handle<Image> _progressFill;
    Handle<Node> _pulse;
    /// What goes when the view does: the whole input, of which the pad is a part.
    Handle<Node> _root;
    float _pulseTime = 1;

    FIELDS(_progressFill, _pulse, _root);
};

}
