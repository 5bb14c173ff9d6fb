/*
 * Serves the list of backgrounds and their templates, from the downloaded list once there is one
 * and from the shipped list until then. DownloadConfigs may set _remoteConfig; from then on
 * Backgrounds() answers that list, and loads pick their entry from it by index. A load that fails
 * is logged and followed by a try for the first entry's template.
 */
#include "game/features/background_system/background_config.h"

#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "engine/assets/assets.h"
#include "game/installers/installer_registry.h"
#include "runtime/collections.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

REGISTER_TYPE(BackgroundSystemConfig);

namespace {

/// Answers whether there is an asset of this key.
Task<bool> Fetch(std::string key) {
    try {
        co_await Assets::Acquire(std::move(key));
        co_return true;
    } catch (const std::runtime_error&) {
        co_return false;
    }
}

// The asset is fetched first, and only then is the template looked up under the same key. Fetch
// takes its own copy of the key, so moving from it there leaves this one whole.
Task<Template> FetchTemplate(std::string key) {
    const bool fetched = co_await Fetch(key);
    co_return (fetched && Template::Exists(key)) ? Template::Load(key) : Template();
}

}

int BackgroundSystemConfigService::RemoteBackgroundCount() const {
    return _remoteConfig ? Count(_remoteConfig->Backgrounds) : 0;
}

const std::vector<Background>& BackgroundSystemConfigService::Backgrounds() const {
    return _remoteConfig ? _remoteConfig->Backgrounds : _localConfig->Backgrounds;
}

Task<> BackgroundSystemConfigService::DownloadConfigs() {
    // A call made while another is still waiting, or after a fetch that succeeded, ends here. A
    // failed fetch leaves both flags false, so a later call tries again.
    if (_isProcessing || _isConfigUpdated)
        co_return;
    _isProcessing = true;
    Finally done([this] { _isProcessing = false; });
    _localBackgroundCount = Count(_localConfig->Backgrounds);

    _isConfigUpdated = co_await Fetch(_localConfig->AddressableConfigKey);
    if (!_isConfigUpdated) {
        Log::AssetSystem::Error("Failed to download background config from server");
        co_return;
    }
    try {
        _remoteConfig = Assets::Load<BackgroundSystemConfig>(_localConfig->AddressableConfigKey);
    } catch (const std::exception&) {
        // What came is no list of backgrounds, so the one that shipped serves for this run.
    }
}

Task<Template> BackgroundSystemConfigService::Load(int index, Use use) {
    const std::string_view kind = use == Use::Main ? "main" : "mahjong";
    try {
        const Background background = Backgrounds().at(index);
        // Use is the place of the key: an entry with one key serves Main from place 0, while
        // Mahjong asks for place 1, at() throws and the fallback is taken.
        if (Template loaded = co_await FetchTemplate(background.AddressablesKeys.at(static_cast<size_t>(use)))) {
            Log::AssetSystem::Debug("Load {0} background: {1} ", kind, background.BackgroundId);
            co_return loaded;
        }
    } catch (const std::exception&) {
        // No such background, no such key or a damaged template: all are reported alike.
    }
    // The fallback is awaited out here because a coroutine can't await inside a catch block.
    Log::AssetSystem::Error("Failed to download {0} background from server: {1}. Download default {0} background.",
                            kind, index);
    co_return co_await LoadWorkaroundBackground(use);
}

Task<Template> BackgroundSystemConfigService::LoadWorkaroundBackground(Use use) {
    const Background first = Backgrounds().at(0);
    Template loaded = co_await FetchTemplate(first.AddressablesKeys.at(static_cast<size_t>(use)));
    Log::AssetSystem::Debug("Load workaround background: {0} ", first.BackgroundId);
    co_return loaded;
}

namespace {

struct BackgroundConfigInstaller {
    static void Install(Container& container) {
        InstallRegistry(container, Assets::LoadConfig(BackgroundSystemConfig::AssetPath));
    }
};

}

REGISTER_INSTALLER(Registries, BackgroundConfigInstaller);

}
