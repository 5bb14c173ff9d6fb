/*
 * Registers an overlay whose view and controller add nothing to their bases, so it opens and
 * closes in the default way.
 */
#include "game/popups/loader_overlay/loader_overlay_popup.h"

#include "core/views/view_base.h"
#include "core/views/view_controller.h"

namespace Pelagrin::Game::Popups {

class LoaderOverlayView final : public View<ILoaderOverlayView> {};
class LoaderOverlayController final : public ViewController<ILoaderOverlayView> {};

REGISTER_TYPE(LoaderOverlayView);
REGISTER_VIEW(ILoaderOverlayView, Overlay, LoaderOverlayController);

}
