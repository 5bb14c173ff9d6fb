/*
 * Gathers the entries of the ViewList assets into one config and answers lookups by interface. An
 * entry is matched by its written name, while a view's kind comes from its registration, so
 * lookups that go through Find need both. Load has to run first, as the lookups read only what it
 * and Add have put into _views.
 */
#include "core/views/view_config.h"

#include "core/logging/log.h"
#include "core/views/view_registration.h"

namespace Pelagrin::Core::ViewSystem {

REGISTER_TYPE(ViewList);
REGISTER_TYPE(ViewConfig);

std::string ViewTemplateData::ShortName() const {
    // "A.B.CoinView" gives "CoinView". Without a dot, rfind gives npos, and npos + 1 wraps to 0,
    // so the whole name is kept.
    return ViewTypeName.substr(ViewTypeName.rfind('.') + 1);
}

Ref<ViewConfig> ViewConfig::Load() {
    Ref<ViewConfig> config = Assets::Load<ViewConfig>("ui/views/views");
    // If the same object comes back from a second load, its entries are not doubled.
    config->_views.clear();
    for (const Ref<ViewList>& list : Assets::LoadAll<ViewList>())
        config->Add(list->Views);
    return config;
}

void ViewConfig::Add(const std::vector<ViewTemplateData>& views) {
    _views.insert(_views.end(), views.begin(), views.end());
}

std::vector<ViewTemplateData> ViewConfig::GetViewData(ViewType viewType) const {
    std::vector<ViewTemplateData> views;
    // The result follows the order of registration, not that of the lists. Find cannot throw here,
    // since the interface comes from the registrations.
    for (const ViewTypeAttribute& attribute : ViewTypeAttribute::All()) {
        const ViewTemplateData* data = attribute.ViewType == viewType ? Find(attribute.Interface) : nullptr;
        if (data)
            views.push_back(*data);
    }
    return views;
}

ViewType ViewConfig::GetViewType(TypeId type) {
    if (const ViewTypeAttribute* attribute = ViewTypeAttribute::Of(type))
        return attribute->ViewType;
    throw std::logic_error(Format("The attribute was not found: {0}", type.FullName()));
}

Template ViewConfig::GetAssetReference(TypeId type) const {
    if (const ViewTemplateData* data = Find(type))
        return data->TemplateReference;
    Log::ViewSystem::Error("Not found view data");
    return {};
}

ViewHolderType ViewConfig::GetViewHolderType(TypeId type) const {
    const ViewTemplateData* data = Find(type);
    return data ? data->ViewHolderType : ViewHolderType::Gameplay;
}

bool ViewConfig::Has(TypeId type) const {
    return std::ranges::any_of(_views, [type](const auto& data) { return type.IsNamed(data.ViewTypeName); });
}

const ViewTemplateData* ViewConfig::Find(TypeId type) const {
    // Throws for an unregistered interface. One of kind None counts as not found even if a list
    // names it, though Has would answer true.
    if (GetViewType(type) == ViewType::None)
        return nullptr;
    auto found = std::ranges::find_if(_views, [type](const auto& data) { return type.IsNamed(data.ViewTypeName); });
    // The first of several matches wins. The pointer goes into _views, so it must not be kept
    // across an Add or a Load.
    return found == _views.end() ? nullptr : &*found;
}

}
