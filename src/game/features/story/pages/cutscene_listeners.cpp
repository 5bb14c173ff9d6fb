#include "game/features/story/pages/cutscene_listeners.h"
#include "runtime/format.h"

#include "core/extensions/container_extensions.h"
#include "game/features/story/pages/cinematic_gameplay.h"
#include "game/features/story/pages/qte_page.h"
#include "game/features/story/pages/reading_pause.h"
#include "game/features/story/pages/story_control_panel.h"
#include "game/features/story/pages/story_pages.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_view_factory.h"
#include "runtime/type_registry.h"

#include <stdexcept>

namespace Pelagrin::Game::Features::Story {

using namespace Vantrel::Storyteller;
using namespace Vantrel::Storyteller::Cutscene;

REGISTER_TYPE(VibroMarker);
REGISTER_TYPE(SkipEndMarker);

void VibroListener::OnNotification(VibroMarker& vibro, ICutscene&, Object*) {
    switch (vibro.Type()) {
    case VibroMarker::VibrationType::Light:
        _vibrator->VibrateLight();
        return;
    case VibroMarker::VibrationType::Medium:
        _vibrator->VibrateMedium();
        return;
    }
    throw std::out_of_range("VibrationType");
}

void SpeechCutsceneListener::OnNotification(Components::Bubbles::Cutscene::SpeechNotification& notification,
                                            ICutscene& cutscene, Object*) {
    if (!notification.Director)
        notification.Director = cutscene.Director();
    _listener->OnNotification(notification);
}

namespace {

/// Registers each page type's player with the page engine once the local container starts.
class StoryPagesRule final : public IInitializable {
public:
    void Initialize() override {
        const Ref<StoryGameplay> gameplay = _container->Resolve<StoryGameplay>();
        const Ref<Vantrel::TellAgain::IRestoreService> restore =
            _container->TryResolve<Vantrel::TellAgain::IRestoreService>();
        const Ref<CutsceneListeners> listeners = _container->Resolve<CutsceneListeners>();
        gameplay->AddPageGameplay<QTEPageData>(_container->Resolve<QTEGameplay>());
        gameplay->AddPageGameplay<TitlePageData>(_container->Resolve<TitlePageGameplay>());
        gameplay->AddPageGameplay<CutscenePageData>(Make<CutsceneGameplay>(listeners));
        gameplay->AddPageGameplay<AddressableCutsceneData>(Make<AddressableCutsceneGameplay>(listeners, restore));
        gameplay->AddPageGameplay<CheckpointPageData>(Make<CheckpointGameplay>(restore));
    }

private:
    Inject<Container> _container;
};

}

Ref<IStoryViewFactory> StoryViews::Get() const {
    Ref<IStoryViewFactory> factory = _container ? _container->TryResolve<IStoryViewFactory>() : nullptr;
    if (!factory)
        throw std::runtime_error("Nothing makes the story's views");
    return factory;
}

void StoryPagesInstaller::Install(Container& container) {
    container.BindFactory<StoryViews>([&container] { return Make<StoryViews>(Handle<Container>(&container)); });
    container.Bind<StoryGameplay>().As<IStoryGameplay, StoryGameplay>();
    container.BindFactory<CutsceneListeners>([&container] {
        const Ref<CutsceneListeners> listeners = Make<CutsceneListeners>();
        listeners->Items.push_back(Make<SkipListener>());
        if (const auto vibrate = container.TryResolve<Core::Vibration::IVibrate>())
            listeners->Items.push_back(Make<VibroListener>(vibrate));
        listeners->Items.push_back(Make<PauseListener>(container.Resolve<StoryViews>()));
        // The pages' cutscenes are the story's by their nature: their lines show whatever state the game is in.
        if (const auto speech = container.TryResolve<Components::Bubbles::ISpeechSystem>())
            listeners->Items.push_back(
                Make<SpeechCutsceneListener>(Make<Components::Bubbles::Cutscene::SpeechListener>(speech, nullptr)));
        return listeners;
    });
    container.BindFactory<QTEGameplay>([&container] {
        return Make<QTEGameplay>(container.Resolve<Vantrel::Qte::IQteFactory>(), container.Resolve<StoryViews>(),
                                 container.TryResolve<IStoryHelperService>());
    });
    container.BindFactory<TitlePageGameplay>(
        [&container] { return Make<TitlePageGameplay>(container.Resolve<StoryViews>()); });
    container.Bind<StoryPagesRule>().Eager();
    container.Bind<StoryControlService>().As<IStoryControlService, StoryControlService, IInitializable>().Eager();
    container.Bind<StoryControlPanelRule>().Eager();
    container.Bind<StoryControlPanelFlow>();
    Vantrel::Qte::QteInstaller::Install(container);
}

}
