/*
 * Enters the installers of the core, kit and puzzle libraries into the game's phases. The macro
 * lines run during static initialization and only record a function; the binding happens when the
 * registry installs the phase.
 */
#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/pools/pool_installers.h"
#include "core/services/story_provider.h"
#include "core/solo/solo_thread.h"
#include "core/sound/sound_system_installer.h"
#include "core/vibration/vibration_controller.h"
#include "core/views/view_config.h"
#include "core/views/view_system.h"
#include "game/installers/installer_registry.h"
#include "kits/bubbles/speech_installer.h"
#include "kits/parallax/parallax_manager.h"
#include "kits/tell_again/restore_service.h"
#include "puzzle/entry_point/installers.h"

// The libraries beneath the game know nothing of its containers: the game installs each where it needs it.
namespace Pelagrin::Game::Installers {

using namespace Core;

namespace {

// The configuration is loaded when the Registries phase installs, not at registration.
struct ViewConfigInstaller {
    static void Install(Container& container) { InstallRegistry(container, ViewSystem::ViewConfig::Load()); }
};

// The registry passes a `Node&` to installers that accept one, while the puzzle's installer is
// given a pointer, so this converts between them.
struct MahjongLocalInstaller {
    static void Install(Container& container, Node& contextNode) {
        Mahjong::EntryPoint::MahjongLocalInstaller::Install(container, &contextNode);
    }
};

}

// Line order has no effect within a phase: these two bind by name, the pool system before the
// sound system.
REGISTER_INSTALLER(Foundation, PoolSystem::PoolSystemGlobalInstaller);
REGISTER_INSTALLER(Foundation, SoundSystem::SoundSystemInstaller);
REGISTER_SERVICE(GlobalServices, Vibration::VibrationController);
REGISTER_INSTALLER(Registries, ViewConfigInstaller);
REGISTER_INSTALLER(Subsystems, ViewSystem::ViewSystemInstaller);
REGISTER_INSTALLER(Subsystems, Services::StoryProviderInstaller);
REGISTER_INSTALLER(Subsystems, Mahjong::EntryPoint::MahjongGlobalInstaller);

REGISTER_INSTALLER(LocalFoundation, PoolSystem::PoolSystemLocalInstaller);
// Pooled objects are made in the local container once the pools know it.
REGISTER_INSTALLER(LocalFoundation, Effects::EffectInstaller, PoolSystemLocalInstaller);
REGISTER_INSTALLER(LocalFoundation, Effects::ResourceFlyInstaller, PoolSystemLocalInstaller);
// By name alone this would bind before `PoolSystemLocalInstaller`; the third argument turns the
// two round.
REGISTER_INSTALLER(LocalFoundation, MahjongLocalInstaller, PoolSystemLocalInstaller);
REGISTER_INSTALLER(LocalServices, Components::Bubbles::SpeechInstaller);
REGISTER_SERVICE(LocalServices, Vantrel::Parallax::ParallaxManager);
REGISTER_INSTALLER(MainScreen, Mahjong::EntryPoint::MahjongCoreInstaller);
REGISTER_INSTALLER(Features, Solo::SoloInstaller);
REGISTER_INSTALLER(Features, Vantrel::TellAgain::TellAgainInstaller);

}
