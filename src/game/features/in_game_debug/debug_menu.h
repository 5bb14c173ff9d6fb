#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "runtime/enums.h"
#include "runtime/math.h"

#include <map>

namespace Pelagrin {
class Button;
class Image;
class Text;
class Toggle;
}
namespace Pelagrin::Core::Services {
class IStoryConfigService;
class INorvaConfigService;
}
namespace Mahjong::API {
class IMahjongConfigService;
}
namespace Pelagrin::Game::Features::MegaBoosters {
class IMegaBoosterService;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// A tab's label is its member's name.
ENUM(DebugPageType, None = 0, Build = 1, Backgrounds = 2, Giveout = 4, Mahjong = 5, MegaBooster = 6, Popups = 7,
     Rewards = 8, Starbox = 9, Story = 10, User = 11, Events = 13, Offers = 15, EnergyAds = 16, BubbleShuffle = 17,
     DailyReward = 18);

/// What kind of page a template is, and how the menu lays it out.
class DebugPageDefinition final : public Component {
public:
    bool HidePage = false;
    /// The page area is made taller.
    bool IsFullPage = false;
    DebugPageType PageType = DebugPageType::None;

    FIELDS(HidePage, IsFullPage, PageType);
};

/// One page's tools. Pages with logic of their own derive from it.
class DebugPagePresenterBase : public Component {
public:
    int Index = 0;

    void ActivatePage(bool active) { GetNode().SetActive(active); }
    /// Whenever the page is shown.
    virtual void RefreshView() {}
    /// Once, when the menu sets up its pages, before the page has ever been active.
    virtual void InitializeOnStart() {}
};

class DebugTabPresenterBase final : public Component {
public:
    Event<Handle<DebugTabPresenterBase>> OnClick;
    int Index = 0;

    void SetSelect(bool selected);
    void SetupText(const std::string& text);
    void OnClickButton() { OnClick.Invoke(Handle<DebugTabPresenterBase>(this)); }

private:
    void WhenEnabled() override;
    void WhenDisabled() override;

    Handle<Button> _button;
    Handle<Text> _tabName;
    Handle<Image> _sourceImage;
    Color _onColor = Color::White;
    Color _offColor = Color::White;
    Handle<Node> _selectedLook;
    DisposableGroup _listening;

    FIELDS(_button, _tabName, _sourceImage, _onColor, _offColor, _selectedLook);
};

/// The panel with a grid of tabs, three a row, and one page per tab. It starts closed.
class DebugMenuController final : public Component {
public:
    void SetupPages(const std::vector<Template>& pages);
    /// Closes the open menu; opens the closed one after refreshing its page.
    void Activate();
    void SetActive(bool active) { GetNode().SetActive(active); }
    void OnClose() { SetActive(false); }
    void SetActivePage(bool active) {
        if (_activePage)
            _activePage->ActivatePage(active);
    }
    void OnTabClick(Handle<DebugTabPresenterBase> tab);
    bool IsFeatureEnabled(DebugPageType type) const;

    const std::vector<Handle<DebugPagePresenterBase>>& Pages() const { return _pageInstances; }
    const std::vector<Handle<DebugTabPresenterBase>>& Tabs() const { return _tabInstances; }

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void EnableTab(const Handle<DebugTabPresenterBase>& tab);
    void EnablePage(int index);
    void EnableFullPage(int index);

    /// The height of the layout that the menu's canvas is drawn for.
    float _referenceHeight = 1920;
    Handle<Node> _referenceRect;
    Handle<Node> _contentParent;
    Handle<Node> _pagesParent;
    Handle<Node> _nodeParent;
    Template _tabRowTemplate;
    Template _tabTemplate;
    Handle<Button> _closeButton;
    std::map<int, Handle<DebugPageDefinition>> _pageDefinitions;
    std::vector<Handle<DebugPagePresenterBase>> _pageInstances;
    std::vector<Handle<DebugTabPresenterBase>> _tabInstances;
    Handle<DebugPagePresenterBase> _activePage;
    DisposableGroup _closing;
    Inject<Container> _diContainer;
    Inject<MegaBoosters::IMegaBoosterService> _megaBoosterService;
    Inject<Core::Services::IStoryConfigService> _storyConfigService;
    Inject<::Mahjong::API::IMahjongConfigService> _mahjongConfigService;
    Inject<Core::Services::INorvaConfigService> _energyAdsConfigService;

    FIELDS(_referenceHeight, _referenceRect, _contentParent, _pagesParent, _nodeParent, _tabRowTemplate, _tabTemplate,
           _closeButton);
};

}

namespace Pelagrin::Game::Features::InGameDebug {

/// A section of a page that its header's toggle opens and closes.
class DebugDropdownElement final : public Component {
private:
    void WhenCreated() override;
    void Changed(bool open);

    /// Laid out again at once when the section opens or closes.
    Handle<Node> _uiRoot;
    Handle<Node> _hiddebleObject;
    Handle<Toggle> _openToggle;
    Handle<Image> _toggleImage;
    Color _openColor = Color::White;
    Color _closeColor = Color::White;

    FIELDS(_uiRoot, _hiddebleObject, _openToggle, _toggleImage, _openColor, _closeColor);
};

/// A toggle that shows one of two pictures.
class DebugToggleSwitcher final : public Component {
private:
    void WhenCreated() override;
    void Changed(bool on);

    Handle<Toggle> _toggle;
    Handle<Image> _sourceImage;
    Sprite _turnOnSprite;
    Sprite _turnOffSprite;

    FIELDS(_toggle, _sourceImage, _turnOnSprite, _turnOffSprite);
};

/// Gives a text field's caret the full height of the line it blinks in.
class DebugCaretAlignment final : public Component {
private:
    void WhenCreated() override;

    Handle<Node> _parent;

    FIELDS(_parent);
};

}
