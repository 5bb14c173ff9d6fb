#pragma once

#include "core/fsm/bootstrap.h"
#include "engine/scene/template.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

struct Background {
    /// What the player's progress stores.
    std::string BackgroundId;
    /// Holds the place of backgrounds to come: no pieces are won on it.
    bool IsComingSoon = false;
    /// The main screen's template, then the puzzle's.
    std::vector<std::string> AddressablesKeys;

    FIELDS(BackgroundId, IsComingSoon, AddressablesKeys);
};

class BackgroundSystemConfig final : public Object {
public:
    static constexpr const char* AssetPath = "backgrounds/backgrounds";

    /// Where the updated copy of this list is looked for.
    std::string AddressableConfigKey;
    /// In the order the player gets them. The first stands in for any that fails to load.
    std::vector<Background> Backgrounds;

    FIELDS(AddressableConfigKey, Backgrounds);
};

class IBackgroundSystemConfigService : public virtual Object {
public:
    /// 0 until a download has been tried.
    virtual int LocalBackgroundCount() const = 0;
    /// 0 until one has succeeded.
    virtual int RemoteBackgroundCount() const = 0;
    /// Fetches the updated list, once a run. It never fails, and does not wait for a download that is under way.
    virtual Task<> DownloadConfigs() = 0;
    /// The updated list if there is one, else the one that shipped.
    virtual const std::vector<Background>& Backgrounds() const = 0;
    /// Each falls back on the first background, and answers no template when that fails too.
    virtual Task<Template> LoadMainBackground(int index) = 0;
    virtual Task<Template> LoadMahjongBackground(int index) = 0;
};

class BackgroundSystemConfigService final : public IBackgroundSystemConfigService, public Core::FSM::IBootstrap {
public:
    /// Before the backgrounds are made, so that they come from the updated list.
    int Order() const override { return 1; }
    Task<> InitializeAsync() override { return DownloadConfigs(); }

    int LocalBackgroundCount() const override { return _localBackgroundCount; }
    int RemoteBackgroundCount() const override;
    Task<> DownloadConfigs() override;
    const std::vector<Background>& Backgrounds() const override;
    Task<Template> LoadMainBackground(int index) override { return Load(index, Use::Main); }
    Task<Template> LoadMahjongBackground(int index) override { return Load(index, Use::Mahjong); }

private:
    /// The place of the key in `Background::AddressablesKeys`.
    enum class Use { Main = 0, Mahjong = 1 };

    Task<Template> Load(int index, Use use);
    Task<Template> LoadWorkaroundBackground(Use use);

    Inject<BackgroundSystemConfig> _localConfig;
    Ref<BackgroundSystemConfig> _remoteConfig;
    int _localBackgroundCount = 0;
    bool _isProcessing = false;
    bool _isConfigUpdated = false;
};

}
