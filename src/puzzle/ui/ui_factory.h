#pragma once

#include "engine/scene/template.h"
#include "puzzle/ui/ui_handler.h"
#include "runtime/inject.h"

namespace Mahjong::UI {

/// What a view interface is made from, and where it goes.
struct ViewData {
    TypeId Type;
    Pelagrin::Template Template;
    ViewRootType RootType = ViewRootType::GameRoot;
};

class IUIProvider : public virtual Object {
public:
    virtual std::optional<ViewData> Get(TypeId view) const = 0;
};

/// Names the template and the root of each view interface. Every feature has an asset of this class for its own.
class UIConfig final : public IUIProvider {
public:
    /// All the features' assets as one.
    static Ref<UIConfig> LoadAll();

    std::optional<ViewData> Get(TypeId view) const override;

private:
    struct Pair {
        std::string Type;
        Pelagrin::Template Template;

        FIELDS(Type, Template);
    };

    struct Group {
        ViewRootType RootType = ViewRootType::GameRoot;
        std::vector<Pair> Pairs;

        FIELDS(RootType, Pairs);
    };

    std::vector<Group> _groups;

    FIELDS(_groups);
};

class IMahjongUICache : public virtual Object {
public:
    virtual Handle<IUIView> Get(TypeId view) const = 0;
};

/// The views that already stand in the scene, and are lent in place of new ones.
class MahjongUICache final : public Component, public IMahjongUICache {
public:
    Handle<IUIView> Get(TypeId view) const override;

private:
    std::vector<Handle<IUIView>> _views;

    FIELDS(_views);
};

class IMahjongUIFactory : public virtual Object {
public:
    /// A new view is inactive, so that it wakes in its panel. Throws when the template has no such view.
    virtual Handle<IUIView> Create(const ViewData& data) = 0;
};

class MahjongUIFactory final : public IMahjongUIFactory {
public:
    Handle<IUIView> Create(const ViewData& data) override;

private:
    Inject<Container> _container;
    Inject<IMahjongUICache> _cache;
};

}
