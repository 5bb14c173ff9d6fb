/*
 * Chooses a set of level files by key and reads each file when it is first asked for. The
 * composite hands out a `MahjongVersionConfig`, whose getters go through `LevelFile`, where the
 * parsed content is kept. The checks force those reads ahead of need and throw on an empty level
 * list or an unknown key, which `Get` would merely log before it returns the default.
 */
#include "puzzle/configs/version_config.h"

#include "core/logging/log.h"
#include "puzzle/configs/tutorial_configs.h"
#include "runtime/type_registry.h"

namespace Mahjong::Configs {

REGISTER_TYPE(BoosterOpenConfig);
REGISTER_TYPE(MahjongVersionConfig);
REGISTER_TYPE(MahjongVersionConfigComposite);

int BoosterOpenConfig::Get(BoosterType type) const {
    const auto pair = std::ranges::find(_pairs, type, &Pair::Type);
    // -1 marks a booster without an entry. Test for it first, since a bare comparison of a level
    // with this result would count the booster as open.
    return pair == _pairs.end() ? -1 : pair->OpenLevel;
}

template <class T>
const T& MahjongVersionConfig::LevelFile<T>::Get() const {
    // Once read, the content is kept, so later changes to the file are not seen.
    if (!Content)
        Content = JsonReader(UnknownFields::Ignore, Path).Read<T>(Assets::ReadJson(Path));
    return *Content;
}

template <class T>
void MahjongVersionConfig::LevelFile<T>::CheckNotEmpty(bool isEmpty) const {
    if (isEmpty)
        throw JsonError(Format("{0}: it lists no level", Path), Assets::ReadJson(Path).Line());
}

void MahjongVersionConfig::CheckLevelFiles() const {
    // The getter runs before the check is entered, so this also loads the file.
    _globalLevelContainer.CheckNotEmpty(GlobalLevelContainer().levelInfos.empty());
    _levelsContainer.CheckNotEmpty(LevelsContainer().LevelSequence.empty());
    _infinityMahjong.CheckNotEmpty(InfinityMahjong().LevelsInfo.empty());
}

const GlobalLevelContainer& MahjongVersionConfig::GlobalLevelContainer() const {
    return _globalLevelContainer.Get();
}

const LocalLevelContainer& MahjongVersionConfig::LevelsContainer() const {
    return _levelsContainer.Get();
}

const InfinityMahjongConfig& MahjongVersionConfig::InfinityMahjong() const {
    return _infinityMahjong.Get();
}

void MahjongVersionConfigComposite::CheckLevelFiles() const {
    // Each set is checked, not just the one in use.
    _default->CheckLevelFiles();
    for (const Pair& pair : _pairs)
        pair.Config->CheckLevelFiles();
}

bool MahjongVersionConfigComposite::HasKey(std::string_view key) const {
    return std::ranges::find(_pairs, key, &Pair::Key) != _pairs.end();
}

Ref<MahjongVersionConfig> MahjongVersionConfigComposite::Get(const std::string& key) const {
    if (const auto pair = std::ranges::find(_pairs, key, &Pair::Key); pair != _pairs.end())
        return pair->Config;
    Log::Mahjong::Error("Can't find config with key {0}, return default", key);
    return _default;
}

}

namespace Mahjong::API {

void MahjongConfigContainer::CheckRules() const {
    // If this yields no composite, there are no keys to compare with and the rule passes. The
    // message shows at most 40 characters of the key.
    const auto sets = Assets::LoadConfig(Configs::VersionsPath).As<Configs::MahjongVersionConfigComposite>();
    if (sets && !sets->HasKey(VersionKey))
        throw JsonError(Format("\"VersionKey\" is \"{0}\", which names no set of levels", VersionKey.substr(0, 40)));
}

}
