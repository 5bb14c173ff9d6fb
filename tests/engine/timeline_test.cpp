/*
 * Plays timelines written as JSON and checks what their clips, markers and bound nodes hear, and
 * in what order. Clip assets create playables, which write to a shared journal, as does the reader
 * on the bound node when a marker or a playable notifies it. A test builds a node tree with a
 * director, plays it, runs frames of a quarter second and compares the journal. Quarter seconds
 * are exact in binary, so times can be compared for equality.
 */
#include "engine/engine.h"
#include "engine/timeline/control_track.h"
#include "runtime/diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pelagrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Global because the playables and readers are created from JSON and get no pointer to the
// fixture. The fixture empties it after each test.
std::vector<std::string> journal;

std::string_view CauseName(PauseCause cause) {
    switch (cause) {
    case PauseCause::ClipEnded:
        return "ended";
    case PauseCause::GraphPaused:
        return "paused";
    case PauseCause::GraphStopped:
        return "stopped";
    }
    return "";
}

/// Writes what its playable hears, prefixed with its tag.
class TraceClip : public PlayableAsset {
public:
    std::string Tag;
    bool Steps = false;

    class Trace : public Playable {
    public:
        std::string Tag;
        bool Steps = false;

        void OnPlay(const FrameData& frame) override {
            journal.push_back(fmt::format("{} play{}", Tag, frame.Jumped ? " jump" : ""));
        }
        void OnPause(const FrameData& frame) override {
            journal.push_back(fmt::format("{} {}", Tag, CauseName(frame.Cause)));
        }
        void PrepareFrame(const FrameData&) override {
            if (Steps)
                journal.push_back(Tag + " prepare");
        }
        void ProcessFrame(const FrameData& frame) override {
            if (Steps)
                journal.push_back(fmt::format("{} process {:.2f}{}", Tag, Time, frame.IsPlayback() ? "" : " shown"));
        }
    };

    // The values are copied into the playable, so it does not need its asset afterwards. With
    // Steps off, the journal holds just plays and pauses.
    Ref<Playable> CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) override {
        const Ref<Trace> trace = Make<Trace>();
        trace->Tag = Tag;
        trace->Steps = Steps;
        return trace;
    }

    FIELDS(Tag, Steps);
};
REGISTER_TYPE(TraceClip);

class NoteMarker : public TimelineMarker {
public:
    std::string Note;
    FIELDS_AFTER(TimelineMarker, Note);
};
REGISTER_TYPE(NoteMarker);

/// On a bound node: writes the notes, and obeys those that say "stop" or "pause".
class NoteReader : public Component, public INotificationReceiver {
public:
    Handle<PlayableDirector> Director;

    // The note is written before it is obeyed, so it precedes the pauses that Stop or Pause cause.
    // The cast throws for a notification that is not a NoteMarker.
    void OnNotify(Playable&, INotification& notification, Object*) override {
        const auto& note = dynamic_cast<NoteMarker&>(notification);
        journal.push_back(note.Note);
        if (note.Note == "stop")
            Director->Stop();
        if (note.Note == "pause")
            Director->Pause();
    }
};
REGISTER_TYPE(NoteReader);

/// Follows an exposed reference.
class FollowClip : public PlayableAsset {
public:
    ExposedReference<Node> Target;

    class Follow : public Playable {
    public:
        Handle<Node> Target;
        void ProcessFrame(const FrameData&) override { journal.push_back(Target ? Target->Name() : "nobody"); }
    };

    // The reference is resolved once, when the playable is created. A director given a new value
    // has to rebuild its graph before the clip follows it.
    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector&, const TimelineClip&) override {
        const Ref<Follow> follow = Make<Follow>();
        follow->Target = Target.Resolve(graph.Resolver.Get());
        return follow;
    }

    FIELDS(Target);
};
REGISTER_TYPE(FollowClip);

/// Pushes a note through its output at every frame it processes, as a track of lines to say would.
class SayClip : public PlayableAsset {
public:
    class Say : public Playable {
        void ProcessFrame(const FrameData& frame) override {
            const Ref<NoteMarker> note = Make<NoteMarker>();
            note->Note = frame.Jumped ? "jumped" : "stop";
            frame.Output->PushNotification(*this, note);
            journal.emplace_back("pushed");
        }
    };

    Ref<Playable> CreatePlayable(PlayableGraph&, PlayableDirector&, const TimelineClip&) override {
        return Make<Say>();
    }
};
REGISTER_TYPE(SayClip);

class TimelineTest : public testing::Test {
protected:
    // The shutdown comes first so that errors it logs are checked as well, and so that whatever it
    // makes playables write is gone before the next test.
    ~TimelineTest() override {
        Engine::Shutdown();
        EXPECT_THAT(_errors.Errors(), IsEmpty());
        journal.clear();
    }

    // Both arguments are pasted into the JSON as they are, so extra has to begin with a comma. The
    // reader's director is set afterwards, since it exists only once the template is instantiated.
    Handle<PlayableDirector> Build(std::string_view timeline, std::string_view extra = "") {
        _root = Template::Parse(fmt::format(R"({{"PlayableDirector": {{"Timeline": {}{}}}, "children": [
            {{"name": "Actor", "NoteReader": {{}}}}, {{"name": "Other"}}]}})",
                                            timeline, extra))
                    .Instantiate();
        const Handle<PlayableDirector> director = _root->GetComponent<PlayableDirector>();
        _root->Find("Actor")->GetComponent<NoteReader>()->Director = director;
        return director;
    }
    static void Run(float seconds) {
        for (int frame = 0; frame < RoundToInt(seconds * 4); ++frame)
            Engine::RunFrame(0.25f);
    }

    Diagnostics::ErrorRecorder _errors;
    Handle<Node> _root;
};

TEST_F(TimelineTest, EveryPrepareComesBeforeAnyProcessAndTheClipTimeHonoursClipInAndSpeed) {
    const auto director = Build(R"({"length": 1, "tracks": [
        {"bind": "Actor", "clips": [{"duration": 1, "clipIn": 2, "speed": 2,
                                     "asset": {"$type": "TraceClip", "tag": "a", "steps": true}}]},
        {"bind": "Other", "clips": [{"duration": 1, "asset": {"$type": "TraceClip", "tag": "b", "steps": true}}]}]})");
    director->Play();
    // Drops what Play itself caused, which leaves one frame. In it clip a is at 2 + 0.25 * 2 =
    // 2.5, and b, with no offset or speed, at 0.25.
    journal.clear();
    Run(0.25f);
    EXPECT_THAT(journal, ElementsAre("a prepare", "b prepare", "a process 2.50", "b process 0.25"));
}

TEST_F(TimelineTest, APauseSaysWhetherTheClipEndedOrTheGraphPausedOrStopped) {
    const auto director = Build(R"({"length": 2, "tracks": [{"bind": "Actor", "clips": [
        {"start": 0, "duration": 0.5, "asset": {"$type": "TraceClip", "tag": "first"}},
        {"start": 0.75, "duration": 2, "asset": {"$type": "TraceClip", "tag": "second"}}]}]})");
    director->Play();
    Run(1);
    director->Pause();
    director->Resume();
    director->Stop();
    EXPECT_THAT(journal, ElementsAre("first play jump", "first ended", "second play", "second paused", "second play",
                                     "second stopped"));
}

// Evaluate at time 1 sends nothing, since it is not playback. Playing on from there catches up on
// "late" at 0.5 because it is retroactive, while "early" is passed over. The second Play starts
// again from 0, so "early" is heard at last, and "once" has had its one turn.
TEST_F(TimelineTest, MarkersFireInPlaybackOnlyAndRetroactiveOnesCatchUp) {
    const auto director = Build(R"({"length": 2, "tracks": [{"bind": "Actor", "markers": [
        {"$type": "NoteMarker", "time": 0.25, "note": "early"},
        {"$type": "NoteMarker", "time": 0.5, "note": "late", "retroactive": true},
        {"$type": "NoteMarker", "time": 1.5, "note": "once", "emitOnce": true}]}]})");
    director->SetTime(1);
    director->Evaluate();
    EXPECT_THAT(journal, IsEmpty());

    director->Play();
    Run(1.5f);
    EXPECT_THAT(journal, ElementsAre("late", "once"));
    journal.clear();

    director->Play();
    Run(2.5f);
    EXPECT_THAT(journal, ElementsAre("early", "late"));
}

// The pause takes hold in the frame of its marker, so the time stays at 0.5 although frames go on.
// Resuming does not send the marker at 0.5 again. The stop likewise leaves the time at 1.
TEST_F(TimelineTest, AListenerMayPauseOrStopTheGraphInsideItsOwnNotification) {
    const auto director = Build(R"({"length": 2, "tracks": [
        {"bind": "Actor", "markers": [{"$type": "NoteMarker", "time": 0.5, "note": "pause"},
                                      {"$type": "NoteMarker", "time": 1, "note": "stop"}],
         "clips": [{"duration": 2, "asset": {"$type": "TraceClip", "tag": "clip"}}]}]})");
    director->Play();
    Run(1);
    EXPECT_EQ(director->State(), PlayState::Paused);
    EXPECT_EQ(director->Time(), 0.5f);
    director->Resume();
    Run(1);
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_EQ(director->Time(), 1);
    EXPECT_THAT(journal, ElementsAre("clip play jump", "pause", "clip paused", "clip play", "stop", "clip stopped"));
}

// "pushed" is written after PushNotification returns and yet stands before "stop", so the note
// waits for the frame to finish. The SayClip begins through playback at 0.5, not by a jump, and so
// says "stop".
TEST_F(TimelineTest, WhatAPlayablePushesIsHeardAfterTheFrameAndMayStopTheGraph) {
    const auto director = Build(R"({"length": 2, "tracks": [
        {"bind": "Actor", "clips": [{"start": 0.5, "duration": 1, "asset": {"$type": "SayClip"}},
                                    {"duration": 2, "asset": {"$type": "TraceClip", "tag": "other"}}]}]})");
    director->Play();
    Run(1);
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_THAT(journal, ElementsAre("other play jump", "pushed", "stop", "other stopped"));
}

TEST_F(TimelineTest, SubTracksShareTheirParentsBindingAndExposedReferencesResolvePerDirector) {
    const auto director = Build(R"({"length": 0.5, "tracks": [{"bind": "Actor", "subTracks": [
        {"markers": [{"$type": "NoteMarker", "time": 0.25, "note": "from the sub-track"}],
         "clips": [{"duration": 0.5, "asset": {"$type": "FollowClip", "target": "hero"}}]}]}]})",
                                R"(, "References": {"hero": "Other"})");
    EXPECT_EQ(director->GetTimeline()->OutputTracks().size(), 2);
    director->Play();
    Run(0.25f);
    director->SetReferenceValue("hero", Handle<Object>::Lasting(_root->Find("Actor").Get()));
    director->RebuildGraph();
    Run(0.5f);
    EXPECT_THAT(journal, ElementsAre("Other", "Other", "from the sub-track", "Other", "Actor"));
}

// The clip of the unbound track still plays; what is lost is the binding. Taking the error out of
// the recorder lets the fixture's check for no errors pass.
TEST_F(TimelineTest, ATrackThatBindsNothingIsLoggedAndTheRestPlaysOn) {
    const auto director = Build(R"({"length": 0.5, "tracks": [
        {"name": "lost", "bind": "Nobody", "clips": [{"duration": 0.5, "asset": {"$type": "TraceClip", "tag": "lost"}}]},
        {"bind": "Actor", "markers": [{"$type": "NoteMarker", "time": 0.25, "note": "heard"}]}]})");
    director->Play();
    Run(1);
    EXPECT_THAT(_errors.Take(), ElementsAre(HasSubstr("\"Nobody\", which is not there")));
    EXPECT_THAT(journal, ElementsAre("lost play jump", "heard", "lost stopped"));
}

// The handles do not keep a graph alive: a rebuild empties the first and destroying the director's
// node the second. The last frames show that the engine no longer updates either.
TEST_F(TimelineTest, AGraphThatOutlivesItsDirectorIsHeldSafely) {
    const auto director = Build(R"({"length": 1, "tracks": [{"bind": "Actor", "clips": [
        {"duration": 1, "asset": {"$type": "TraceClip", "tag": "clip"}}]}]})");
    director->Play();
    const Handle<PlayableGraph> graph = &director->Graph();
    director->RebuildGraph();
    EXPECT_FALSE(graph);
    const Handle<PlayableGraph> rebuilt = &director->Graph();
    _root->DestroyNow();
    EXPECT_FALSE(rebuilt);
    Run(1);
}

// The clip's start and clipIn set the inner time: at 1.5 it is 0.5 + (1.5 - 1) = 1. The clip ends
// after 1.5 s, which leaves the inner director stopped at 2. The "early" marker at 0.25 lies
// before clipIn and is never sent. The nested tree has no Actor, so the note is heard by the
// reader in the outer one.
TEST_F(TimelineTest, AControlClipPlaysANestedTimelineOnItsOwnTime) {
    const auto director = Build(R"({"length": 3, "tracks": [{"$type": "ControlTrack", "clips": [
        {"start": 1, "duration": 1.5, "clipIn": 0.5, "asset": {"$type": "ControlPlayableAsset", "source": "inner"}}]}]})");
    const Handle<Node> nested = Template::Parse(R"({"name": "Nested", "PlayableDirector": {"Timeline": {"length": 5,
        "tracks": [{"bind": "Actor", "markers": [{"$type": "NoteMarker", "time": 0.25, "note": "early"},
                                                 {"$type": "NoteMarker", "time": 1.5, "note": "inner"}]}]}}})")
                                    .Instantiate();
    const auto inner = nested->GetComponent<PlayableDirector>();
    director->SetReferenceValue("inner", Handle<Object>::Lasting(nested.Get()));
    director->Play();
    Run(1.5f);
    EXPECT_EQ(inner->State(), PlayState::Playing);
    EXPECT_FLOAT_EQ(inner->Time(), 1);
    Run(1.25f);
    EXPECT_EQ(inner->State(), PlayState::Stopped);
    EXPECT_FLOAT_EQ(inner->Time(), 2);
    EXPECT_THAT(journal, ElementsAre("inner"));
}

// The follower's time is derived from its parent's, (4 + 1) * 0.5 = 2.5, while the runner adds its
// own speed times the step, 2. Pausing the root stops its time at 5 and takes its inputs out of
// play.
TEST(PlayableGraphTest, NestedPlayablesFollowTheirParentsTimeOrRunOnAtTheirSpeed) {
    const Ref<PlayableGraph> graph = Make<PlayableGraph>("nested");
    const Ref<Playable> root = Make<Playable>();
    const Ref<Playable> follower = Make<Playable>();
    const Ref<Playable> runner = Make<Playable>();
    follower->FollowsParentTime = true;
    follower->Speed = 0.5f;
    runner->Speed = 2;
    root->AddInput(follower);
    root->AddInput(runner);
    graph->AddRoot(root);
    root->Time = 4;
    graph->Advance(1);
    EXPECT_FLOAT_EQ(follower->Time, 2.5f);
    EXPECT_FLOAT_EQ(runner->Time, 2);
    root->Pause();
    graph->Advance(1);
    EXPECT_FLOAT_EQ(root->Time, 5);
    EXPECT_FALSE(runner->IsTakingPart());
}

}
}
