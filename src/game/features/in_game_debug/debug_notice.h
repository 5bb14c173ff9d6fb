#pragma once

#include "engine/scene/component.h"
#include "runtime/task.h"

namespace Pelagrin {
class CanvasGroup;
class Text;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// One line of the console's own, shown for a few seconds and then faded: a newer one takes its place at once.
class DebugNotice final : public Component {
public:
    static constexpr float ShownSeconds = 2.5F;

    void Show(std::string text);
    std::string ShownText() const;

private:
    void WhenCreated() override;
    Task<> FadeAfterAWhile(int showing);

    Handle<Text> _text;
    Handle<CanvasGroup> _group;
    int _showing = 0;

    FIELDS(_text, _group);
};

}
