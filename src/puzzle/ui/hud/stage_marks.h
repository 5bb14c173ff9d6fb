#pragma once

#include "engine/scene/template.h"
#include "puzzle/api/hooks.h"
#include "puzzle/ui/ui_view.h"

namespace Mahjong::UI {

/// One mark for each stage of a level that has several. The filled ones count the stage being played.
class IStageMarkView : public virtual IUIView {
public:
    virtual void Initialize(int stagesCount) = 0;
    virtual void MarkComplete() = 0;
};

class StageMarkUI final : public Component {
public:
    void MarkFinished();

private:
    Handle<Node> _empty;
    Handle<Node> _finished;

    FIELDS(_empty, _finished);
};

class StageMarkView final : public UIView, public IStageMarkView {
public:
    void Initialize(int stagesCount) override;
    void MarkComplete() override;

private:
    Template _mark;
    Handle<Node> _root;
    std::vector<Handle<StageMarkUI>> _marksList;
    int _currentStage = 0;

    FIELDS(_mark, _root);
};

/// Its maker adds it to the session's hooks.
class StageMarksController final : public APIHookBase {
public:
    StageMarksController(int stages, Handle<IStageMarkView> view);

    Task<> OnStageDone(Ref<StageResult> result, CancellationToken ct) override;

private:
    Handle<IStageMarkView> _view;
};

}
