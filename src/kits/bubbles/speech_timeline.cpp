/*
 * Turns the clips of speech tracks into bubbles. In each frame the mixer's PrepareFrame compares
 * the clips under the playhead with those already started, and ProcessFrame then sends a
 * notification for each start or end. A CutsceneSpeech on the director's node receives these and
 * hands them to SpeechListener, which calls the speech system. Line id and bubble id travel with
 * each notification, so the end of a clip finds the bubble that its start opened. The mixers share
 * DelayNewBubbles: a pause on one track holds back starts on another only if both were prepared
 * before either is processed.
 */
#include "kits/bubbles/speech_timeline.h"

#include "core/logging/log.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/playable_output.h"
#include "kits/bubbles/speech_view.h"
#include <random>

namespace Pelagrin::Game::Components::Bubbles::Cutscene {

bool SpeechPlayable::DelayNewBubbles = false;
// Starts at a value that no early frame count equals, so the first PrepareFrame takes its frame
// for a new one.
uint64_t SpeechPlayable::FrameId = std::numeric_limits<uint64_t>::max();

namespace {

// Builds 32 random hex digits with hyphens before digits 8, 12, 16 and 20, in the layout of a
// random (version 4) UUID, 36 characters in all.
std::string NewBubbleId() {
    static std::mt19937_64 generator{std::random_device{}()};
    const char* digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        int digit = static_cast<int>(generator() % 16);
        // Digit 12 is the UUID version and is fixed at 4; digit 16 carries the variant and must be
        // one of 8, 9, a or b. A draw of 14 there gives 8 + 14 % 4 = 10, written as "a".
        if (i == 12)
            digit = 4;
        else if (i == 16)
            digit = 8 + digit % 4;
        id += digits[digit];
    }
    return id;
}

}

const std::string& BubblePlayable::BubbleId() {
    if (_bubbleId.empty())
        _bubbleId = NewBubbleId();
    return _bubbleId;
}

Speech SpeechClip::Speech() const {
    // The speaker stays null here because the asset doesn't know it; the mixer puts in the speaker
    // bound to the track when the clip starts.
    return {.IsInteractable = _isInteractable,
            .IsVisible = _isVisible,
            .lineId = m_lineId,
            .audioClip = m_audioClip,
            .image = {},
            .devText = m_devText,
            .speaker = nullptr,
            .speed = m_speed,
            .instantText = m_instantText};
}

namespace {

Ref<Playable> MakeBubblePlayable(const ISpeechClip& asset) {
    auto playable = Make<BubblePlayable>();
    // The speech is taken as a value when the graph is built, so later edits to the clip asset
    // don't reach a playable that already exists.
    playable->speech = asset.Speech();
    playable->exitBehaviour = asset.OnClipEnd();
    return playable;
}

}

Ref<Playable> SpeechClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip& clip) {
    if (m_lineId.empty()) {
        Log::Story::Error("The speech clip \"{0}\" has no line", clip.Name);
        return nullptr;
    }
    return MakeBubblePlayable(*this);
}

Speech SpeechImageClip::Speech() const {
    return {.lineId = Name, .image = m_sprite, .speed = m_speed};
}

Ref<Playable> SpeechImageClip::CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip& clip) {
    // The name must be set before the playable is made, since Speech() reads it as the line id.
    Name = clip.Name;
    return MakeBubblePlayable(*this);
}

SpeechPlayable::SpeechPlayable(Ref<ISpeaker> speaker, Handle<PlayableDirector> director)
    : _speaker(std::move(speaker)), _director(std::move(director)) {}

// Only decides what each clip should do; the statuses change later, in ProcessFrame. The first
// mixer prepared in a frame clears the shared delay, and the others see the same frame number and
// leave it, so a delay set by one track holds for those after it.
void SpeechPlayable::PrepareFrame(const FrameData&) {
    const auto frame = static_cast<uint64_t>(FrameTime::FrameCount());
    if (frame != FrameId) {
        FrameId = frame;
        DelayNewBubbles = false;
    }
    const size_t count = Inputs().size();
    // Growing the lists resets every entry, not just the new ones. They don't shrink when inputs
    // go away, which is why ProcessFrame checks its index against both sizes.
    if (bubbleStatuses.size() < count) {
        bubbleStatuses.assign(count, false);
        bubbleActions.assign(count, BubbleAction::Skip);
    }
    for (size_t i = 0; i < count; ++i) {
        // A clip under the playhead with zero weight counts as outside: it doesn't start, and if
        // it was started it ends.
        const bool inside = IsClipActive(i) && ClipInput(i).Weight > 0;
        if (bubbleStatuses[i])
            bubbleActions[i] = inside ? BubbleAction::Skip : BubbleAction::End;
        else
            bubbleActions[i] = inside ? BubbleAction::Start : BubbleAction::Skip;
        const auto* bubble = dynamic_cast<const BubblePlayable*>(&ClipInput(i));
        if (bubbleActions[i] == BubbleAction::End && bubble && bubble->exitBehaviour == ExitBehaviour::PauseTimeline)
            DelayNewBubbles = true;
    }
}

void SpeechPlayable::Push(const FrameData& frame, Ref<SpeechNotification> notification, BubblePlayable& bubble) {
    notification->LineId = bubble.LineId();
    notification->BubbleId = bubble.BubbleId();
    notification->Director = _director;
    if (!frame.Output)
        return;
    // The receiver is looked up at each push on the director's own node. Without a CutsceneSpeech
    // there, the notification still goes to the output.
    if (_director)
        if (const Handle<CutsceneSpeech> speech = _director->GetComponent<CutsceneSpeech>())
            frame.Output->AddReceiver(Handle<INotificationReceiver>(speech.Get()));
    frame.Output->PushNotification(*this, std::move(notification));
}

void SpeechPlayable::ProcessFrame(const FrameData& frame) {
    for (size_t i = 0; i < Inputs().size() && i < bubbleActions.size(); ++i) {
        auto* bubble = dynamic_cast<BubblePlayable*>(&ClipInput(i));
        if (!bubble)
            continue;
        switch (bubbleActions[i]) {
        case BubbleAction::End: {
            Ref<SpeechNotification> exit;
            switch (bubble->exitBehaviour) {
            case ExitBehaviour::PauseTimeline:
                exit = Make<AwaitSpeechNotification>();
                break;
            case ExitBehaviour::HaltSpeech:
                exit = Make<HaltSpeechNotification>();
                break;
            default:
                throw std::out_of_range("exitBehaviour");
            }
            Push(frame, exit, *bubble);
            bubbleStatuses[i] = false;
            break;
        }
        case BubbleAction::Start:
            // The status stays false, so the next PrepareFrame gives Start again if the playhead
            // is still inside the clip. The line is put off, not dropped.
            if (DelayNewBubbles)
                break;
            // Outside playback nothing is shown, yet the clip is still marked as started. Playback
            // that begins inside it therefore doesn't show the line, while leaving it still sends
            // the exit notification.
            if (frame.IsPlayback()) {
                auto show = Make<ShowSpeechNotification>();
                show->Speech = bubble->speech;
                // A speaker set on the speech itself wins over the one bound to the track.
                if (!show->Speech.speaker)
                    show->Speech.speaker = _speaker;
                Push(frame, show, *bubble);
            }
            bubbleStatuses[i] = true;
            break;
        case BubbleAction::Skip:
            break;
        }
    }
}

// Forgets which clips were started, so that the next run shows their lines again. No exit
// notifications are sent, so bubbles still open are not closed from here.
void SpeechPlayable::OnGraphStop() {
    std::fill(bubbleStatuses.begin(), bubbleStatuses.end(), false);
}

Ref<TrackMixer> MakeSpeechMixer(Ref<ISpeaker> speaker, PlayableDirector& director) {
    return Make<SpeechPlayable>(std::move(speaker), Handle<PlayableDirector>(&director));
}

Handle<Object> SpeechTrack::BindingFor(Node& node) const {
    if (const Handle<SpeakerComponent> speaker = node.GetComponent<SpeakerComponent>())
        return Handle<Object>(speaker.Get());
    return nullptr;
}

Ref<TrackMixer> SpeechTrack::CreateMixer(PlayableGraph&, PlayableDirector& director) {
    const Handle<SpeakerComponent> speaker = director.GetBinding(*this).As<SpeakerComponent>();
    return MakeSpeechMixer(speaker ? Ref<ISpeaker>(speaker.Get()) : nullptr, director);
}

SpeechListener::SpeechListener(Ref<ISpeechSystem> system, Ref<Core::FSM::IStateMachine> stateMachine)
    : _system(std::move(system)), _stateMachine(std::move(stateMachine)) {}

void SpeechListener::OnNotify(Playable&, INotification& notification, Object*) {
    if (auto* speech = dynamic_cast<SpeechNotification*>(&notification))
        OnNotification(*speech);
}

void SpeechListener::OnNotification(SpeechNotification& notification) {
    if (auto* show = dynamic_cast<ShowSpeechNotification*>(&notification)) {
        // Only showing depends on the story state. Await and halt pass in any state, and do
        // nothing when the system finds no bubble for the line, so a line that was held back here
        // doesn't pause the cutscene.
        if (_stateMachine && !_stateMachine->IsCurrentStateStory())
            return;
        ShowSpeech(show->Speech, show->BubbleId);
    } else if (dynamic_cast<AwaitSpeechNotification*>(&notification)) {
        const Ref<ISpeechBubble> bubble = _system->GetBubbleByLine(notification.LineId, notification.BubbleId);
        if (bubble && bubble->Status() != BubbleStatus::Done)
            AwaitSpeech(bubble, notification.Director);
    } else if (dynamic_cast<HaltSpeechNotification*>(&notification)) {
        HaltSpeech(notification);
    }
}

// Speech and id are taken by value because the coroutine can go on after the notification that
// carried them is gone.
Task<> SpeechListener::ShowSpeech(Bubbles::Speech speech, std::string bubbleId) {
    if (speech.lineId.empty()) {
        Log::Story::Error("A speech clip without a line was skipped");
        co_return;
    }
    if (!_system->AutomaticSkipping()) {
        _system->Say(std::move(speech), std::move(bubbleId), {});
        // The handler is hooked once, at the first line said without automatic skipping. It calls
        // the handler it replaces first, and hooking again would make the listener call itself
        // through that chain. It captures this, so the listener must live as long as the system
        // can call it.
        if (!std::exchange(_skipHooked, true)) {
            SkipHandler previous = _system->SkipRequested();
            _system->SetSkipRequested([this, previous](const std::vector<Ref<ISpeechBubble>>& bubbles,
                                                       const std::vector<Ref<ISpeechVoice>>& voices) {
                if (previous)
                    previous(bubbles, voices);
                Skip(bubbles, voices);
            });
        }
        co_return;
    }
    // With automatic skipping the bubble is closed as soon as it reaches Waiting, without a tap.
    const Ref<ISpeechBubble> bubble = co_await _system->Say(std::move(speech), std::move(bubbleId), {});
    co_await AwaitBubbleClosure(bubble);
}

Task<> SpeechListener::AwaitSpeech(Ref<ISpeechBubble> bubble, Handle<PlayableDirector> director) {
    if (director)
        director->Pause();
    co_await bubble->WaitUntil(BubbleStatus::Done);
    // The director is tested again because it may have gone during the wait. It is resumed only if
    // still paused, so a cutscene that was stopped or resumed meanwhile is left as it is.
    if (director && director->State() == PlayState::Paused)
        director->Resume();
}

void SpeechListener::HaltSpeech(const SpeechNotification& notification) {
    if (const Ref<ISpeechBubble> bubble = _system->GetBubbleByLine(notification.LineId, notification.BubbleId))
        bubble->Halt();
}

void SpeechListener::Skip(const std::vector<Ref<ISpeechBubble>>& bubbles,
                          const std::vector<Ref<ISpeechVoice>>& voices) {
    // These tasks aren't awaited one after another, so one slow bubble doesn't hold up the others
    // or the stopping of the voices.
    for (const Ref<ISpeechBubble>& bubble : bubbles)
        AwaitBubbleClosure(bubble);
    for (const Ref<ISpeechVoice>& voice : voices)
        voice->ForceStop();
}

Task<> SpeechListener::AwaitBubbleClosure(Ref<ISpeechBubble> bubble) {
    co_await bubble->WaitUntil(BubbleStatus::Waiting);
    bubble->Halt();
}

namespace {

// Walks a track and then its sub-tracks, depth first. Clips of other kinds, pictures among them,
// fail the cast and are passed over. The time is printed with six decimals, so a clip at 1.5 is
// reported at 1.500000 s.
void FindSpeechWithoutText(const TimelineTrack& track, const std::function<bool(const std::string&)>& hasString,
                           std::vector<std::string>& found) {
    for (const TimelineClip& clip : track.Clips) {
        const auto* speech = dynamic_cast<const SpeechClip*>(clip.Asset.Get());
        if (!speech || (!speech->m_lineId.empty() && hasString(speech->m_lineId)))
            continue;
        found.push_back("the speech clip \"" + clip.Name + "\" at " + std::to_string(clip.Start) +
                        " s on the track \"" + track.Name + "\" " +
                        (speech->m_lineId.empty() ? std::string("has no line")
                                                  : "says \"" + speech->m_lineId + "\", which the strings lack"));
    }
    for (const Ref<TimelineTrack>& sub : track.SubTracks)
        FindSpeechWithoutText(*sub, hasString, found);
}

}

std::vector<std::string> FindSpeechWithoutText(const Timeline& timeline,
                                               const std::function<bool(const std::string&)>& hasString) {
    std::vector<std::string> found;
    for (const Ref<TimelineTrack>& track : timeline.Tracks)
        FindSpeechWithoutText(*track, hasString, found);
    return found;
}

void CutsceneSpeech::OnNotify(Playable& origin, INotification& notification, Object* context) {
    // The listener is optional: without one the notifications end here, and the cutscene plays on
    // with neither bubbles nor pauses.
    if (SpeechListener* listener = _listener.Get())
        listener->OnNotify(origin, notification, context);
}

REGISTER_TYPE(SpeechClip);
REGISTER_TYPE(SpeechImageClip);
REGISTER_TYPE(SpeechTrack);
REGISTER_TYPE(CutsceneSpeech);

}
