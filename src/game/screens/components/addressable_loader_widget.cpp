/*
 * Gives the loader widget its view and a plain controller. Hiding switches the node off at once,
 * with no animation to wait for, so the widget does not outlast the loading.
 */
#include "game/screens/components/addressable_loader_widget.h"

#include "core/views/view_base.h"
#include "core/views/view_controller.h"

namespace Pelagrin::Game::Screens::Components {

class AddressableLoaderWidgetView final : public View<IAddressableLoaderWidgetView> {
    Task<> PlayHide(CancellationToken) override {
        GetNode().SetActive(false);
        return {};
    }
};

using AddressableLoaderWidgetController = ViewController<IAddressableLoaderWidgetView>;

REGISTER_TYPE(AddressableLoaderWidgetView);
REGISTER_VIEW(IAddressableLoaderWidgetView, Widget, AddressableLoaderWidgetController);

}
