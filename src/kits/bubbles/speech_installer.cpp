/*
 * Registers factories that build the speech system on the bubble factory and the cutscene listener
 * on the speech system, taking each dependency from the same container.
 */
#include "kits/bubbles/speech_installer.h"

#include "kits/bubbles/speech_timeline.h"
#include "kits/bubbles/speech_view.h"

namespace Pelagrin::Game::Components::Bubbles {

void SpeechInstaller::Install(Container& container) {
    container.BindFactory<BubbleViewFactory>([] { return Make<BubbleViewFactory>(); }).As<IBubbleViewFactory>();
    container
        .BindFactory<SpeechSystem>([&container] {
            // The container is captured by reference and must outlive this factory. Localization
            // is fetched with TryResolve because the system can be built without it.
            return Make<SpeechSystem>(container.Resolve<IBubbleViewFactory>(),
                                      container.TryResolve<Core::Services::ILocalization>(),
                                      container.Resolve<Core::SoundSystem::ISoundService>());
        })
        .As<ISpeechSystem, SpeechSystem>();
    container.BindFactory<Cutscene::SpeechListener>([&container] {
        return Make<Cutscene::SpeechListener>(container.Resolve<ISpeechSystem>(),
                                              container.TryResolve<Core::FSM::IStateMachine>());
    });
}

}
