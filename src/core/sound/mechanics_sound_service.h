/*
 * Caps how many copies of a sound overlap, by a list that gains an entry when a limited play
 * starts and loses it when the play ends.
 */
#pragma once

#include "core/sound/sound_config.h"
#include "core/sound/sound_service.h"
#include "runtime/inject.h"

#include <list>

namespace Pelagrin::Core::SoundSystem {

class MechanicsSoundService final : public IMechanicsSoundService {
public:
    void PlaySound(const SoundType& sound, const void* caller, std::string_view id) override;

private:
    struct Play {
        SoundType Sound;
        /// Only compared: the caller may be gone.
        const void* Caller;
        // Turns false once the controller is back in its pool, which can be before the entry is
        // erased.
        Handle<ISoundController> Controller;
    };

    int CountOthers(const SoundType& sound, const void* caller) const;
    void MuteOlder(std::string_view group, int sparedCount) const;
    Task<> CountUntilEnd(Play play);

    Inject<ISoundService> _soundService;
    Inject<ISoundConfigProvider> _soundProvider;
    /// The limited sounds that are playing, oldest first.
    std::list<Play> _plays;
};

}
