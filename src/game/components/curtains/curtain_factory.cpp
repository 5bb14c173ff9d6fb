/*
 * Builds a curtain for a type and wraps it in a scope that starts closing it on construction and
 * opening it on disposal. For `None` the curtain's steps do nothing and have nothing to wait for,
 * so callers run the same sequence with or without a visible curtain.
 */
#include "game/components/curtains/curtain_factory.h"

#include "runtime/container.h"

namespace Pelagrin::Game::Components {

using Core::Data::CurtainType;

namespace {

class NoCurtain final : public ICurtain {
public:
    Task<> FadeInCompletion() override { return {}; }
    Task<> AwaitCompletion() override { return {}; }
    void FadeIn() override {}
    void FadeOut() override {}
};

}

REGISTER_TYPE(CurtainConfig);

CurtainScope::CurtainScope(Ref<ICurtain> curtain) : _curtain(std::move(curtain)) {
    _curtain->FadeIn();
}

void CurtainScope::Dispose() {
    try {
        _curtain->FadeOut();
    } catch (const std::exception&) {
        // A curtain that is gone already covers nothing, and the flow behind it must go on.
    }
}

Template CurtainConfig::GetCurtain(CurtainType type) const {
    auto found = std::ranges::find(_curtains, type, &CurtainData::Type);
    // Both a missing entry and an entry with an empty template fall back to the first one; with no
    // entries at all, `at` throws std::out_of_range.
    return found != _curtains.end() && found->Template ? found->Template : _curtains.at(0).Template;
}

Ref<CurtainScope> CurtainFactory::MakeCurtain(CurtainType type) {
    if (type == CurtainType::None)
        return Make<CurtainScope>(Make<NoCurtain>());
    Handle<Node> root = _viewHolder->GetHolder(ViewHolderType::Root);
    return Make<CurtainScope>(_config->GetCurtain(type).Instantiate<ICurtain>(root, _container).Lock());
}

}
