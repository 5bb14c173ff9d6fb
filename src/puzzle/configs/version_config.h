#pragma once

#include "engine/assets/assets.h"
#include "puzzle/api/level_lists.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/tutorial/mechanics_tutorial_service.h"
#include "runtime/inject.h"

namespace Mahjong::Configs {

class BoosterTutorialConfig;
class TutorialConfig;

class BoosterOpenConfig : public virtual Object {
public:
    /// The level, counted from 1, at which the booster unlocks; -1 when it is not listed.
    int Get(BoosterType type) const;

private:
    struct Pair {
        BoosterType Type = BoosterType::none;
        int OpenLevel = 0;
        FIELDS(Type, OpenLevel);
    };

    std::vector<Pair> _pairs;
    FIELDS(_pairs);
};

/// One complete set of levels, unlocks and tutorials.
class MahjongVersionConfig : public virtual Object {
public:
    Ref<Configs::TutorialConfig> TutorialConfig;
    Ref<BoosterTutorialConfig> BoosterTutorial;
    Ref<Configs::BoosterOpenConfig> BoosterOpenConfig;
    Ref<Tutorial::MechanicsTutorialConfig> MechanicsTutorial;

    const API::GlobalLevelContainer& GlobalLevelContainer() const;
    const LocalLevelContainer& LevelsContainer() const;
    const InfinityMahjongConfig& InfinityMahjong() const;
    /// Reads the three level files now. Throws JsonError, with the file and the line, for one that can't be read or
    /// that lists nothing.
    void CheckLevelFiles() const;

private:
    /// A list that the level tools write, read when first used.
    template <class T>
    struct LevelFile {
        std::string Path;
        mutable std::optional<T> Content;

        const T& Get() const;
        void CheckNotEmpty(bool isEmpty) const;
    };

    LevelFile<API::GlobalLevelContainer> _globalLevelContainer;
    LevelFile<LocalLevelContainer> _levelsContainer;
    LevelFile<InfinityMahjongConfig> _infinityMahjong;
    FIELDS(Named("globalLevelContainer", _globalLevelContainer.Path), Named("levelsContainer", _levelsContainer.Path),
           Named("infinityMahjong", _infinityMahjong.Path), TutorialConfig, BoosterTutorial, BoosterOpenConfig,
           MechanicsTutorial);
};

/// The sets of levels and tutorials, by the remote document's version key.
inline constexpr std::string_view VersionsPath = "puzzle/versions/versions";

class MahjongVersionConfigComposite : public virtual Object {
public:
    /// An unknown key logs an error and gives the default set.
    Ref<MahjongVersionConfig> Get(const std::string& key) const;
    /// The level files of every set, at start: a broken one would otherwise show first deep in a flow.
    void CheckLevelFiles() const;
    bool HasKey(std::string_view key) const;

private:
    struct Pair {
        std::string Key;
        Ref<MahjongVersionConfig> Config;
        FIELDS(Key, Config);
    };

    std::vector<Pair> _pairs;
    Ref<MahjongVersionConfig> _default;
    FIELDS(_pairs, _default);
};

class IMahjongConfigProvider : public virtual Object {
public:
    /// The set that the remote version key chooses.
    virtual Ref<MahjongVersionConfig> Get() const = 0;
};

class MahjongConfigProvider : public IMahjongConfigProvider {
public:
    Ref<MahjongVersionConfig> Get() const override { return _configComposite->Get(_version); }
    void SetVersion(std::string version) { _version = std::move(version); }

private:
    Inject<IMahjongConfigService> _configService;
    Inject<MahjongVersionConfigComposite> _configComposite;
    std::string _version = _configService->VersionKey();
};

}
