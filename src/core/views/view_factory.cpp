/*
 * Turns a template into a view: the config gives the template and the layer, a copy is made under
 * that parent, and the copy is searched for the wanted interface. Both factories end in
 * Instantiate. PlacingViewFactory uses the container it is handed, while GlobalViewFactory prefers
 * the local container and falls back on its own.
 */
#include "core/views/view_factory.h"

#include "core/views/local_container_provider.h"
#include "core/views/view_config.h"
#include "core/views/view_holder.h"

namespace Pelagrin::Core::ViewSystem {

namespace {

Handle<IAbstractView> Instantiate(const Template& source, TypeId type, const Handle<Node>& parent,
                                  Container& container) {
    if (!source)
        return nullptr;
    Handle<Node> node = source.Instantiate(parent, container);
    if (Handle<IAbstractView> view = FindView(*node, type))
        return view;
    // The caller gets an exception instead of a handle, so the useless copy has to be removed
    // here.
    node->DestroyNow();
    throw std::runtime_error("The template \"" + source.Path() + "\" has no " + type.Name() + ".");
}

}

Handle<IAbstractView> FindView(Node& copy, TypeId type) {
    for (const Handle<IAbstractView>& view : copy.GetComponentsInChildren<IAbstractView>(Search::All)) {
        // typeid needs the object itself: applied to the reference it gives the view's real class,
        // whose bases include the interface.
        const IAbstractView& candidate = *view;
        if (std::vector<TypeId> bases = SelfAndBases(typeid(candidate)); std::ranges::count(bases, type))
            return view;
    }
    return nullptr;
}

Task<Handle<IAbstractView>> PlacingViewFactory::CreateView(Ref<Container> container) {
    Handle<Node> parent = Parent();
    // Without a parent, Source is not called either, so no template is looked up.
    co_return parent ? Instantiate(Source(), ViewType(), parent, *container) : nullptr;
}

Template PlacingViewFactory::Source() {
    return _viewConfig->GetAssetReference(ViewType());
}

Handle<Node> PlacingViewFactory::Parent() {
    return _viewHolder->GetHolder(_viewConfig->GetViewHolderType(ViewType()));
}

Handle<IAbstractView> GlobalViewFactory::CreateView(TypeId type) {
    Ref<Container> local = _localContainerProvider->GetLocalContainer();
    return Instantiate(_viewConfig->GetAssetReference(type), type,
                       _viewHolder->GetHolder(_viewConfig->GetViewHolderType(type)), local ? *local : *_diContainer);
}

}
