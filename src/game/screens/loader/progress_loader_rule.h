#pragma once

#include "core/views/view_factory.h"
#include "core/views/view_service.h"
#include "engine/scene/template.h"
#include "game/screens/loader/progress_loader.h"

namespace Pelagrin::Game::Screens::Loader {

/// How the start-up states show, feed and hide the loader. Feeding does nothing while there is none.
class ProgressLoaderRule final : public Object {
public:
    /// A loader that is already up only changes its look.
    Task<> ShowView(Ref<ProgressLoaderViewInput> input);
    Task<> HideView();
    void ShowTitle(const std::string& titleKey);
    void ShowProgress(float value);
    Task<> LerpProgress(float sourceValue, float targetValue, TimeSpan timeSpan, CancellationToken cancellationToken);

private:
    Handle<IProgressLoaderView> LoaderView() const;

    Inject<IViewService> _viewService;
    Inject<ViewModel> _viewModel;
};

class LoaderViewConfig final : public Object {
public:
    Template ProgressLoaderView;

    FIELDS(ProgressLoaderView);
};

/// Keeps the loader single: a new one replaces any other, the first scene's included.
class ProgressLoaderViewFactory final : public ViewFactory<IProgressLoaderView> {
public:
    Task<Handle<IAbstractView>> CreateView(Ref<Container> container) override;

private:
    Inject<LoaderViewConfig> _loaderViewConfig;
};

}
