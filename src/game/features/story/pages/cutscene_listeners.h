#pragma once

#include "core/vibration/vibrate.h"
#include "kits/bubbles/speech_timeline.h"
#include "kits/storyteller/pages/cutscene.h"

namespace Pelagrin::Game::Features::Story {

/// A vibration of the phone at a moment of a cutscene.
class VibroMarker final : public TimelineMarker {
public:
    NESTED_ENUM(VibrationType, Light = 0, Medium = 1);

    VibrationType m_type = VibrationType::Light;

    VibrationType Type() const { return m_type; }
    std::string NotificationId() const override { return "Vibro"; }
    NotificationFlags Flags() const override { return NotificationFlags::None; }

    FIELDS_AFTER(TimelineMarker, m_type);
};

/// A moment of a timeline that no listener answers: where the skip of an older build ended.
class SkipEndMarker final : public TimelineMarker {
public:
    std::string NotificationId() const override { return "SkipEnd"; }
};

class VibroListener final : public Vantrel::Storyteller::Cutscene::CutsceneListenerBase<VibroMarker> {
public:
    explicit VibroListener(Ref<Core::Vibration::IVibrate> vibrator) : _vibrator(std::move(vibrator)) {}

protected:
    void OnNotification(VibroMarker& vibro, Vantrel::Storyteller::Cutscene::ICutscene& cutscene,
                        Object* context) override;

private:
    Ref<Core::Vibration::IVibrate> _vibrator;
};

/// Hands the lines of a cutscene to the speech kit's listener, which shows them in bubbles.
class SpeechCutsceneListener final
    : public Vantrel::Storyteller::Cutscene::CutsceneListenerBase<Components::Bubbles::Cutscene::SpeechNotification> {
public:
    explicit SpeechCutsceneListener(Ref<Components::Bubbles::Cutscene::SpeechListener> listener)
        : _listener(std::move(listener)) {}

protected:
    void OnNotification(Components::Bubbles::Cutscene::SpeechNotification& notification,
                        Vantrel::Storyteller::Cutscene::ICutscene& cutscene, Object* context) override;

private:
    Ref<Components::Bubbles::Cutscene::SpeechListener> _listener;
};

/// Binds the page engine, its page players and the cutscenes' listeners in the local container.
struct StoryPagesInstaller {
    static void Install(Container& container);
};

}
