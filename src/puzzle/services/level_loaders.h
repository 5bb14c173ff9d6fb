/*
 * Turns level metadata into loaders that produce the playable level on demand. LevelLoaderProvider
 * makes the plain loader, and LevelModifyService wraps it in the modifying one when its
 * coefficient is above 0, so a caller deals with a single ILevelLoader either way.
 */
#pragma once

#include "puzzle/api/level_services.h"

namespace Mahjong::Services {

class LevelResourceLoader : public ILevelLoader {
public:
    explicit LevelResourceLoader(LevelMeta levelMeta) : _levelMeta(std::move(levelMeta)) {}

    // Nothing is fetched ahead; the text is read inside Load().
    LoadStatus Status() const override { return LoadStatus::Ready; }
    /// Each call reads a copy of its own.
    Task<Ref<MahjongLevel>> Load() override;

private:
    LevelMeta _levelMeta;
};

/// Eases the level that another loader reads.
class LevelModifyLoader : public ILevelLoader {
public:
    LevelModifyLoader(Ref<ILevelLoader> other, int coefficient) : _other(std::move(other)), _coefficient(coefficient) {}

    LoadStatus Status() const override { return _other->Status(); }
    Task<Ref<MahjongLevel>> Load() override;

private:
    Ref<ILevelLoader> _other;
    int _coefficient;
};

class LevelLoaderProvider : public ILevelLoaderProvider {
public:
    Ref<ILevelLoader> Get(const LevelMeta& meta) override { return Make<LevelResourceLoader>(meta); }
};

}
