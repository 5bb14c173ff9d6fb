#include "game/features/story/pages/qte_reactions.h"

#include "core/logging/log.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(VibroReaction);
REGISTER_TYPE(WarpCharacterReaction);
REGISTER_TYPE(BumpReaction);

void BumpReaction::WhenEnabled() {
    _graph = Make<PlayableGraph>("Bump");
    _bumpPlayable = Make<Vantrel::CameraGuy::BumpBehaviour>();
    _bumpPlayable->m_bumpTime = m_template->m_bumpTime;
    _bumpPlayable->m_bumpVector = m_template->m_bumpVector;
    _bumpPlayable->m_bumpRotation = m_template->m_bumpRotation;
    _bumpPlayable->framer = m_framer;
    _bumpPlayable->Duration = BumpSeconds;
    _bumpPlayable->Pause();
    _graph->AddRoot(_bumpPlayable);
    _graph->AddOutput("output", _bumpPlayable);
}

void BumpReaction::WhenDisabled() {
    if (_graph && _graph->IsValid())
        _graph->Destroy();
    _graph = nullptr;
}

void BumpReaction::Update() {
    if (!_graph || !_bumpPlayable->IsPlaying())
        return;
    _graph->Advance(FrameTime::Delta());
    if (_bumpPlayable->IsDone()) {
        _bumpPlayable->Pause();
        _graph->Stop();
    }
}

void BumpReaction::SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) {
    const Handle<BumpReaction> self(this);
    player->Subscribe(m_signal, [self] {
        if (self)
            self->OnSignal();
    });
}

void BumpReaction::OnSignal() {
    if (!_graph)
        return;
    _bumpPlayable->Time = 0;
    _graph->MarkJump();
    if (!_bumpPlayable->IsPlaying()) {
        _bumpPlayable->Play();
        _graph->Evaluate(0, EvaluationKind::Playback);
    }
}

void VibroReaction::SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) {
    const Handle<VibroReaction> self(this);
    player->Subscribe(m_signal, [self] {
        if (!self)
            return;
        if (self->m_type == VibrationType::Light)
            self->_vibrator->VibrateLight();
        else if (self->m_type == VibrationType::Medium)
            self->_vibrator->VibrateMedium();
    });
}

void WarpCharacterReaction::SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) {
    player->Complete.Subscribe(this, &WarpCharacterReaction::OnComplete);
}

void WarpCharacterReaction::OnComplete() {
    if (!m_character) {
        LogSetupError("character field is null");
        return;
    }
    const auto mesh = m_character->GetRailMesh();
    auto* vertex = mesh ? mesh->FindVertex(m_destination) : nullptr;
    if (!vertex) {
        LogSetupError("invalid destination");
        return;
    }
    Components::Character::SetIdleBehaviour(
        *m_character, m_character->CurrentPose ? m_character->CurrentPose->m_name : m_character->m_defaultPose, vertex,
        Components::Character::Facing::Any, 0);
}

void WarpCharacterReaction::LogSetupError(std::string_view reason) const {
    Log::Story::Error("{0} ({1}) WarpCharacterReaction is not set up properly: {2}.", GetNode().Name(),
                      "WarpCharacterReaction", std::string(reason));
}

}
