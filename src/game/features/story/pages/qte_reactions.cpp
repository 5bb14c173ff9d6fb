/*
 * Reactions that tie a running quick-time event to the scene: progress that finishes by itself, a
 * picture and bar that follow it, a camera bump, a vibration and a character moved to a vertex.
 * Each one hooks itself to the player in SubscribeEvents, on a named signal, on completion or on
 * the player's updates. Those with state of their own then carry on from their per-frame Update,
 * which can outlast the event.
 */
#include "game/features/story/pages/qte_reactions.h"

#include "core/logging/log.h"
#include "engine/clips/animation.h"
#include "engine/ui/graphic.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(VibroReaction);
REGISTER_TYPE(WarpCharacterReaction);
REGISTER_TYPE(BumpReaction);
REGISTER_TYPE(QteShowReaction);
REGISTER_TYPE(FinishReaction);

void FinishReaction::SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) {
    // Each build of the event is helped on its own.
    const auto helping = std::make_shared<bool>(false);
    // The signal only raises the flag; the progress itself moves in the update handler below,
    // which does nothing until then.
    player->Subscribe(m_signal, [helping] { *helping = true; });
    Vantrel::Qte::IQtePlayer* const played = player.Get();
    player->WillUpdate.Subscribe(this, [this, helping, played] {
        // At 0.8 a second, a frame of 0.05 seconds adds 0.04, so an event left at 0.5 needs about
        // 0.6 seconds more. The cap keeps the last step from passing 1.
        if (*helping && played->Progress() < 1)
            played->SetProgress(std::min(1.0f, played->Progress() + m_progressPerSecond * FrameTime::Delta()));
    });
}

void QteShowReaction::WhenCreated() {
    if (m_worked) {
        // The rest pose is taken once, before anything moves the picture, because Apply adds its
        // offsets to it rather than to the current pose.
        _restPosition = m_worked->LocalPosition();
        _restRotation = m_worked->LocalRotation().z;
    }
    if (m_root)
        m_root->SetActive(false);
}

void QteShowReaction::SubscribeEvents(Ref<Vantrel::Qte::IQtePlayer> player) {
    _player = player;
    // Starts at the player's own progress, so the bar does not slide in from the value of an
    // earlier run.
    _shown = std::clamp(player->Progress(), 0.0f, 1.0f);
    // A jolt time at its full length means no jolt is under way.
    _joltTime = JoltSeconds;
    _playing = true;
    // Counts as an update, so that Update does not take the fresh event for one that was left.
    _lastUpdatedFrame = FrameTime::FrameCount();
    if (m_payoff)
        m_payoff->SetActive(false);
    if (m_root)
        m_root->SetActive(true);
    Apply();
    const Handle<QteShowReaction> self(this);
    player->Updated.Subscribe(this, &QteShowReaction::OnUpdated);
    player->Complete.Subscribe(this, [self] {
        if (self)
            self->PayOff();
    });
    if (!m_tapSignal.empty())
        player->Subscribe(m_tapSignal, [self] {
            if (self)
                self->_joltTime = 0;
        });
}

void QteShowReaction::OnUpdated() {
    _lastUpdatedFrame = FrameTime::FrameCount();
}

void QteShowReaction::Update() {
    if (!_player || !m_root || !m_root->IsActive())
        return;
    // An event that was left, by its exit or with its stage, updates no more: what it worked goes with it.
    if (_playing && FrameTime::FrameCount() - _lastUpdatedFrame > 3) {
        // Three frames without an update are tolerated; on the fourth the picture is hidden.
        _playing = false;
        m_root->SetActive(false);
        return;
    }
    // Once the event is over the picture heads for its full travel, whatever progress the player
    // still reports.
    const float target = _playing ? std::clamp(_player->Progress(), 0.0f, 1.0f) : 1.0f;
    // Closes a share of the gap each frame: at 1/60 second that is a fifth, so from 0 towards 1 it
    // shows 0.2, then 0.36. Frames longer than 1/12 second land on the target instead of
    // overshooting.
    _shown += (target - _shown) * std::min(1.0f, FrameTime::Delta(TimeKind::Real) * 12);
    _joltTime = std::min(_joltTime + FrameTime::Delta(TimeKind::Real), JoltSeconds);
    Apply();
}

void QteShowReaction::Apply() {
    if (m_bar)
        m_bar->FillAmount = _shown;
    if (!m_worked)
        return;
    m_worked->SetLocalPosition(_restPosition + Vec3(m_travel * _shown, 0));
    m_worked->SetLocalAngle(_restRotation + m_turn * _shown);
    // Half a sine wave over the jolt: scale 1 at the start, 1.1 after 0.1 seconds, and 1 again at
    // 0.2, where the time stops.
    const float jolt = 1 + std::sin(_joltTime / JoltSeconds * 3.14159265f) * 0.1f;
    m_worked->SetLocalScale(Vec3(jolt, jolt, 1));
}

Task<> QteShowReaction::PayOff() {
    // Keeps Update from hiding the root for lack of updates while the payoff shows.
    _playing = false;
    if (m_payoff) {
        m_payoff->SetActive(true);
        if (const Handle<Animation> animation = m_payoff->GetComponent<Animation>())
            animation->Play();
    }
    co_await Delay(m_payoffSeconds, DestroyToken(), TimeKind::Real);
    // If the event was started again during the wait, the flag is set once more and the root stays
    // for the new run.
    if (!_playing && m_root)
        m_root->SetActive(false);
}

void BumpReaction::WhenEnabled() {
    // The graph lives only while the component is enabled. The template's settings are copied
    // here, so later changes to the template count from the next enabling.
    _graph = Make<PlayableGraph>("Bump");
    _bumpPlayable = Make<Vantrel::CameraGuy::BumpBehaviour>();
    _bumpPlayable->m_bumpTime = m_template->m_bumpTime;
    _bumpPlayable->m_bumpVector = m_template->m_bumpVector;
    _bumpPlayable->m_bumpRotation = m_template->m_bumpRotation;
    _bumpPlayable->framer = m_framer;
    _bumpPlayable->Duration = BumpSeconds;
    // Stays paused until the first signal, and Update advances nothing before that.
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
        // Pausing makes Update return early again and lets the next signal take the starting
        // branch in OnSignal.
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
    // Rewinding is all a running bump needs. One at rest must also be set playing, and is
    // evaluated at time 0 so that it takes hold without waiting for the next Update.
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
        // The player may still signal after this component is gone, so the handle is checked
        // first.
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
    // A character without a rail mesh ends in the same error as a destination that the mesh does
    // not know.
    auto* vertex = mesh ? mesh->FindVertex(m_destination) : nullptr;
    if (!vertex) {
        LogSetupError("invalid destination");
        return;
    }
    // A character with no current pose idles in its default one.
    Components::Character::SetIdleBehaviour(
        *m_character, m_character->CurrentPose ? m_character->CurrentPose->m_name : m_character->m_defaultPose, vertex,
        Components::Character::Facing::Any, 0);
}

void WarpCharacterReaction::LogSetupError(std::string_view reason) const {
    Log::Story::Error("{0} ({1}) WarpCharacterReaction is not set up properly: {2}.", GetNode().Name(),
                      "WarpCharacterReaction", std::string(reason));
}

}
