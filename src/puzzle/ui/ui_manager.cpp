/*
 * Makes views on demand, records them by interface, and passes commands for the whole screen to
 * one UIRootHandler for each root. CreateView goes from the config to the factory and on to a
 * panel; the view's disposal event later takes the record out again.
 */
#include "puzzle/ui/ui_manager.h"

#include "core/logging/log.h"
#include "puzzle/ui/ui_factory.h"

namespace Mahjong::UI {

UIManager::UIManager() {
    using enum ViewRootType;
    // All the roots get their handler here, so CreateView can look one up without a check.
    for (const ViewRootType root : {WorldRoot, GameRoot, SafeArea, Popups, Tutorials, WorldUI})
        _handlers.Set(root, New<UIRootHandler>(_handlerContainer.Get(), root));
}

void UIManager::SetInteractable(bool value) {
    for (const auto& [root, handler] : _handlers)
        handler->SetInteractable(value);
}

void UIManager::SetVisibility(bool value) {
    for (const auto& [root, handler] : _handlers)
        handler->SetVisibility(value);
}

Task<> UIManager::HideAll(CancellationToken ct) {
    std::vector<Task<>> moves;
    for (const auto& [root, handler] : _handlers)
        moves.push_back(handler->Hide(ShowTypes::Global, ct));
    return WhenAll(std::move(moves));
}

Task<> UIManager::ShowAll(CancellationToken ct) {
    std::vector<Task<>> moves;
    for (const auto& [root, handler] : _handlers)
        moves.push_back(handler->Show(ShowTypes::Global, ct));
    return WhenAll(std::move(moves));
}

void UIManager::SetState(bool shown) {
    for (const auto& [root, handler] : _handlers)
        handler->SetState(shown);
}

void UIManager::Dispose() {
    for (const std::vector<ViewPair>& pairs : _views.Values()) {
        for (const ViewPair& pair : pairs) {
            if (pair.View)
                pair.View->Dispose();
        }
    }
    // Disposing of one view drops the record of its whole interface, so other views of that
    // interface may be reached only here, through their panels.
    for (const auto& [root, handler] : _handlers)
        handler->Dispose();
}

Handle<IUIView> UIManager::CreateView(TypeId type) {
    const std::optional<ViewData> data = _uiProvider->Get(type);
    if (!data) {
        Log::Mahjong::Error("Can't find view of type {0} in UI Config", type.FullName());
        return nullptr;
    }
    const Handle<IUIView> view = _uiFactory->Create(*data);
    // The interface asked for, not the view's class. It must be set before Add, which chooses the
    // panel by it.
    view->Type = type;
    const ViewPair pair{view, _handlers.at(data->RootType)->Add(view)};
    _views[type].push_back(pair);
    view->OnDispose.Subscribe(this, [this, pair] { TryRemove(pair); });
    // Waking comes last, when the view already stands in its panel and is recorded.
    view->Root().SetActive(true);
    return view;
}

IUIManager::ViewPair UIManager::First(TypeId type) const {
    const std::vector<ViewPair>* pairs = _views.Find(type);
    // A recorded list is not empty: CreateView adds to it at once, and TryRemove drops it whole.
    return pairs ? pairs->front() : ViewPair{};
}

void UIManager::TryRemove(const ViewPair& pair) {
    if (pair.Handler)
        pair.Handler->Remove(pair.View);
    const std::vector<ViewPair>* pairs = _views.Find(pair.View->Type);
    // The check protects a newer record. Make A and B, dispose of A, and the record goes; make C,
    // dispose of B, and C's record stays.
    if (pairs && std::ranges::any_of(*pairs, [&](const ViewPair& other) { return other.View == pair.View; }))
        _views.Remove(pair.View->Type);
}

}
