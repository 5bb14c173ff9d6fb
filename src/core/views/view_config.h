#pragma once

#include "core/views/view.h"
#include "engine/scene/template.h"

namespace Pelagrin::Core::ViewSystem {

struct ViewTemplateData {
    /// The view's interface, with as many of its namespaces as tell it apart.
    std::string ViewTypeName;
    ViewSystem::ViewHolderType ViewHolderType = ViewHolderType::Gameplay;
    Template TemplateReference;

    std::string ShortName() const;

    FIELDS(Named("view", ViewTypeName), Named("layer", ViewHolderType), Named("template", TemplateReference));
};

/// A feature's views. Every asset of this class is read.
class ViewList final : public Object {
public:
    std::vector<ViewTemplateData> Views;

    FIELDS(Views);
};

/// The templates of the interface's root and layers, and, gathered from the features' lists, of every view.
class ViewConfig final : public Object {
public:
    Template ViewRootTemplate;
    Template GameplayTemplate;
    Template LoaderTemplate;
    Template PopupsTemplate;
    Template OverlayTemplate;

    /// With the views of every `ViewList` asset.
    static Ref<ViewConfig> Load();

    void Add(const std::vector<ViewTemplateData>& views);
    std::vector<ViewTemplateData> GetViewData(ViewType viewType) const;
    /// Throws for an interface that is not registered.
    static ViewType GetViewType(TypeId type);

    /// Whether a list names the interface.
    bool Has(TypeId type) const;
    /// Empty, with an error in the log, when no list names the interface.
    Template GetAssetReference(TypeId type) const;
    ViewHolderType GetViewHolderType(TypeId type) const;
    template <class T>
    Template GetAssetReference() const {
        return GetAssetReference(TypeId::Of<T>());
    }
    template <class T>
    ViewHolderType GetViewHolderType() const {
        return GetViewHolderType(TypeId::Of<T>());
    }

private:
    const ViewTemplateData* Find(TypeId type) const;

    std::vector<ViewTemplateData> _views;

    FIELDS(ViewRootTemplate, GameplayTemplate, LoaderTemplate, PopupsTemplate, OverlayTemplate);
};

}
