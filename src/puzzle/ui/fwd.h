/*
 * Declares engine, service and puzzle types by name and brings the service names into Mahjong::UI,
 * so that view headers can hold handles and injections to them without their full definitions. A
 * source file that calls into one of them still has to include its real header.
 */
#pragma once

#include "runtime/inject.h"

// What the puzzle's views and their controllers hold without needing to see it.

namespace Pelagrin {
class Animation;
class Animator;
class Button;
class Image;
class Text;
}
namespace Pelagrin::Core::Services {
class IAdsService;
class IFtueConfigService;
class ILocalization;
}
namespace Pelagrin::Core::SoundSystem {
// The full definition must have the same underlying type, or the two declarations clash.
enum class UISoundType : int32_t;
class ISoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}
namespace Pelagrin::Core::ViewSystem {
class PopupAnimator;
}
namespace Mahjong::API {
class IMahjongConfigService;
class IMahjongSequenceManager;
class ResponseProvider;
class SessionResult;
}
namespace Mahjong::Field {
class IMahjongRoot;
}
namespace Mahjong::Game {
class IChipCollector;
}

namespace Mahjong::UI {
using namespace API;
using Core::Services::IAdsService;
using Core::Services::IFtueConfigService;
using Core::Services::ILocalization;
using Core::SoundSystem::ISoundService;
using Core::SoundSystem::UISoundType;
using Core::Vibration::IVibrate;
using Core::ViewSystem::PopupAnimator;
}
