/*
 * Small views of four kinds, a popup, an overlay, a screen and a button, are registered and then
 * shown and hidden through IViewService. Each test gets a global container with the view system
 * installed and a local child container holding what controllers and factories need. A shown view
 * appears under a layer of IViewHolder and can be fetched from ViewModel. Hiding may take several
 * frames, so tests call Settle before they look at the final state.
 */
#include "core/views/view_system.h"

#include "core/views/local_container_provider.h"
#include "core/views/view_base.h"
#include "core/views/view_config.h"
#include "core/views/view_controller.h"
#include "core/views/view_factory.h"
#include "core/views/view_holder.h"
#include "core/views/view_model.h"
#include "engine/engine.h"
#include "runtime/diagnostics.h"

namespace Pelagrin::Core::ViewSystem {
namespace {

// Counts calls made inside controllers, which the tests have no direct access to; both sides share
// one instance through the local container.
struct Calls : Object {
    int Stops = 0;
    int Disposals = 0;
};

// Carries data both ways: the opener passes it in, and the controller writes the answer into the
// same object.
struct AskInput : Object {
    int Answer = 0;
};

struct IAskView : IView<AskInput> {
    Event<int> OnAnswered;
};
struct IVeilView : IView<> {};
struct IPageView : IView<AskInput> {};
struct IKnobView : IView<> {};
// Deliberately left without a registration or a config entry, for the test of authoring mistakes.
struct IStrayView : IView<> {};

class AskView : public View<IAskView> {
    // Two frames of hiding leave a moment in which the popup has been answered but its opener must
    // still wait.
    Task<> PlayHide(CancellationToken token) override { return DelayFrames(2, token); }
};
class VeilView : public View<IVeilView> {};
class PageView : public View<IPageView> {};
class KnobView : public View<IKnobView> {};

class AskController : public PopupController<IAskView> {
public:
    Task<> StartFlow() override {
        _view->OnAnswered.Subscribe(this, [this](int answer) {
            // The answer is stored before Close, because closing is what lets the opener go on and
            // read it.
            _input->Answer = answer;
            Close();
        });
        return PopupController::StartFlow();
    }
    Task<> StopFlow() override {
        ++_calls->Stops;
        // A popup stopped from outside has to close as well, or its opener would keep waiting for
        // an answer.
        Close();
        return PopupController::StopFlow();
    }
    void Dispose() override {
        ++_calls->Disposals;
        PopupController::Dispose();
    }

private:
    Inject<Calls> _calls;
};

class KnobFactory : public ViewFactory<IKnobView> {
    // The button hangs under the page's node instead of a layer. While no page exists there is no
    // parent, and showing the button then succeeds without making a view.
    Handle<Node> Parent() override { return NodeOf(_viewModel->GetView<IPageView>()); }
};

REGISTER_TYPE(AskView);
REGISTER_TYPE(VeilView);
REGISTER_TYPE(PageView);
REGISTER_TYPE(KnobView);
REGISTER_VIEW(IAskView, Popup, AskController);
REGISTER_VIEW(IVeilView, Overlay, ViewController<IVeilView>);
REGISTER_VIEW(IPageView, Screen, ViewController<IPageView>);
REGISTER_VIEW(IKnobView, Button, ViewController<IKnobView>);

struct LocalProvider : ILocalContainerProvider {
    Ref<Container> Local;

    Ref<Container> GetLocalContainer() const override { return Local; }
};

class ViewSystemTest : public testing::Test {
protected:
    void SetUp() override {
        auto config = Assets::Load<ViewConfig>("ui/views/views");
        config->Add({{"IAskView", ViewHolderType::Popups, Template::Parse(R"({"AskView": {}})")},
                     {"IVeilView", ViewHolderType::Overlay, Template::Parse(R"({"VeilView": {}})")},
                     {"IPageView", ViewHolderType::Gameplay, Template::Parse(R"({"PageView": {}})")},
                     {"IKnobView", ViewHolderType::Gameplay, Template::Parse(R"({"KnobView": {}})")}});
        Ref<Container> global = Container::CreateRoot();
        global->BindInstance(config);
        global->Bind<LocalProvider>();
        ViewSystemInstaller::Install(*global);

        // One assignment gives the child container both to the provider, which hands it to the
        // view system, and to the lines below.
        Ref<Container> local = global->Resolve<LocalProvider>()->Local = global->CreateChild();
        local->BindInstance(_calls);
        local->Bind<KnobFactory>();

        _views = global->Resolve<IViewService>();
        _model = global->Resolve<ViewModel>();
        _layers = global->Resolve<IViewHolder>();
        _layers->Reset();
    }
    void TearDown() override { Engine::Shutdown(); }

    static void Settle() {
        // Four frames outlast the two-frame hide of AskView.
        for (int frame = 0; frame < 4; ++frame)
            Engine::RunFrame();
    }

    Ref<Calls> _calls = Make<Calls>();
    Ref<AskInput> _input = Make<AskInput>();
    Ref<IViewService> _views;
    Ref<ViewModel> _model;
    Ref<IViewHolder> _layers;
};

TEST_F(ViewSystemTest, APopupsOpenerGoesOnOnlyAfterItHasClosed) {
    Task<> show = _views->Show<IAskView>(_input);
    Settle();
    EXPECT_TRUE(_views->IsShown<IAskView>());
    EXPECT_EQ(_layers->Popups()->Children().size(), 1u);

    _model->GetView<IAskView>()->OnAnswered.Invoke(7);
    EXPECT_FALSE(show.IsDone()) << "it is still hiding";
    Settle();
    EXPECT_EQ(show.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(_input->Answer, 7);
    EXPECT_TRUE(_views->IsDestroyed<IAskView>());
    EXPECT_TRUE(_layers->Popups()->Children().empty());
}

TEST_F(ViewSystemTest, APopupStoppedFromOutsideIsStoppedAndDisposedOnce) {
    Task<> show = _views->Show<IAskView>(_input);
    _views->HideView<IAskView>();
    // The popup is still hiding here, so this second request must not stop or dispose it again.
    _views->HideAllViews(ViewType::Popup);
    Settle();
    EXPECT_EQ(show.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(_calls->Stops, 1);
    EXPECT_EQ(_calls->Disposals, 1);
}

TEST_F(ViewSystemTest, StartingOverCancelsOpeners) {
    Task<> show = _views->Show<IAskView>(_input);
    // Hiding everything without naming a type cancels the waiting opener, whereas hiding by type,
    // as in the test above, lets it finish normally.
    Task<> hide = _views->HideAllViews();
    Settle();
    EXPECT_EQ(show.Status(), TaskStatus::Cancelled);
    EXPECT_EQ(hide.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(_calls->Disposals, 1);
    EXPECT_TRUE(_layers->Popups()->Children().empty());
}

TEST_F(ViewSystemTest, TwoRequestsShowOneOverlayAndOneHideRemovesIt) {
    _views->Show<IVeilView>();
    _views->Show<IVeilView>();
    // Read without running a frame: the overlay is in its layer as soon as Show returns. Requests
    // are not counted, so a single hide is enough.
    EXPECT_EQ(_layers->Overlay()->Children().size(), 1u);
    _views->HideView<IVeilView>();
    Settle();
    EXPECT_TRUE(_layers->Overlay()->Children().empty());
}

TEST_F(ViewSystemTest, AHiddenScreenStaysRegisteredAndIsReused) {
    // Unlike a popup, a screen does not keep its opener waiting until it closes.
    EXPECT_TRUE(_views->Show<IPageView>(_input).IsDone());
    _views->HideView<IPageView>();
    Settle();
    EXPECT_TRUE(_views->IsHidden<IPageView>());
    _views->Show<IPageView>(_input);
    EXPECT_TRUE(_views->IsShown<IPageView>());
    // One child after two shows means that the hidden page was taken up again and not built a
    // second time.
    EXPECT_EQ(_layers->Gameplay()->Children().size(), 1u);
}

TEST_F(ViewSystemTest, AFactoryPlacesItsViewOrMakesNone) {
    EXPECT_EQ(_views->Show<IKnobView>().Status(), TaskStatus::Succeeded);
    EXPECT_TRUE(_views->IsDestroyed<IKnobView>());

    _views->Show<IPageView>(_input);
    _views->Show<IKnobView>();
    _views->Show<IKnobView>();
    // The second request adds no second button, and the one there is sits under the page.
    EXPECT_EQ(NodeOf(_model->GetView<IPageView>())->Children().size(), 1u);
}

TEST_F(ViewSystemTest, AuthoringMistakesFailTheShow) {
    Diagnostics::ErrorRecorder errors;
    EXPECT_THROW(_views->Show<IStrayView>().Result(), std::logic_error);
    // Calls is an Object just as AskInput is, so the wrong input compiles and can only be refused
    // at run time.
    EXPECT_THROW(_views->Show<IAskView>(_calls).Result(), std::invalid_argument);
}

}
}
