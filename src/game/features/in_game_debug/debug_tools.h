#pragma once

#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"
#include "game/data/data_utility.h"
#include "runtime/container.h"
#include "runtime/event.h"
#include "runtime/inject.h"

#include <string>

/// A tool is a control on a page; its action, made by the container and filled by field, does the work.
namespace Pelagrin::Game::Features::InGameDebug {

class IDebugItem : public virtual Object {
public:
    /// Whether the tool is offered at all.
    virtual bool IsVisible() const { return true; }
};

class IDebugAction : public IDebugItem {
public:
    virtual void Invoke() = 0;
};

template <class TParams>
class IDebugParamAction : public IDebugItem {
public:
    virtual void Invoke(TParams value) = 0;
};

/// The preference key of a saved toggle: "debug_<the action's full name>_save_key".
std::string SavableToggleKey(std::string_view actionFullName);

/// A tool whose action takes no value.
template <class T>
class DebugToolBase : public Component {
public:
    Ref<T> DevelopmentAction;
    bool IsActionAvailable() const { return DevelopmentAction != nullptr; }
    virtual void Invoke() {}
    virtual void RefreshView() {}

protected:
    void WhenCreated() override { OnAwake(); }
    virtual void OnAwake() {
        CreateAction();
        RefreshView();
    }
    void CreateAction() {
        if (!DevelopmentAction)
            DevelopmentAction = _container->Instantiate<T>();
    }

    Inject<Container> _container;
};

/// A tool whose action takes a value.
template <class T, class TParams>
class DebugParamToolBase : public Component {
public:
    Ref<T> DevelopmentAction;
    bool IsActionAvailable() const { return DevelopmentAction != nullptr; }
    /// Once, when the menu sets up its pages; the page may not have been activated yet.
    virtual void InitializeOnStart() { CreateAction(); }
    virtual void Invoke(TParams) {}
    virtual void RefreshView() {}

protected:
    void WhenCreated() override { OnAwake(); }
    virtual void OnAwake() {
        CreateAction();
        RefreshView();
    }
    void CreateAction() {
        if (!DevelopmentAction)
            DevelopmentAction = _container->Instantiate<T>();
    }

    Inject<Container> _container;
};

/// A button: a click invokes the action, which may hide the tool.
template <class T>
class DebugButtonTool : public DebugToolBase<T> {
public:
    void Invoke() override {
        if (this->DevelopmentAction)
            this->DevelopmentAction->Invoke();
    }
    void RefreshView() override {
        if (this->DevelopmentAction)
            this->GetNode().SetActive(this->DevelopmentAction->IsVisible());
    }

protected:
    void OnAwake() override {
        DebugToolBase<T>::OnAwake();
        if (_actionButton)
            _actionButton->OnClick.Subscribe(this, [this] { Invoke(); });
        RefreshView();
    }

    Handle<Button> _actionButton;

    FIELDS(_actionButton);
};

/// A switch that passes its state to the action on every change; its template gives the first state.
template <class T>
class DebugToggleTool : public DebugParamToolBase<T, bool> {
public:
    Event<bool> ToggleValueChanged;

    void InvokeAction(bool value) { this->DevelopmentAction->Invoke(value); }
    /// The picture shows the switch's state, where the template gives it one.
    void ChangeSprite(bool value) {
        if (_sourceImage)
            _sourceImage->Sprite = value ? _turnOnSprite : _turnOffSprite;
    }

protected:
    void OnAwake() override {
        DebugParamToolBase<T, bool>::OnAwake();
        if (_toggle)
            _toggle->OnValueChanged.Subscribe(this, [this](bool on) { Changed(on); });
    }
    virtual void Changed(bool on) {
        if (!this->DevelopmentAction)
            return;
        ToggleValueChanged.Invoke(on);
        ChangeSprite(on);
        InvokeAction(on);
    }

    Handle<Toggle> _toggle;
    Handle<Image> _sourceImage;
    Sprite _turnOnSprite;
    Sprite _turnOffSprite;

    FIELDS(_toggle, _sourceImage, _turnOnSprite, _turnOffSprite);
};

/// A switch whose state survives restarts, and reaches the action when the pages are set up.
template <class T>
class DebugSavableToggleTool : public DebugToggleTool<T> {
public:
    void InitializeOnStart() override {
        this->CreateAction();
        const bool stored = Stored();
        if (this->_toggle)
            this->_toggle->SetOnWithoutNotify(stored);
        this->ChangeSprite(stored);
        this->InvokeAction(stored);
    }

protected:
    void OnAwake() override {
        DebugParamToolBase<T, bool>::OnAwake();
        if (this->_toggle) {
            this->_toggle->SetOnWithoutNotify(Stored());
            this->_toggle->OnValueChanged.Subscribe(this, [this](bool on) { Changed(on); });
        }
    }
    void Changed(bool on) override {
        if (!this->DevelopmentAction)
            return;
        DebugToggleTool<T>::Changed(on);
        Data::DataUtility::Save(on, _saveKey);
    }
    bool Stored() const { return Data::DataUtility::Get(_saveKey, false); }

    const std::string _saveKey = SavableToggleKey(T::FullName);
};

}
