/*
 * Starts the sound, the double vibration and the clip together, and returns a delay of the clip's
 * length that is tied to the component's life.
 */
#include "core/ui/price_refusal.h"

#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/clips/animation.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Core::UiKit {

REGISTER_TYPE(PriceRefusal);

Task<> PriceRefusal::Play() {
    _soundService->PlaySound(SoundSystem::UISoundType::PopupNegativeOpen);
    _vibration->VibrateDouble();
    _animation->Play(_clip);
    return Delay(_animation->Length(_clip), DestroyToken());
}

}
