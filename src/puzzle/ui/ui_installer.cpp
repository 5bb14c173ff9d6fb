#include "puzzle/ui/ui_installer.h"

#include "puzzle/api/register.h"
#include "puzzle/ui/ui_factory.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/container.h"

namespace Mahjong::UI {

void UIInstaller::Install(Container& container, Borrowed<Node> sceneRoot) {
    container.Bind<UIManager>();
    container.Bind<MahjongUIFactory>();
    container.BindInstance(UIConfig::LoadAll());
    container.BindInstance(sceneRoot->GetComponentInChildren<MahjongUICache>(Search::All));
    container.BindInstance(sceneRoot->GetComponentInChildren<UIHandlerContainer>(Search::All));
}

void UIInstaller::RegisterRequests(Container& container, API::IMahjongRegister& requests) {
    requests.Register<IUIManager>(container.Resolve<IUIManager>());
}

}
