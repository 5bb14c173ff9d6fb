#include "game/features/story/marks/repair_marks.h"

#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/solo/solo_thread.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/ui_element_picker.h"
#include "core/views/view_model.h"
#include "engine/render/camera.h"
#include "engine/render/pixel_space.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scenes.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/canvas.h"
#include "game/components/tutorial_overlay/hand_with_tooltip.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/story_quest_controllers.h"
#include "game/features/story/story_screen_flow.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/core/mahjong_open_rule.h"
#include "game/screens/story/story_screen.h"
#include "kits/storyteller/character_component.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Story {

using Components::Character::CharacterComponent;
using Core::Data::BuildingModeRepairInfo;
using Core::Data::StageType;
using Core::Data::StoryType;
using Core::SoundSystem::UISoundType;
using Screens::Components::IStatusBarWidgetView;
using Screens::QuestSignals::UIBlocking;

TutorialLayerScope::TutorialLayerScope(Handle<Node> target, int sortingOrder) : _target(std::move(target)) {
    if (!_target)
        return;
    _picker = _target->AddComponent<Core::ViewSystem::UIElementPicker>();
    _picker->Pick(sortingOrder);
}

void TutorialLayerScope::Dispose() {
    if (_picker) {
        _picker->Unpick();
        _picker->RemoveFromNode();
    }
    _picker = nullptr;
}

Handle<QuestMarks> MarksController::FindView() {
    return Scenes::FindFirst<QuestMarks>(Search::All);
}

std::vector<BuildingModeRepairInfo> MarksController::GenerateRepairsList() {
    std::vector<BuildingModeRepairInfo> records;
    const Ref<Vantrel::Building::IQuestController> quest = _questControllerProvider->GetInstance();
    if (!quest)
        return records;
    const int available = _purse->AvailableCurrency();
    for (const std::string& id : quest->GetTodoList()) {
        const Vantrel::Building::RepairInfo info = quest->GetRepairInfo(id);
        records.push_back({.ID = id,
                           .Text = id,
                           .Complete = false,
                           .Price = info.price,
                           .Affordable = available >= info.price,
                           .TotalSteps = info.chainLength,
                           .CompleteSteps = info.chainIndex});
    }
    return records;
}

Task<> MarksController::MakeButtons(StageType stageType, CancellationToken ct, bool enabledOnStart) {
    // A stage that is over makes no marks: they, the screen and the tutorial would stay over whatever comes next.
    const Handle<QuestMarks> view = FindView();
    if (!view || ct.IsCancelled())
        co_return;
    _ct = ct;
    view->OnPickedRepair.Unsubscribe(this);
    view->OnPickedRepair.Subscribe(this, &MarksController::OnRepairPicked);
    std::vector<BuildingModeRepairInfo> records = GenerateRepairsList();
    const int tutorial = Preferences::GetInt(JourneyTutorialKey, 0);
    co_await _storyScreenRule->ShowStoryScreen();
    if (!view || ct.IsCancelled())
        co_return;
    view->UpdateMarks(std::move(records), _storyRoadmapProgressProvider->StoryType(), enabledOnStart);
    if (tutorial == 0 && stageType == StageType::BuildingTutorial) {
        // In its turn at the gate; a stage left before then gives the turn straight back.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        _soloThread->ScheduleSolo([self = Ref(this)](CancellationToken stage) { return self->MarkTutorial(stage); },
                                  ct);
    }
    if (_autoPlayer && _autoPlayer->IsAutoPlayer() && !view->ButtonsList().empty() && view->ButtonsList().front())
        view->ButtonsList().front()->ButtonPressed();
}

Task<> MarksController::SetActiveMarks(bool isActive) {
    if (const Handle<QuestMarks> view = FindView())
        co_await view->SetActiveMarks(isActive, 0);
}

void MarksController::CloseMarks() {
    if (const Handle<QuestMarks> view = FindView())
        view->CloseMarks();
}

void MarksController::OnRepairPicked(std::string id, Handle<QuestMarkElement> questMark, bool ignoreBusy) {
    Log::Story::Debug("On repair picked: {0}", id);
    ExecuteRepair(std::move(id), questMark, ignoreBusy, _ct);
}

Task<> MarksController::ExecuteRepair(std::string id, Handle<QuestMarkElement> questMark, bool ignoreBusy,
                                      CancellationToken ct) {
    // A copy: the tutorial that waits on it ends inside the call, and forgets it.
    if (const std::optional<CompletionSource<>> click = _markClickPromise)
        click->TrySet();
    _vibrate->VibrateLight();
    _soundService->PlaySound(UISoundType::TapAnyButton);
    if (_anyActiveRepairEnergyAnimation) {
        Log::Story::Debug("Active repair energy animation");
        co_return;
    }

    BuildingModeRepairInfo record;
    for (BuildingModeRepairInfo& candidate : GenerateRepairsList()) {
        if (candidate.ID == id) {
            record = std::move(candidate);
            break;
        }
    }
    if (record.ID.empty()) {
        Log::Story::Debug("Repair id is null");
        co_return;
    }
    if (!record.Affordable) {
        switch (_storyRoadmapProgressProvider->StoryType()) {
        case StoryType::Default:
            _mahjongOpenRule->Play(Screens::Core::MahjongEnterType::PlayWithPopupFromStory);
            break;
        case StoryType::Special:
            StorySpecialShowNotEnoughTickets(questMark);
            break;
        default:
            break;
        }
        co_return;
    }

    if (!ignoreBusy)
        co_await WaitUntil([solo = _soloThread.Get()] { return !solo->IsBusy(); }, ct);
    if (_soloThread->IsBusy()) {
        Log::Story::Debug("Solo thread is busy");
        co_return;
    }

    // Set before the first wait, so that a second tap in this frame or during the flight is dropped; cleared however
    // the flow ends, or every later tap would be.
    _anyActiveRepairEnergyAnimation = true;
    const Finally clearFlags([this] {
        _anyActiveRepairEnergyAnimation = false;
        _isPlayedEnergyOneshot = false;
    });
    bool bought = false;
    // Whatever ends the flow before the gate takes the purchase leaves nothing bought: the screen is unblocked and
    // the marks come back, rather than one popped mark and a blocked screen.
    const Finally restore([this, &bought, ct] {
        if (bought)
            return;
        Unblock();
        if (!ct.IsCancelled())
            MakeButtons(StageType::Empty, ct, true);
    });
    if (questMark) {
        questMark->ChangeInteractableState(false);
        const Handle<Animator> animator = questMark->QuestAnimator();
        Tweens::DelayedCall(&questMark->GetNode(), 0.2f, Callback<>::Unowned([animator] {
            if (animator)
                animator->SetEnabled(false);
        }));
    }
    co_await FlyCurrency(record, questMark, ct);
    ct.ThrowIfCancelled();
    co_await _storyScreenRule->CloseStoryScreen();
    ct.ThrowIfCancelled();
    co_await PopMark(questMark);
    ct.ThrowIfCancelled();
    bought = BuyRepair(id, ct);
}

Task<> MarksController::FlyCurrency(BuildingModeRepairInfo record, Handle<QuestMarkElement> questMark,
                                    CancellationToken ct) {
    const Handle<IStatusBarWidgetView> statusBar = _viewModel->GetView<IStatusBarWidgetView>();
    if (!statusBar || !questMark)
        co_return;
    questMark->HideNotificationDot();
    _signalBus->Fire(UIBlocking{.IsBlocked = true});
    const Callback<> onHit(this, [this, questMark] {
        if (!questMark)
            return;
        if (!std::exchange(_isPlayedEnergyOneshot, true))
            _soundService->PlaySound(UISoundType::EnergyHitMark);
        _vibrate->VibrateLight();
        questMark->HitEffect();
    });
    switch (_storyRoadmapProgressProvider->StoryType()) {
    case StoryType::Default:
        if (const auto energy = statusBar->EnergyView())
            co_await energy->PlayStarAnimation(questMark->IconObject(), record.Price, onHit, ct);
        break;
    case StoryType::Special:
        if (const auto tickets = statusBar->TicketsView())
            co_await tickets->PlayTicketAnimation(questMark->IconObject(), record.Price, onHit, ct);
        break;
    default:
        break;
    }
}

Task<> MarksController::PopMark(Handle<QuestMarkElement> questMark) {
    if (!questMark)
        co_return;
    _soundService->PlaySound(UISoundType::MarkHiding);
    const Handle<Node> node = &questMark->GetNode();
    co_await Sequence().Append(Tweens::Scale(node, 1.13f, 0.1f)).Append(Tweens::Scale(node, 0, 0.1f));
}

bool MarksController::BuyRepair(std::string id, CancellationToken ct) {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
    return _soloThread->TrySolo([self = Ref(this), id](CancellationToken) { return self->Purchase(id, self->_ct); },
                                ct);
}

Task<> MarksController::Purchase(std::string id, CancellationToken ct) {
    const Ref<Vantrel::Building::IQuestController> quest = _questControllerProvider->GetInstance();
    CloseMarks();
    try {
        co_await quest->Buy(id, ct);
    } catch (...) {
        Unblock();
        throw;
    }
    Unblock();
    if (!quest->IsFinished()) {
        MakeButtons(StageType::Empty, ct, true);
        OnMarksCreatedAfterRepairExecute.Invoke();
    }
}

void MarksController::Unblock() {
    _signalBus->Fire(UIBlocking{.IsBlocked = false});
}

void MarksController::StorySpecialShowNotEnoughTickets(Handle<QuestMarkElement> questMark) {
    const Handle<QuestMarks> view = FindView();
    if (view && questMark)
        view->ShowNotEnoughPopup(Vec2(questMark->GetNode().Position()));
}

namespace {

/// Where the stage's people show on the screen, in pixels from the bottom left.
std::vector<Rect> PeopleOnTheScreen() {
    std::vector<Rect> people;
    for (const Handle<CharacterComponent>& character : Scenes::FindAll<CharacterComponent>(Search::Active)) {
        const Handle<SkeletonAnimation> skeleton = character->GetComponent<SkeletonAnimation>();
        if (!skeleton)
            continue;
        const Rect picture = skeleton->GetSkeleton().Bounds("root", {"shadow"});
        if (picture.IsEmpty())
            continue;
        const Node& node = character->GetNode();
        const Rect world = PixelSpaceOf(node).Bounds(picture);
        const float z = node.Position().z;
        people.push_back(
            Rect::FromMinMax(WorldToScreen(node, Vec3(world.Min(), z)), WorldToScreen(node, Vec3(world.Max(), z))));
    }
    return people;
}

/// The lantern of the stage's lighthouse, if one stands on it: the top of its picture, down to the gallery, in
/// screen pixels from the bottom left. It is what the stage is about.
std::optional<Rect> LanternOnTheScreen() {
    constexpr float LanternShare = 112.f / 480;
    for (const Handle<SpriteRenderer>& renderer : Scenes::FindAll<SpriteRenderer>(Search::Active)) {
        const Node& node = renderer->GetNode();
        if (node.Name() != "Lighthouse" || !renderer->Sprite || !renderer->IsEnabled())
            continue;
        const Rect world = renderer->WorldBounds();
        const float z = node.Position().z;
        const Rect tower =
            Rect::FromMinMax(WorldToScreen(node, Vec3(world.Min(), z)), WorldToScreen(node, Vec3(world.Max(), z)));
        return Rect{tower.X, tower.Max().y - tower.Height * LanternShare, tower.Width, tower.Height * LanternShare};
    }
    return std::nullopt;
}

/// Screen pixels from the bottom left.
Rect ScreenRectOf(const Node& node) {
    const Rect world = node.WorldRect();
    return Rect::FromMinMax(WorldToScreen(node, Vec3(world.Min(), 0)), WorldToScreen(node, Vec3(world.Max(), 0)));
}

Rect Grown(const Rect& rect, float by) {
    return Rect::FromMinMax(rect.Min() - Vec2(by), rect.Max() + Vec2(by));
}

}

float MarksController::TutorialTextHeight(const Node& mark, Vec2 pointedAt) {
    const Vec2 screen = Screen::Size();
    if (screen.y <= 0)
        return TutorialTextAnchor;
    const Handle<Canvas> canvas = mark.GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    // In the layout's units: the plate of ui/tutorial_overlay/text_info, and the hand of ui/tutorial_overlay/hand,
    // which points with the tip of its finger and taps from a little below and to the right.
    const Vec2 plate = Vec2(880, 180) * scale;
    const Rect hand = Rect::FromMinMax(pointedAt + Vec2(-64, -243) * scale, pointedAt + Vec2(176, 22) * scale);
    std::vector<Rect> clear = PeopleOnTheScreen();
    clear.push_back(ScreenRectOf(mark));
    clear.push_back(hand);
    if (const std::optional<Rect> lantern = LanternOnTheScreen())
        clear.push_back(*lantern);
    // The story screen's progress bar hangs from the top, its buttons stand at the bottom.
    const Rect safe = Screen::SafeArea();
    const float lowest = safe.Y + 340 * scale;
    const float highest = safe.Max().y - 372 * scale;
    const float gap = 12 * scale;
    const auto isClear = [&](float anchor) {
        const Rect placed = Grown(Rect::FromCenter({screen.x / 2, anchor * screen.y}, plate), gap);
        return std::ranges::none_of(clear, [&](const Rect& other) { return placed.Overlaps(other); });
    };
    // The place nearest the usual three quarters of the screen that is clear of the people, the mark, the hand and
    // the lantern; between the screen's bars if one is. Where none is, the plate stands over the progress bar,
    // hiding it whole rather than leaving its edges and its title showing around it.
    for (const bool withinTheBars : {true, false}) {
        if (const float overTheBar = (highest - gap + plate.y / 2) / screen.y; !withinTheBars && isClear(overTheBar))
            return overTheBar;
        std::optional<float> best;
        for (int percent = 5; percent <= 95; ++percent) {
            const float anchor = percent / 100.f;
            const Rect placed = Rect::FromCenter({screen.x / 2, anchor * screen.y}, plate);
            if ((withinTheBars && (placed.Y < lowest || placed.Max().y > highest)) || !isClear(anchor))
                continue;
            if (!best || std::abs(anchor - TutorialTextAnchor) < std::abs(*best - TutorialTextAnchor))
                best = anchor;
        }
        if (best)
            return *best;
    }
    return TutorialTextAnchor;
}

Task<> MarksController::MarkTutorial(CancellationToken stage) {
    const Handle<QuestMarks> view = FindView();
    if (!view || stage.IsCancelled())
        co_return;
    const std::vector<Handle<QuestMarkElement>>& marks =
        view->UpdateMarks(GenerateRepairsList(), _storyRoadmapProgressProvider->StoryType(), true);
    if (marks.empty() || !marks.front())
        co_return;
    const Handle<QuestMarkElement> first = marks.front();
    TutorialLayerScope lifted(&first->GetNode(), 2);
    // The camera may still be easing back from the quest's opening: the hand points where the mark has come to rest.
    co_await NextFrame(stage);
    co_await NextFrame(stage);
    if (!first)
        co_return;
    Vec3 handPosition(first->GetNode().Position());
    if (const Handle<Camera> camera = Camera::Main(); camera && first->TargetTransform)
        handPosition = Vec3(camera->WorldToScreen(first->TargetTransform->Position()), 0);
    const float textAnchor = TutorialTextHeight(first->GetNode(), Vec2(handPosition));
    // However the tutorial ends, its hand goes, then the mark comes down and the gate's turn is given back.
    const Ref<Components::HandWithTooltip> hand = New<Components::HandWithTooltip>();
    const Finally takeHandAway([hand] { hand->Dispose(); });
    // Its views are shown whole before they can be taken away.
    co_await hand->Initialize(_viewService.Get(), true, true, handPosition, _localization->Localize("ui/tutor/18"),
                              textAnchor, 0);
    _markClickPromise.emplace();
    const Finally forgetClick([this] { _markClickPromise.reset(); });
    // Left before the tap (a restart, the back button, the console's way to a level), the stage's tutorial ends
    // unfinished, and comes again on the next visit.
    co_await WithCancellation(_markClickPromise->GetTask(), stage);
    Preferences::SetInt(JourneyTutorialKey, 1);
}

void MarksController::Dispose() {
    DisposeView();
}
Task<> MarksController::DisposeView() {
    const Handle<QuestMarks> view = FindView();
    if (!view)
        co_return;
    co_await view->SetActiveMarks(false, 0);
    if (view)
        view->Destroy();
}

}
