/*
 * Plays a sound unless too many copies from other callers are sounding, and lists each limited
 * play until its end; both the count and the muting read that list.
 */
#include "core/sound/mechanics_sound_service.h"

namespace Pelagrin::Core::SoundSystem {

void MechanicsSoundService::PlaySound(const SoundType& sound, const void* caller, std::string_view id) {
    const SoundData* data = _soundProvider->Get(sound);
    if (!data)
        return;
    const ExtraSoundData& limits = data->Extra;
    // With MaxCount 2, two copies from other callers block a third; with 0 a limited sound never
    // gets past here.
    if (limits.LimitCount && CountOthers(sound, caller) >= limits.MaxCount)
        return;

    const Handle<ISoundController> controller = _soundService->PlaySound(sound);
    if (!controller || !limits.LimitCount)
        return;
    // Listed before the muting, so with MuteOffset 1 the new play is itself the spared one.
    CountUntilEnd({sound, caller, controller});
    if (limits.MuteOthers && !sound.MuteGroup().empty())
        MuteOlder(sound.MuteGroup(), limits.MuteOffset);
}

int MechanicsSoundService::CountOthers(const SoundType& sound, const void* caller) const {
    return static_cast<int>(
        std::ranges::count_if(_plays, [&](const Play& play) { return play.Sound == sound && play.Caller != caller; }));
}

void MechanicsSoundService::MuteOlder(std::string_view group, int sparedCount) const {
    int seen = 0;
    for (const Play& play : _plays | std::views::reverse) {
        if (play.Sound.MuteGroup() == group && ++seen > sparedCount && play.Controller)
            play.Controller->SoftStop();
    }
}

Task<> MechanicsSoundService::CountUntilEnd(Play play) {
    const auto entry = _plays.insert(_plays.end(), play);
    // List iterators survive other inserts and erasures, so plays may end in any order.
    co_await play.Controller->SoundEnd();
    _plays.erase(entry);
}

}
