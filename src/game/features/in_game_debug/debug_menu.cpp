/*
 * Builds a tabbed menu from page templates and runs it. Setup filters the templates, then makes a
 * tab and a page for each one left and gives both the same index, which later ties a pressed tab
 * to its page and definition. A press marks the tab, swaps the active page and fits the height of
 * the page area. Opening and closing the menu afterwards only shows or hides what setup built. The
 * smaller components tie a toggle to a section or a picture, and stretch a text field's caret.
 */
#include "game/features/in_game_debug/debug_menu.h"

#include "core/data/remote/ads_config.h"
#include "core/services/norva_config_service.h"
#include "core/services/story_config_service.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_field.h"
#include "engine/ui/toggle.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "puzzle/api/remote_config.h"
#include "runtime/container.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(DebugPageDefinition);
REGISTER_TYPE(DebugPagePresenterBase);
REGISTER_TYPE(DebugTabPresenterBase);
REGISTER_TYPE(DebugMenuController, OPERATION(OnClose));
REGISTER_TYPE(DebugDropdownElement);
REGISTER_TYPE(DebugToggleSwitcher);
REGISTER_TYPE(DebugCaretAlignment);

namespace {

constexpr int TabsPerRow = 3;
constexpr float FullPageShare = 0.8f;
constexpr float PageShare = 0.55f;

}

void DebugTabPresenterBase::SetSelect(bool selected) {
    if (_sourceImage)
        _sourceImage->Color = selected ? _onColor : _offColor;
    if (_selectedLook)
        _selectedLook->SetActive(selected);
}

void DebugTabPresenterBase::SetupText(const std::string& text) {
    if (_tabName)
        _tabName->SetText(text);
}

void DebugTabPresenterBase::WhenEnabled() {
    // Cleared first, so that enabling twice cannot make one press count as two.
    _listening.Clear();
    if (_button)
        _listening.Add(_button->OnClick.Subscribe(this, &DebugTabPresenterBase::OnClickButton));
}

void DebugTabPresenterBase::WhenDisabled() {
    _listening.Clear();
}

// Works in two passes: choose the pages, then build them. Indexes start at 0 on each call and the
// instance lists are only added to, so a menu is to be set up once.
void DebugMenuController::SetupPages(const std::vector<Template>& pages) {
    // What the probe tells about a template, copied out because the probe is destroyed before the
    // tabs are made.
    struct Entry {
        Template Page;
        DebugPageType Type;
        bool IsFullPage;
    };
    std::vector<Entry> shown;
    for (const Template& page : pages) {
        // The definition is read from the blueprint's own instance, made inactive and thrown away.
        const Handle<Node> probe = page.InstantiateInactive();
        const Handle<DebugPageDefinition> definition = probe->GetComponentInChildren<DebugPageDefinition>(Search::All);
        // A template without a definition is left out, like a hidden one. Features are asked
        // during setup, so switching one on later does not add its tab.
        if (definition && !definition->HidePage && IsFeatureEnabled(definition->PageType))
            shown.push_back({page, definition->PageType, definition->IsFullPage});
        probe->DestroyNow();
    }

    Handle<Node> row;
    for (int index = 0; index < static_cast<int>(shown.size()); ++index) {
        // The index counts only the pages that passed the filter, so hidden ones leave no gaps.
        // Seven pages open rows at 0, 3 and 6, the last holding a single tab.
        if (index % TabsPerRow == 0)
            row = _tabRowTemplate.Instantiate(_contentParent.Get());
        const Handle<DebugTabPresenterBase> tab = _tabTemplate.Instantiate<DebugTabPresenterBase>(row.Get());
        tab->SetupText(ToString(shown[index].Type));
        tab->GetNode().SetName(ToString(shown[index].Type) + "Tab");
        tab->Index = index;
        tab->OnClick.Subscribe(this, &DebugMenuController::OnTabClick);
        _tabInstances.push_back(tab);

        // A page template must hold a presenter as well as a definition, since the presenter is
        // used below without a test.
        const Handle<Node> pageNode = shown[index].Page.InstantiateInactive(_pagesParent.Get(), _diContainer.Get());
        const Handle<DebugPagePresenterBase> page =
            pageNode->GetComponentInChildren<DebugPagePresenterBase>(Search::All);
        const Handle<DebugPageDefinition> definition =
            pageNode->GetComponentInChildren<DebugPageDefinition>(Search::All);
        page->Index = index;
        page->InitializeOnStart();
        _pageInstances.push_back(page);
        _pageDefinitions[index] = definition;
    }
    // Gives the menu its first active page without opening the menu. When no page was shown,
    // _activePage stays empty, which Activate and SetActivePage allow for.
    if (!_tabInstances.empty())
        OnTabClick(_tabInstances.front());
}

bool DebugMenuController::IsFeatureEnabled(DebugPageType type) const {
    // A page type that depends on a feature switch needs its own case here; the others pass by
    // default and can be hidden only through their definition.
    switch (type) {
    case DebugPageType::MegaBooster:
        return _megaBoosterService->IsFeatureEnabled();
    case DebugPageType::Story:
        return _storyConfigService->IsFeatureEnabled();
    case DebugPageType::EnergyAds:
        return _energyAdsConfigService->GetEnergyAdsConfig().IsFeatureEnabled;
    case DebugPageType::BubbleShuffle:
        return _mahjongConfigService->BubbleAdsConfig().IsFeatureEnabled;
    default:
        return true;
    }
}

void DebugMenuController::Activate() {
    // Values may have changed while the menu was closed, so the page is refreshed before it is
    // seen. Closing skips this.
    if (!GetNode().IsActiveSelf() && _activePage)
        _activePage->RefreshView();
    SetActive(!GetNode().IsActiveSelf());
}

void DebugMenuController::OnTabClick(Handle<DebugTabPresenterBase> tab) {
    if (!tab)
        return;
    EnableTab(tab);
    EnablePage(tab->Index);
    EnableFullPage(tab->Index);
}

void DebugMenuController::EnableTab(const Handle<DebugTabPresenterBase>& tab) {
    for (const Handle<DebugTabPresenterBase>& each : _tabInstances)
        if (each)
            each->SetSelect(each.Get() == tab.Get());
}

void DebugMenuController::EnablePage(int index) {
    // The old page goes off before the search, so an index that matches nothing leaves no page on
    // display, although _activePage still points to the old one.
    SetActivePage(false);
    for (const Handle<DebugPagePresenterBase>& page : _pageInstances) {
        if (page && page->Index == index) {
            _activePage = page;
            page->ActivatePage(true);
            page->RefreshView();
            return;
        }
    }
}

void DebugMenuController::EnableFullPage(int index) {
    const auto found = _pageDefinitions.find(index);
    if (found == _pageDefinitions.end() || !found->second || !_nodeParent)
        return;
    // The share of a full page counts only when the panel or the tabs' parent is not set. At a
    // reference height of 1920 that gives 1536 for a full page and 1056 for an ordinary one.
    const float share = found->second->IsFullPage ? FullPageShare : PageShare;
    // On a squat screen the panel is lower than the layout's height: the page stops short of the tabs.
    float height = _referenceHeight * share;
    if (_referenceRect && _contentParent) {
        // The tabs' rectangle is measured below, so their layout must be up to date first.
        Layout::Rebuild(_contentParent.Get());
        const float panelHeight = _referenceRect->Size().y;
        const Rect panel = _referenceRect->WorldRect();
        // This distance is in world units, while the height to be set is in the panel's own units;
        // the scale converts between them. Take a panel 1600 high that covers 800 in the world,
        // with tabs ending 200 below its top and the page node at 50: the scale is 0.5, the tabs
        // take 400, and the room is 1600 - 400 - 50 - 24 = 1126. An ordinary page then gets 880, a
        // full one 1126. The lower limits keep both divisions from dividing by zero.
        const float tabsBottom = panel.Max().y - _contentParent->WorldRect().Min().y;
        const float scale = panel.Height / std::max(panelHeight, 1.0f);
        const float room = panelHeight - tabsBottom / std::max(scale, 0.0001f) - _nodeParent->AnchoredPosition().y - 24;
        // A full page takes all the room below the tabs, on every screen shape.
        height = found->second->IsFullPage ? room : std::min(panelHeight * share, room);
    }
    _nodeParent->SetSizeDelta({_nodeParent->SizeDelta().x, height});
}

void DebugMenuController::WhenEnabled() {
    _closing.Clear();
    if (_closeButton)
        _closing.Add(_closeButton->OnClick.Subscribe(this, &DebugMenuController::OnClose));
}

void DebugMenuController::WhenDisabled() {
    _closing.Clear();
}

void DebugDropdownElement::WhenCreated() {
    if (!_openToggle)
        return;
    _openToggle->OnValueChanged.Subscribe(this, &DebugDropdownElement::Changed);
    // Applied once by hand, so that the section matches the toggle's initial value before anyone
    // changes it.
    Changed(_openToggle->IsOn());
}

void DebugDropdownElement::Changed(bool open) {
    if (_hiddebleObject)
        _hiddebleObject->SetActive(open);
    if (_toggleImage)
        _toggleImage->Color = open ? _openColor : _closeColor;
    // Comes after the section is switched, because the layout has to be worked out from the new
    // content.
    if (_uiRoot)
        Layout::Rebuild(_uiRoot.Get());
}

void DebugToggleSwitcher::WhenCreated() {
    if (!_toggle)
        return;
    _toggle->OnValueChanged.Subscribe(this, &DebugToggleSwitcher::Changed);
    Changed(_toggle->IsOn());
}

void DebugToggleSwitcher::Changed(bool on) {
    if (_sourceImage)
        _sourceImage->Sprite = on ? _turnOnSprite : _turnOffSprite;
}

void DebugCaretAlignment::WhenCreated() {
    if (!_parent)
        return;
    const Handle<TextField> field = _parent->GetComponentInChildren<TextField>(Search::All);
    const Handle<Node> caret = field ? field->Caret() : nullptr;
    if (!caret)
        return;
    // Over the whole height of its line; the field still moves it along the line.
    caret->SetAnchors({caret->AnchorMin().x, 0}, {caret->AnchorMax().x, 1});
    // With the vertical anchors at both ends, a height delta of zero leaves the caret as tall as
    // its parent. The width is kept.
    caret->SetSizeDelta({caret->SizeDelta().x, 0});
}

}
