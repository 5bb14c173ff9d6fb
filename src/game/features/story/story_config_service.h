#pragma once

#include "core/data/remote/story_config.h"
#include "core/services/story_config_service.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IFtueConfigService;
class INorvaConfigService;
}

namespace Pelagrin::Game::Features::Story {

/// Bound in the global container.
class StoryConfigService final : public Core::Services::IStoryConfigService {
public:
    StoryConfigService();

    bool IsFeatureEnabled() const override { return _config.IsFeatureEnabled; }
    int RewindTimeScale() const override { return _config.RewindTimeScale; }
    /// A document that leaves it out, or sets it to 0, must not stop the game's time.
    int DefaultTimeScale() const override { return std::clamp(_config.DefaultTimeScale, 1, 100); }
    int StoryUnlockAfterLevel() const override;

private:
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Core::Data::StoryConfigContainer _config;
};

}
