#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {
class Button;
class Text;
}

namespace Pelagrin::Core::UiKit {

/// The start-up screen's way to the support page. It has its own captions, because the strings are not there yet.
class SupportButtonComponent final : public Component {
public:
    void Show(bool active) { GetNode().SetActive(active); }

private:
    void WhenCreated() override;
    void WhenEnabled() override;
    void WhenDisabled() override;

    Handle<Button> _supportButton;
    Handle<Text> _supportText;

    FIELDS(_supportButton, _supportText);
};

}
