/*
 * Plays the stages that have nothing to complete, holding each until its token is cancelled. For a
 * coming-soon stage, control runs from the scene's pose to the one-time popup and then to the
 * story screen, and the wait comes last. The pose is read from the component whose stage id
 * matches, and the popup's record in the progress store decides whether it is shown again. The
 * popup has its own view and controller, and the stage does not wait for it to be closed.
 */
#include "game/features/story/coming_soon.h"

#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/scene/scenes.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/features/progress_system/records/player_records.h"
#include "game/features/story/quest_controller_provider.h"
#include "game/features/story/story_helper_service.h"
#include "game/screens/story/story_screen_rule.h"
#include "kits/camera_guy/framer.h"
#include "kits/storyteller/character_component.h"
#include "kits/storyteller/rail_mesh.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Story {

namespace {

/// The coming-soon camera: dominating, so that it alone sets the camera while it stands.
class CameraSetupFrame final : public Vantrel::CameraGuy::IFrameSource {
public:
    // Copies the values, so the frame does not depend on the component's setup while it stands on
    // the framer.
    explicit CameraSetupFrame(const ComingSoonComponent::CameraSetup& setup)
        : _position(setup.m_position), _size(setup.m_size), _rotation(setup.m_rotation) {}

    Vec2 Position() const override { return _position; }
    float Size() const override { return _size; }
    float Rotation() const override { return _rotation; }
    float Weight() const override { return 1; }
    bool IsDominating() const override { return true; }

private:
    Vec2 _position;
    float _size;
    float _rotation;
};

}

void ComingSoonComponent::ApplySetup() {
    // Not awaited, so the characters, objects and animations are set without waiting for the
    // camera's frame to pass.
    ApplyCamera();
    for (const CharacterSetup& setup : m_characters) {
        if (!setup.m_character)
            continue;
        const auto mesh = setup.m_character->GetRailMesh();
        // A character without a rail mesh and a vertex name that is not found both give null here.
        // Either is logged, and the idle behaviour is still set, with a null vertex.
        Components::Character::Vertex* vertex = mesh ? mesh->FindVertex(setup.m_vertex) : nullptr;
        if (!vertex)
            Log::Story::Error("[ComingSoonComponent] {0} has no vertex \"{1}\".", setup.m_character->GetNode().Name(),
                              setup.m_vertex);
        Components::Character::SetIdleBehaviour(*setup.m_character, setup.m_pose, vertex, setup.m_facing, 0.0f);
    }
    for (const TransformSetup& setup : m_transforms) {
        if (!setup.m_transform)
            continue;
        if (setup.m_applyPosition)
            setup.m_transform->SetPosition(setup.m_position);
        // Turns the object by z alone: a rotation of (10, 20, 90) sets an angle of 90 degrees.
        // Without its flag, each part of the transform keeps the scene's value.
        if (setup.m_applyRotation)
            setup.m_transform->SetAngle(setup.m_rotation.z);
        if (setup.m_applyScale)
            setup.m_transform->SetLocalScale(setup.m_scale);
    }
    for (const SkeletonAnimationSetup& setup : m_skeletonAnimationSetup) {
        if (setup.m_skeletonAnimation)
            setup.m_skeletonAnimation->SetAnimation(setup.m_trackIndex, setup.m_animationId, setup.m_loopAnimation);
    }
}

Task<> ComingSoonComponent::ApplyCamera() {
    const Handle<Vantrel::CameraGuy::Framer> framer = m_camera.m_framer;
    if (!framer)
        co_return;
    const auto frame = New<CameraSetupFrame>(m_camera);
    framer->AddFrame(frame);
    co_await NextFrame(DestroyToken());
    // The framer may be gone after the wait, so its handle is tested again. The local reference
    // keeps the frame alive until it has been removed.
    if (framer)
        framer->RemoveFrame(*frame);
}

REGISTER_TYPE(ComingSoonComponent);

Task<> DummyGameplay::Play(Ref<Core::Data::Stage>, CancellationToken ct) {
    co_await WhenCancelled(ct);
}

// The check and the mark both build their key here, so a stage "s1" is looked up and recorded as
// "s1 popup". A different suffix would show the popup again to players who have already seen it.
std::string ComingSoonGameplay::PopupId(const Core::Data::Stage& stage) {
    return stage.Id + " popup";
}

Task<> ComingSoonGameplay::Play(Ref<Core::Data::Stage> stage, CancellationToken ct) {
    _questControllerProvider->SetInstance(New<EndlessQuestController>());
    _storyHelperService->SetCurrentState(CurrentStoryState::ComingSoon);
    // A scene with no matching component keeps its own pose, and the stage still plays.
    if (const Handle<ComingSoonComponent> component = FindComingSoonComponent(*stage))
        component->ApplySetup();
    if (!_comingSoonProgress->WasOneTimePopupShown(PopupId(*stage)))
        ShowComingSoonPopup(*stage);
    co_await _storyScreenRule->OpenStoryScreen(false, false);
    co_await WhenCancelled(ct);
}

void ComingSoonGameplay::ShowComingSoonPopup(const Core::Data::Stage& stage) {
    try {
        if (!_viewService->IsShown<IComingSoonPopupView>())
            _viewService->Show<IComingSoonPopupView>();
        // Marked once Show has returned, not when the popup is closed. If Show throws, the mark is
        // skipped and the popup is tried again the next time the stage plays.
        _comingSoonProgress->MarkOneTimePopupShown(PopupId(stage));
    } catch (const OperationCancelled&) {
        // Cancellation passes through to the caller, and this handler stands first because
        // handlers are tried in order. Other failures are logged, so that the story screen still
        // opens without the popup.
        throw;
    } catch (const std::exception& failure) {
        Log::Story::Error("Failed to show coming soon popup. {0}", failure);
    }
}

// Inactive components are passed over, and if several carry the same stage id, the first one found
// is used.
Handle<ComingSoonComponent> ComingSoonGameplay::FindComingSoonComponent(const Core::Data::Stage& stage) {
    for (const Handle<ComingSoonComponent>& component : Scenes::FindAll<ComingSoonComponent>(Search::Active)) {
        if (component->StageId() == stage.Id)
            return component;
    }
    return nullptr;
}

REGISTER_STAGE_GAMEPLAY(Empty, DummyGameplay);
REGISTER_STAGE_GAMEPLAY(ComingSoon, ComingSoonGameplay);

/// Says that more of the story is on its way; any of its buttons closes it.
class ComingSoonPopupView final : public PopupView<IComingSoonPopupView> {
    void WhenCreated() override {
        // The button may be left unset in the view; its press and ForwardClose both end in the
        // same OnClose event.
        if (_commonButton)
            Forward(_commonButton, OnClose);
        ForwardClose(OnClose);
    }

    Handle<Button> _commonButton;

    FIELDS_AFTER(PopupViewBase, _commonButton);
};

class ComingSoonPopupViewController final : public PopupController<IComingSoonPopupView> {
public:
    Task<> StartFlow() override {
        co_await ShowView();
        // Subscribed after ShowView has finished, so this controller does not act on a close
        // raised while the popup is still opening. The flow then lasts until _closed completes.
        _view->OnClose.Subscribe(this, &ComingSoonPopupViewController::Close);
        co_await _closed;
    }
};

REGISTER_TYPE(ComingSoonPopupView);
REGISTER_VIEW(IComingSoonPopupView, Popup, ComingSoonPopupViewController);

}
