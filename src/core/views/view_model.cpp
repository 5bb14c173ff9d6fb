/*
 * Keeps the registered views in a plain list that is searched by interface. Adding removes the old
 * entry first, which keeps interfaces unique. Removal only forgets a view: disposing it is left to
 * the caller.
 */
#include "core/views/view_model.h"

namespace Pelagrin::Core::ViewSystem {

void ViewModel::AddView(ViewData data) {
    // A replaced entry moves to the end: adding A to A, B gives B, A.
    RemoveView(data.ViewConcreteType);
    _abstractViews.push_back(std::move(data));
}

Handle<IAbstractView> ViewModel::GetView(TypeId type) const {
    auto found = std::ranges::find(_abstractViews, type, &ViewData::ViewConcreteType);
    return found == _abstractViews.end() ? nullptr : found->View;
}

void ViewModel::RemoveView(TypeId type) {
    std::erase_if(_abstractViews, [type](const ViewData& data) { return data.ViewConcreteType == type; });
}

std::vector<Handle<IAbstractView>> ViewModel::GetViews(std::optional<ViewType> viewType) const {
    std::vector<Handle<IAbstractView>> views;
    for (const ViewData& data : _abstractViews) {
        // Entries with an empty handle are left out. Without a kind, the others all match.
        if (data.View && (!viewType || data.ViewType == viewType))
            views.push_back(data.View);
    }
    return views;
}

std::vector<Handle<IAbstractView>> ViewModel::GetAllPopupActiveViews(ViewType viewType) const {
    std::vector<Handle<IAbstractView>> views = GetViews(viewType);
    // Each handle can be dereferenced, as GetViews has dropped the empty ones.
    std::erase_if(views, [](const auto& view) { return view->ViewState() != ViewState::Shown; });
    return views;
}

void ViewModel::RemoveAllViews(std::optional<ViewType> viewType) {
    std::erase_if(_abstractViews, [viewType](const ViewData& data) { return !viewType || data.ViewType == viewType; });
}

}
