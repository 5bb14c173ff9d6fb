/*
 * Builds the debug console's scene objects, connects keys and the phone's shake to its menu, and
 * registers the services behind it. The factory makes a root that survives scene loads and hangs
 * overlay, menu and notice under it, and it tracks the other nodes it makes or is given in a list.
 * The service takes its menu from the factory on construction, then fills the pages and starts
 * both inputs on initialization. Disposing the service stops the inputs, while disposing the
 * factory destroys the nodes.
 */
#include "game/features/in_game_debug/in_game_debug_service.h"

#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/views/view_model.h"
#include "engine/assets/assets.h"
#include "engine/input/input.h"
#include "game/features/in_game_debug/debug_build_services.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_notice.h"
#include "game/features/in_game_debug/debug_shake_activation.h"
#include "game/features/in_game_debug/server_debug_service.h"
#include "platform/platform_settings.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

using namespace Core::Extensions;
using Core::Logging::Log;

REGISTER_TYPE(InGameDebugViewConfig);

InGameDebugViewFactory::InGameDebugViewFactory(Ref<InGameDebugViewConfig> viewConfig)
    : _viewConfig(std::move(viewConfig)) {
    _debugRoot = _viewConfig->DebugRoot().Instantiate(nullptr, _diContainer.Get());
    _debugRoot->SurviveSceneLoads();
    _overlayRoot = _viewConfig->DebugOverlay().Instantiate(_debugRoot.Get(), _diContainer.Get());
}

Handle<DebugMenuController> InGameDebugViewFactory::CreateDebugMenu() {
    // Made closed: none of its pages is created before they are set up.
    const Handle<Node> menu = _viewConfig->DebugMenu().InstantiateInactive(_debugRoot.Get(), _diContainer.Get());
    // The menu node is still inactive here, hence the search over all of them.
    return menu->GetComponentInChildren<DebugMenuController>(Search::All);
}

Handle<Node> InGameDebugViewFactory::CreateGreenScreen(Vec3 position) {
    const Handle<Node> screen = Keep(_viewConfig->GreenScreen().Instantiate(nullptr, _diContainer.Get()));
    screen->SetPosition(position);
    return screen;
}

void InGameDebugViewFactory::ShowNotice(std::string text) {
    Log::Editor::Info("Console: {0}", text);
    // The notice node is made at first use and then reused. Without a root the text reaches only
    // the log.
    if (!_notice && _debugRoot)
        _notice = _viewConfig->Notice().Instantiate(_debugRoot.Get(), _diContainer.Get());
    if (const Handle<DebugNotice> notice = _notice ? _notice->GetComponent<DebugNotice>() : nullptr)
        notice->Show(std::move(text));
}

Handle<Node> InGameDebugViewFactory::Keep(Handle<Node> node) {
    // A handle reads as empty once its node is destroyed, so dropping those here keeps the list
    // from growing as tools are switched on and off.
    std::erase_if(_made, [](const Handle<Node>& each) { return !each; });
    _made.push_back(node);
    return node;
}

void InGameDebugViewFactory::Dispose() {
    // A re-initialization replaces the actions that own these, so nothing else could switch them off.
    for (const Handle<Node>& node : _made)
        if (node)
            node->Destroy();
    _made.clear();
    if (_debugRoot)
        _debugRoot->Destroy();
}

void DebugKeyActivation::Activate(bool active) {
    // Activating twice must not leave two subscriptions for each key: one press would then toggle
    // the menu open and closed again.
    StopListening();
    if (!active)
        return;
    _debugListener = Input::OnKeyDown().Subscribe(this, &DebugKeyActivation::DebugKeyDown);
    _viewListener = Input::OnKeyDown().Subscribe(this, &DebugKeyActivation::ViewKeyDown);
}

void DebugKeyActivation::Dispose() {
    StopListening();
}

void DebugKeyActivation::StopListening() {
    _debugListener.Dispose();
    _viewListener.Dispose();
}

void DebugKeyActivation::DebugKeyDown(const std::string& key) {
    if (key == _debugKey)
        DebugPressedSubject.Invoke();
}

void DebugKeyActivation::ViewKeyDown(const std::string& key) {
    if (key == _viewKey)
        ViewPressedSubject.Invoke();
}

InGameDebugService::InGameDebugService(InGameDebugConfig config) : _config(std::move(config)) {
    _menu = _factory->CreateDebugMenu();
}

void InGameDebugService::Initialize() {
    _menu->SetupPages(_config.InGameDebugViewConfig->GetAllPages());
    // A desktop build has a keyboard, and a phone can be shaken.
    ActivateInput();
    ActivateShake();
}

void InGameDebugService::ShowDebug() {
    if (_menu)
        _menu->Activate();
}

void InGameDebugService::ActivateInput() {
    // The previous listener is disposed before it is replaced, so a repeated call leaves one
    // object answering the keys.
    if (_buttonInput)
        _buttonInput->Dispose();
    _buttonInput = New<DebugKeyActivation>(_config.DebugActivationCode, "V");
    _buttonInput->Activate(true);
    _disposables.Add(_buttonInput->DebugPressedSubject.Subscribe(this, &InGameDebugService::ShowDebug));
    _disposables.Add(_buttonInput->ViewPressedSubject.Subscribe(this, &InGameDebugService::ShowViews));
}

void InGameDebugService::ActivateShake() {
    // A loop from an earlier call is cancelled first, or one shake could be counted by two loops.
    // The new loop gets a fresh source, since the old one is already cancelled.
    _shaking.Cancel();
    _shaking = CancellationSource();
    _shakeInput = New<DebugShakeActivation>(_config.ShakePower, _config.ShakeCooldown);
    _disposables.Add(_shakeInput->OnShakeOccured.Subscribe(this, &InGameDebugService::ShowDebug));
    _shakeInput->InputLoop(_shaking);
}

void InGameDebugService::ShowViews() {
    if (!_settings->RunsAsEditor())
        return;
    using Core::ViewSystem::ViewType;
    // The table's order is the order of the groups in the log. A view whose type is not listed
    // here is left out, and a group without views still prints its header.
    static constexpr std::pair<ViewType, const char*> Groups[] = {
        {ViewType::Popup, "Popups"},   {ViewType::Screen, "Screens"}, {ViewType::Tutorial, "Tutorials"},
        {ViewType::Button, "Buttons"}, {ViewType::Widget, "Widgets"}, {ViewType::Panel, "Panels"},
        {ViewType::Loader, "Loaders"}};
    std::string text;
    for (const auto& [type, header] : Groups) {
        text += "<color=#F0524F>" + std::string(header) + ":</color>\n";
        for (const Core::ViewSystem::ViewData& data : _viewModel->GetViewsData()) {
            if (data.ViewType != type)
                continue;
            // The listed name lacks the type name's first character: a type called "XMenu" would
            // appear as "Menu".
            std::string name = data.ViewConcreteType.Name();
            if (!name.empty())
                name.erase(0, 1);
            // View data can outlast its view, and such an entry is listed as "Destroyed".
            const std::string state = data.View ? ToString(data.View->ViewState()) : std::string("Destroyed");
            text += Format("{0}: {1}", "<color=#00FFE1>" + name + "</color>", state) + "\n";
        }
        text += "\n";
    }
    Log::Editor::Info(text);
}

// The menu is not destroyed here, because it hangs under the factory's root and goes with that.
void InGameDebugService::Dispose() {
    _shaking.Cancel();
    if (_buttonInput)
        _buttonInput->Dispose();
    _disposables.Dispose();
}

void InGameDebugInstaller::Install(Container& container, const InGameDebugConfig& config) {
    InGameDebugConfig withViews = config;
    // Filled in on a copy before anything is installed, because the service and the factory both
    // receive this reference and use it without a check.
    if (!withViews.InGameDebugViewConfig)
        withViews.InGameDebugViewConfig = Assets::Load<InGameDebugViewConfig>("debug/view");
    InstallService<ServerDebugService>(container);
    InstallService<DeletePrefsService>(container);
    InstallService<DeleteAccountService>(container);
    InstallService<InGameDebugService>(container, withViews).Eager();
    InstallService<InGameDebugViewFactory>(container, withViews.InGameDebugViewConfig);
}

}
