/*
 * Shows, feeds and hides the loader, looking the view up in the view model for each call instead
 * of keeping a handle. The factory builds the view from the template in the loader's config.
 * ShowView has to come before any feeding, as titles and progress are dropped while no view is
 * found.
 */
#include "game/screens/loader/progress_loader_rule.h"

#include "core/views/view_config.h"
#include "core/views/view_holder.h"
#include "core/views/view_model.h"
#include "engine/assets/assets.h"
#include "engine/scene/scenes.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Screens::Loader {

REGISTER_TYPE(LoaderViewConfig);

Task<> ProgressLoaderRule::ShowView(Ref<ProgressLoaderViewInput> input) {
    // A view that is created but not yet shown counts too: it is set up in place, without a second
    // Show.
    if (_viewService->IsCreatedOrShown<IProgressLoaderView>())
        LoaderView()->Setup(input);
    else
        co_await _viewService->Show<IProgressLoaderView>(input);
}

Task<> ProgressLoaderRule::HideView() {
    return _viewService->HideView<IProgressLoaderView>();
}

void ProgressLoaderRule::ShowTitle(const std::string& titleKey) {
    if (Handle<IProgressLoaderView> view = LoaderView())
        view->ShowTitle(titleKey);
}

void ProgressLoaderRule::ShowProgress(float value) {
    if (Handle<IProgressLoaderView> view = LoaderView())
        view->ShowProgress(value);
}

Task<> ProgressLoaderRule::LerpProgress(float sourceValue, float targetValue, TimeSpan timeSpan,
                                        CancellationToken cancellationToken) {
    // With no view the task ends at once, without waiting out timeSpan.
    if (Handle<IProgressLoaderView> view = LoaderView())
        co_await view->LerpProgress(sourceValue, targetValue, timeSpan, cancellationToken);
}

Handle<IProgressLoaderView> ProgressLoaderRule::LoaderView() const {
    return _viewModel->GetView<IProgressLoaderView>();
}

Task<Handle<IAbstractView>> ProgressLoaderViewFactory::CreateView(Ref<Container> container) {
    // Returns before the loop, so earlier loaders stay when the view config has no reference for
    // this view.
    if (!_viewConfig->GetAssetReference<IProgressLoaderView>())
        co_return nullptr;
    // Runs before Instantiate, or the new loader would be found and disposed along with the old
    // ones.
    for (const Handle<IProgressLoaderView>& earlier : Scenes::FindAll<IProgressLoaderView>())
        earlier->Dispose();
    co_return _loaderViewConfig->ProgressLoaderView.Instantiate<IProgressLoaderView>(_viewHolder->Loader(), container);
}

namespace {

struct LoaderConfigInstaller {
    static void Install(Container& container) { InstallRegistry(container, Assets::LoadConfig("shell/loader/loader")); }
};

}

REGISTER_RULE(SceneTransition, ProgressLoaderRule);
REGISTER_INSTALLER(Registries, LoaderConfigInstaller);
REGISTER_SERVICE(GlobalFactories, ProgressLoaderViewFactory);

}
