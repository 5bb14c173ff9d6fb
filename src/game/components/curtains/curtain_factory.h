#pragma once

#include "core/views/view_holder.h"
#include "game/components/curtains/curtain.h"

namespace Pelagrin::Game::Components {

struct CurtainData {
    Core::Data::CurtainType Type{};
    Pelagrin::Template Template;

    FIELDS(Type, Template);
};

class CurtainConfig final : public Object {
public:
    /// The first curtain stands in for a type that has none.
    Template GetCurtain(Core::Data::CurtainType type) const;

private:
    std::vector<CurtainData> _curtains;

    FIELDS(_curtains);
};

class CurtainFactory final : public ICurtainFactory {
public:
    Ref<CurtainScope> MakeCurtain(Core::Data::CurtainType type) override;

private:
    Inject<CurtainConfig> _config;
    /// The global one: a curtain may hang while the local container is replaced.
    Inject<Container> _container;
    Inject<IViewHolder> _viewHolder;
};

}
