#pragma once

#include "core/fsm/states.h"
#include "engine/scene/component.h"
#include "engine/timeline/notification.h"
#include "engine/timeline/playable_asset.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_track.h"
#include "engine/timeline/track_mixer.h"
#include "kits/bubbles/speech.h"

namespace Pelagrin {
class PlayableDirector;
}

namespace Pelagrin::Game::Components::Bubbles::Cutscene {

/// What the end of a speech clip does: hold the cutscene until the bubble is closed, or close the bubble.
ENUM(ExitBehaviour, PauseTimeline = 0, HaltSpeech = 1);

class ISpeechClip : public virtual Object {
public:
    virtual Bubbles::Speech Speech() const = 0;
    virtual ExitBehaviour OnClipEnd() const = 0;
};

/// One playable a clip: the line it says, and the id under which its bubble is registered.
class BubblePlayable final : public Playable {
public:
    Bubbles::Speech speech;
    ExitBehaviour exitBehaviour = ExitBehaviour::PauseTimeline;

    const std::string& LineId() const { return speech.lineId; }
    /// A random id made on first read, the same for the playable's life.
    const std::string& BubbleId();
    void SetBubbleId(std::string id) { _bubbleId = std::move(id); }

private:
    std::string _bubbleId;
};

/// A spoken line: its text is the strings' text for `m_lineId`.
class SpeechClip final : public PlayableAsset, public ISpeechClip {
public:
    bool _isVisible = true;
    bool _isInteractable = true;
    std::string m_lineId;
    AudioClip m_audioClip;
    std::string m_devText;
    float m_speed = 1;
    bool m_instantText = false;
    ExitBehaviour m_onClipEnd = ExitBehaviour::PauseTimeline;

    const std::string& LineId() const { return m_lineId; }
    void SetLineId(std::string id) { m_lineId = std::move(id); }
    const std::string& DevText() const { return m_devText; }
    void SetDevText(std::string text) { m_devText = std::move(text); }

    Bubbles::Speech Speech() const override;
    ExitBehaviour OnClipEnd() const override { return m_onClipEnd; }
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    ClipCaps Caps() const override { return ClipCaps::None; }

    FIELDS(_isVisible, _isInteractable, m_lineId, m_audioClip, m_devText, m_speed, m_instantText, m_onClipEnd);
};

/// A picture in a bubble; its line id is the clip's name.
class SpeechImageClip final : public PlayableAsset, public ISpeechClip {
public:
    Pelagrin::Sprite m_sprite;
    float m_speed = 1;
    ExitBehaviour m_onClipEnd = ExitBehaviour::PauseTimeline;
    /// Given by the clip when the graph is built.
    std::string Name;

    Bubbles::Speech Speech() const override;
    ExitBehaviour OnClipEnd() const override { return m_onClipEnd; }
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    ClipCaps Caps() const override { return ClipCaps::None; }

    FIELDS(m_sprite, m_speed, m_onClipEnd);
};

class SpeechNotification : public INotification {
public:
    std::string LineId;
    std::string BubbleId;
    /// The cutscene that the line belongs to.
    Handle<PlayableDirector> Director;

    std::string NotificationId() const override { return "SpeechNotification"; }
};

class ShowSpeechNotification final : public SpeechNotification {
public:
    Bubbles::Speech Speech;
};

class AwaitSpeechNotification final : public SpeechNotification {};
class HaltSpeechNotification final : public SpeechNotification {};

ENUM(BubbleAction, Skip = 0, Start = 1, End = 2);

/// The mixer of a speech track: it turns the clips' starts and ends into notifications. A clip that begins in the
/// frame in which a clip of any speech track ends with `PauseTimeline` starts in a later frame, after the pause.
class SpeechPlayable final : public TrackMixer {
public:
    SpeechPlayable(Ref<ISpeaker> speaker, Handle<PlayableDirector> director);

    std::vector<bool> bubbleStatuses;
    std::vector<BubbleAction> bubbleActions;

    /// Shared by every speech mixer, reset once a frame.
    static bool DelayNewBubbles;
    static uint64_t FrameId;

private:
    void PrepareFrame(const FrameData& frame) override;
    void ProcessFrame(const FrameData& frame) override;
    void OnGraphStop() override;
    void Push(const FrameData& frame, Ref<SpeechNotification> notification, BubblePlayable& bubble);

    Ref<ISpeaker> _speaker;
    Handle<PlayableDirector> _director;
};

/// Makes the mixer of a speech track whose lines the speaker says (none for bubbles without a speaker).
Ref<TrackMixer> MakeSpeechMixer(Ref<ISpeaker> speaker, PlayableDirector& director);

/// A track of lines bound to a node with a speaker.
class SpeechTrack final : public TimelineTrack {
public:
    Handle<Object> BindingFor(Node& node) const override;

protected:
    Ref<TrackMixer> CreateMixer(PlayableGraph& graph, PlayableDirector& director) override;
};

/// Answers the speech notifications of a cutscene with bubbles: it shows a line when its clip starts, and at its end
/// holds the cutscene until the bubble is closed, or closes it.
class SpeechListener final : public INotificationReceiver {
public:
    /// Without a state machine every cutscene counts as part of the story.
    SpeechListener(Ref<ISpeechSystem> system, Ref<Core::FSM::IStateMachine> stateMachine);

    void OnNotify(Playable& origin, INotification& notification, Object* context) override;
    void OnNotification(SpeechNotification& notification);

private:
    Task<> ShowSpeech(Bubbles::Speech speech, std::string bubbleId);
    Task<> AwaitSpeech(Ref<ISpeechBubble> bubble, Handle<PlayableDirector> director);
    void HaltSpeech(const SpeechNotification& notification);
    void Skip(const std::vector<Ref<ISpeechBubble>>& bubbles, const std::vector<Ref<ISpeechVoice>>& voices);
    Task<> AwaitBubbleClosure(Ref<ISpeechBubble> bubble);

    Ref<ISpeechSystem> _system;
    Ref<Core::FSM::IStateMachine> _stateMachine;
    bool _skipHooked = false;
};

/// The spoken lines of a timeline that would show an empty bubble: no line id, or a line that the strings lack. Each
/// names its track, its clip and its time.
std::vector<std::string> FindSpeechWithoutText(const Timeline& timeline,
                                               const std::function<bool(const std::string&)>& hasString);

/// On a cutscene's node: lets the local container's speech listener hear the cutscene's speech tracks.
class CutsceneSpeech final : public Component, public INotificationReceiver {
public:
    void OnNotify(Playable& origin, INotification& notification, Object* context) override;

private:
    InjectOptional<SpeechListener> _listener;
};

}
