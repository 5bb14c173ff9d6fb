#pragma once

#include "puzzle/hooks/announcement_hooks.h"
#include "puzzle/tutorial/new_element_config.h"
#include "puzzle/ui/ui_view.h"

namespace Pelagrin::Core::ViewSystem {
class PopupAnimatorWithIdle;
}
namespace Mahjong::UI {
class IUIManager;
}

namespace Mahjong::Tutorial {

class IUnlockNewElementView : public virtual IUIView {
public:
    /// Ends when the player presses the button or beside the panel.
    virtual Task<> Setup(NewElementConfig config, TutorialTypes type) = 0;
};

class UnlockedNewElementView final : public UI::TappableView, public IUnlockNewElementView {
public:
    Task<> Setup(NewElementConfig config, TutorialTypes type) override;

private:
    void Fill(const NewElementConfig& config, TutorialTypes type);

    Inject<UI::ILocalization> _localization;
    Handle<Text> _title;
    Handle<Text> _elementName;
    Handle<Text> _description;
    Handle<Text> _claimButtonText;
    Handle<Button> _claimButton;
    Handle<Button> _backgroundButton;
    Handle<Image> _icon;
    Handle<Image> _chine;
    Handle<Image> _hedgehogChine;
    Handle<Node> _clockShine;
    Handle<Core::ViewSystem::PopupAnimatorWithIdle> _animatorWithIdle;

    FIELDS(_title, _elementName, _description, _claimButtonText, _claimButton, _backgroundButton, _icon, _chine,
           _hedgehogChine, _clockShine, _animatorWithIdle);
};

/// One showing of the popup. A cancellation closes it and ends the task normally.
class UnlockNewElementController final : public virtual Object {
public:
    explicit UnlockNewElementController(Handle<IUnlockNewElementView> view) : _view(std::move(view)) {}

    /// For the element that the next level brings.
    Task<> SetupOpenedElement(TutorialTypes type, CancellationToken ct);
    /// For a mechanic that the player meets without having had its tutorial.
    Task<> SetupTutorialElement(TutorialTypes type, CancellationToken ct);

private:
    Task<> Show(TutorialTypes type, std::optional<std::string> descriptionKey, CancellationToken ct);

    Inject<INewElementProvider> _provider;
    Inject<UI::ISoundService> _soundService;
    Handle<IUnlockNewElementView> _view;
};

class NewElementAnnouncer final : public Hooks::INewElementAnnouncer {
public:
    Task<> SetupOpenedElement(TutorialTypes type, CancellationToken ct) override;

private:
    Inject<UI::IUIManager> _uiManager;
};

}
