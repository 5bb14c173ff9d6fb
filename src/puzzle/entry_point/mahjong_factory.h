#pragma once

#include "engine/scene/template.h"
#include "puzzle/api/booster_type.h"
#include "runtime/container.h"

namespace Mahjong::API {

class MahjongConfig : public virtual Object {
public:
    /// The puzzle's scene object.
    Template MahjongPrefab;
    FIELDS(MahjongPrefab);
};

}

namespace Mahjong::EntryPoint {

/// The puzzle's scene object, with the container of one session.
struct MahjongInstance {
    Ref<Pelagrin::Container> Container;
    Handle<Node> Instance;

    void Enable() const;
    /// Ends the session's use of the scene: hides it, disposes the container and clears away what the level left.
    void Release() const;
};

/// Makes the scene object once, and a container for each session that uses it.
class MahjongFactory : public virtual Object {
public:
    explicit MahjongFactory(Handle<Node> root) : _root(std::move(root)) {}

    MahjongInstance CreateInstance() const;
    MahjongInstance Reinitialize(const MahjongInstance& earlier) const;
    /// `CreateInstance` in two halves: the scene object, inactive, and then its container.
    Handle<Node> CreateScene() const;
    MahjongInstance Prepare(Node& scene) const;

private:
    Inject<Container> _diContainer;
    Inject<MahjongConfig> _config;
    Handle<Node> _root;
};

}
