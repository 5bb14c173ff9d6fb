#pragma once

#include "core/views/view.h"
#include "runtime/type_name.h"

namespace Pelagrin::Core::ViewSystem {

struct ViewData {
    /// The interface under which the view is registered.
    TypeId ViewConcreteType;
    Handle<IAbstractView> View;
    ViewSystem::ViewType ViewType{};
};

/// The live views, one for each interface. Registering another replaces the entry and leaves the old view alone.
class ViewModel final : public Object {
public:
    void AddView(ViewData data);
    /// Empty when there is none.
    Handle<IAbstractView> GetView(TypeId type) const;
    void RemoveView(TypeId type);

    template <class T>
    void AddView(Handle<T> view, ViewType viewType) {
        AddView({TypeId::Of<T>(), view, viewType});
    }
    template <class T>
    Handle<T> GetView() const {
        return GetView(TypeId::Of<T>()).template As<T>();
    }
    template <class T>
    void RemoveView() {
        RemoveView(TypeId::Of<T>());
    }

    const std::vector<ViewData>& GetViewsData() const { return _abstractViews; }
    std::vector<Handle<IAbstractView>> GetViews(std::optional<ViewType> viewType = {}) const;
    /// The views of the kind that are shown.
    std::vector<Handle<IAbstractView>> GetAllPopupActiveViews(ViewType viewType) const;
    void RemoveAllViews(std::optional<ViewType> viewType = {});

private:
    std::vector<ViewData> _abstractViews;
};

}
