#pragma once

#include "core/data/roadmap.h"
#include "core/sound/sound_service.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

struct IgnoreConfig {
    /// Only to help whoever edits the list.
    std::string ChapterId;
    std::vector<std::string> StageId;
    bool IgnoreMainTheme = false;

    FIELDS(ChapterId, StageId, IgnoreMainTheme);
};

/// The stages of one story that play without the main theme.
struct IgnoreSoundsConfig : Object {
    std::vector<IgnoreConfig> IgnorePlaces;

    FIELDS(IgnorePlaces);
};

class IIgnoreSoundsService : public virtual Object {
public:
    /// Stops the music, and answers true, when the stage plays without it.
    virtual bool TryStopMusic(const Core::Data::Stage& activeStage) = 0;
};

class IgnoreSoundService final : public IIgnoreSoundsService {
public:
    explicit IgnoreSoundService(std::vector<Ref<IgnoreSoundsConfig>> configs) : _configs(std::move(configs)) {}

    bool TryStopMusic(const Core::Data::Stage& activeStage) override;

private:
    std::vector<Ref<IgnoreSoundsConfig>> _configs;
    Inject<Core::SoundSystem::ISoundService> _soundService;
};

struct IgnoreSoundsInstaller {
    static void Install(Container& container);
};

}
