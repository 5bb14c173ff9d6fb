/*
 * Names each sound by an enumeration value and wraps the five sound enumerations in one type that
 * the services take. Conversion from a value is implicit, so callers pass the value itself. What
 * remains of it is its bare name, by which the config is searched, and a mute group; the
 * enumeration it came from is forgotten. Two values of the same name and group are therefore one
 * sound.
 */
#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Core::SoundSystem {

ENUM(MixerType, Music, SFX, Voice);

ENUM(MusicSoundType, MainMusic);

ENUM(GameSoundType, None, TapChip, DestroyChips, Shuffle, Glove, Bomb, Boomerang);

// The spelling is the key in the config, so a value renamed only here finds no entry and stays
// silent.
ENUM(UISoundType, TapAnyButton, EnergyHit, CoinHit, StarHit, FireFly, WinScreen, LooseScreen, WoodenBoxOpen,
     PaperBoxOpen, PopupInfoOpen, PopupNegativeOpen, PopupSwoosh, ItemSpawn, SuperSlotAdd, PuzzleFlight, EnergyHitMark,
     MarkHiding, ProgressBarTouch, ProgressBarFill, StageCompleted, SoloEventReward, FirstVariantScroll,
     SecondVariantScroll, ThirdsVariantScroll, BubbleAdsSpawn);

ENUM(SlotSoundType, SlotBubbleSpawn, SlotBubbleTap, SlotBubbleDestroy, SlotFlowersSpawn, SlotFlowersTap,
     SlotFlowersDestroy, SlotFrogSpawn, SlotFrogTap1, SlotFrogTap2, SlotFrogTap3, SlotFrogTap4, SlotFrogTap5,
     SlotFrogTap6, SlotFrogTap7, SlotFrogTap8, SlotFrogDestroy, SlotOwlSpawn, SlotOwlDestroy, SlotOwlTap1, SlotOwlTap2,
     SlotOwlTap3, SlotOwlTap4, SlotOwlTap5, SlotOwlTap6, SlotOwlTap7, SlotOwlTap8);

ENUM(BlockersSoundType, None, IceDestroy, IceTap, GullTap, GullDamage, ChainTap, ChainDestroy, BoxRemove, ClockFinish,
     ClockDamage, ClockTap, GullFly, ClockTick, LockTap, LockOpen, GullFinish, GrassTap, GrassDamage, CurtainClose,
     CurtainOpen, CurtainTap, CurtainDestroy, JellySpawn, JellyTap, JellyDestroy, MapSpawn, MapTap, MapDamage,
     MapDestroy, BubbleSpawn, BubbleTap, BubbleDestroy, StoneSpawn, StoneDamage, StoneTap, StoneDemolish, MailSpawn,
     MailDamage, MailTap, MailDestroy, RocketSpawn, RocketFlyShort, RocketFlyLong, CloudsDestroy, ChainSpawn,
     GrassSpawn, KeyLockSpawn);

/// A value of any of the five sound enumerations. Sounds are configured by the bare name of the value.
class SoundType {
public:
    SoundType(MusicSoundType sound) : _name(ToString(sound)) {}
    SoundType(GameSoundType sound) : _name(ToString(sound)) {}
    SoundType(UISoundType sound) : _name(ToString(sound)) {}
    SoundType(BlockersSoundType sound) : _name(ToString(sound)) {}
    SoundType(SlotSoundType sound) : _name(ToString(sound)) {
        // Goes by the order of declaration: a value inserted between these two joins the group.
        if (sound >= SlotSoundType::SlotOwlTap1 && sound <= SlotSoundType::SlotOwlTap7)
            _muteGroup = "Mute";
    }

    const std::string& Name() const { return _name; }
    /// Sounds of one group can fade one another out. Empty for most.
    std::string_view MuteGroup() const { return _muteGroup; }

    bool operator==(const SoundType&) const = default;

private:
    std::string _name;
    // A view, so it may only point at text that outlives every copy, such as a literal.
    std::string_view _muteGroup;
};

}
