/*
 * Declares the title's interface and its view, which holds the text and the localization service
 * that SetLevel takes its label from.
 */
#pragma once

#include "puzzle/ui/ui_view.h"

namespace Mahjong::UI {

class ILevelTitleView : public virtual IUIView {
public:
    virtual void SetText(std::string text) = 0;
    /// Counted from 1.
    virtual void SetLevel(int level) = 0;
};

class LevelTitleView final : public UIView, public ILevelTitleView {
public:
    void SetText(std::string text) override;
    void SetLevel(int level) override;

private:
    Inject<ILocalization> _localization;
    Handle<Text> _title;

    FIELDS(_title);
};

}
