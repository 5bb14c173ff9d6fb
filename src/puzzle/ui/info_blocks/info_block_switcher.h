#pragma once

#include "engine/scene/component.h"
#include "engine/tween/curve.h"
#include "puzzle/ui/fwd.h"
#include "puzzle/ui/info_blocks/info_block.h"
#include "runtime/collections.h"
#include "runtime/task.h"

namespace Pelagrin {
class LayoutElement;
}

namespace Mahjong::UI {

class IInfoBlock : public virtual Object {
public:
    /// The first group appears at once; later ones replace it with a flip.
    virtual void Show(const InfoBlockGroup& item) = 0;
    /// Makes the description as high as the highest of these, so that the popup keeps its size.
    virtual void CalculateMaxPreferredHeight(const std::vector<std::string>& allBlocksDescription) = 0;
    virtual Text& GetDescriptionText() const = 0;
};

class InfoBlockSwitcher final : public Component, public IInfoBlock {
public:
    void Show(const InfoBlockGroup& item) override;
    void CalculateMaxPreferredHeight(const std::vector<std::string>& allBlocksDescription) override;
    Text& GetDescriptionText() const override;

private:
    Task<> Switch(InfoBlockGroup group, CancellationToken ct);
    void Build(const InfoBlockGroup& group);

    Curve _curve;
    float _animationTime = 0.3f;
    Handle<Node> _placeholder;
    Handle<Text> _description;
    Handle<LayoutElement> _descriptionLayoutElement;
    Handle<Node> _background;
    CancellationSource _cts;
    std::vector<Handle<Node>> _prevBlocks;
    bool _firstBlock = true;

    FIELDS(_curve, _animationTime, _placeholder, _description, _descriptionLayoutElement, _background);
};

struct InfoBlockViewPayload {
    OrderedMap<std::string, std::string> Localization;
};

class IInfoBlockView : public virtual Object {
public:
    virtual void Localize(const InfoBlockViewPayload& payload) = 0;
};

/// For a block whose picture has texts of its own.
class InfoBlockView final : public Component, public IInfoBlockView {
public:
    void Localize(const InfoBlockViewPayload& payload) override;

private:
    OrderedMap<std::string, Handle<Text>> _pairs;

    FIELDS(_pairs);
};

}
