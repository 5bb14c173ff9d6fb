/*
 * Gathers views into panels and panels into roots, and passes commands down. UIRootHandler finds a
 * view's panel through the container when the view is added, remembers it by interface, and
 * forwards later calls to the panels it knows. UIMonoHandler applies them to its living views or
 * to the animation on its node.
 */
#include "puzzle/ui/ui_handler.h"

#include "engine/scene/template.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(UIMonoHandler);
REGISTER_TYPE(UIHandlerContainer);

std::vector<Handle<IUIView>> UIMonoHandler::Views() const {
    // A view can be destroyed without a call to Remove, so empty handles are filtered out here.
    // The result is a copy, which callers may walk while _views changes.
    std::vector<Handle<IUIView>> living = _views;
    std::erase_if(living, [](const Handle<IUIView>& view) { return !view; });
    return living;
}

void UIMonoHandler::SetInteractable(bool value) {
    for (const Handle<IUIView>& view : Views())
        view->SetInteractable(value);
}

void UIMonoHandler::SetVisibility(bool value) {
    for (const Handle<IUIView>& view : Views())
        view->SetVisibility(value);
}

void UIMonoHandler::SetState(bool shown) {
    // A move that still runs could write over the state set below, so it is cancelled first.
    _cts.Cancel();
    Animation().SetState(shown);
}

Task<> UIMonoHandler::Show(ShowTypes type, CancellationToken ct) {
    // Restart ends the move before this one and gives the new move a token that also follows ct.
    // Hide shares the source, so either replaces the other.
    return Animation().Show(type, _cts.Restart(ct));
}

Task<> UIMonoHandler::Hide(ShowTypes type, CancellationToken ct) {
    return Animation().Hide(type, _cts.Restart(ct));
}

Handle<IUIHandler> UIMonoHandler::Add(Handle<IUIView> view) {
    // Takes the chance to drop the handles of destroyed views, so that they do not pile up.
    _views = Views();
    _views.push_back(view);
    view->Root().SetParent(_root);
    return this;
}

void UIMonoHandler::Remove(Handle<IUIView> view) {
    RemoveFirst(_views, view);
}

void UIMonoHandler::Dispose() {
    _cts.Cancel();
    // Disposing of a view can lead back to Remove on this panel, so the loop needs the copy and
    // not _views itself.
    for (const Handle<IUIView>& view : Views())
        view->Dispose();
}

Handle<IUIHandler> UIHandlerContainer::Get(ViewRootType root, TypeId view) const {
    for (const Pair& pair : PairsOf(root)) {
        // The order of the pairs decides. With A on panel 1 followed by a nameless pair on panel
        // 2, A goes to 1 and the rest to 2; the other way round, 2 would take A as well.
        if (pair.View.empty() || view.IsNamed(pair.View))
            return pair.Handler;
    }
    return nullptr;
}

std::vector<Handle<IUIHandler>> UIHandlerContainer::GetAll(ViewRootType root) const {
    std::vector<Handle<IUIHandler>> handlers;
    for (const Pair& pair : PairsOf(root)) {
        if (pair.Handler)
            handlers.emplace_back(pair.Handler);
    }
    return handlers;
}

std::vector<UIHandlerContainer::Pair> UIHandlerContainer::PairsOf(ViewRootType root) const {
    switch (root) {
    case ViewRootType::WorldUI:
        // A single panel is wrapped in a nameless pair, which Get matches with whatever interface
        // is asked for.
        return {{.Handler = _defaultHandler}};
    case ViewRootType::WorldRoot:
        return _worldHandlers;
    case ViewRootType::GameRoot:
        return _gameHandlers;
    case ViewRootType::SafeArea:
        return {{.Handler = _safeAreaHandler}};
    case ViewRootType::Popups:
        return {{.Handler = _popupsRootHandler}};
    case ViewRootType::Tutorials:
        return {{.Handler = _tutorialHandler}};
    }
    throw std::out_of_range(Format("There is no view root {0}.", root));
}

UIRootHandler::UIRootHandler(Handle<IUIHandlerContainer> container, ViewRootType rootType)
    : _container(std::move(container)), _rootType(rootType) {
    // The other roots start empty and learn of a panel in Add, so until then their commands reach
    // nothing.
    if (_rootType != ViewRootType::WorldRoot)
        return;
    for (const Handle<IUIHandler>& panel : _container->GetAll(_rootType))
        _handlers.TryAdd(TypeId::Of<IUIView>(), panel);
}

std::vector<Handle<IUIView>> UIRootHandler::Views() const {
    std::vector<Handle<IUIView>> views;
    for (const Handle<IUIHandler>& panel : Panels())
        std::ranges::copy(panel->Views(), std::back_inserter(views));
    return views;
}

void UIRootHandler::SetInteractable(bool value) {
    for (const Handle<IUIHandler>& panel : Panels())
        panel->SetInteractable(value);
}

void UIRootHandler::SetVisibility(bool value) {
    for (const Handle<IUIHandler>& panel : Panels())
        panel->SetVisibility(value);
}

void UIRootHandler::SetState(bool shown) {
    for (const Handle<IUIHandler>& panel : Panels())
        panel->SetState(shown);
}

Task<> UIRootHandler::Show(ShowTypes type, CancellationToken ct) {
    std::vector<Task<>> moves;
    // The moves are gathered and awaited as one, so the panels move side by side and the task ends
    // with the last of them.
    for (const Handle<IUIHandler>& panel : Panels())
        moves.push_back(panel->Show(type, ct));
    return WhenAll(std::move(moves));
}

Task<> UIRootHandler::Hide(ShowTypes type, CancellationToken ct) {
    std::vector<Task<>> moves;
    for (const Handle<IUIHandler>& panel : Panels())
        moves.push_back(panel->Hide(type, ct));
    return WhenAll(std::move(moves));
}

Handle<IUIHandler> UIRootHandler::Add(Handle<IUIView> view) {
    // The lookup makes an empty entry for a new interface, and the reference fills it. If no panel
    // is found, the empty entry stays, and Panels skips it.
    Handle<IUIHandler>& panel = _handlers[view->Type];
    if (!panel)
        panel = _container->Get(_rootType, view->Type);
    if (!panel)
        throw std::runtime_error(Format("The root {0} has no panel for {1}.", _rootType, view->Type));
    // The answer is the panel and not this root. A caller that removes the view through it leaves
    // the entry in _handlers, ready for the next view.
    return panel->Add(view);
}

void UIRootHandler::Remove(Handle<IUIView> view) {
    if (const Handle<IUIHandler> panel = _handlers.GetOrDefault(view->Type))
        panel->Remove(view);
    _handlers.Remove(view->Type);
}

void UIRootHandler::Dispose() {
    for (const Handle<IUIHandler>& panel : Panels())
        panel->Dispose();
    _handlers.clear();
}

std::vector<Handle<IUIHandler>> UIRootHandler::Panels() const {
    // A panel listed twice would be told to show twice, and its second move would cancel the
    // first.
    OrderedSet<Handle<IUIHandler>> panels;
    for (const auto& [type, panel] : _handlers) {
        if (panel)
            panels.Add(panel);
    }
    return panels.Items();
}

}
