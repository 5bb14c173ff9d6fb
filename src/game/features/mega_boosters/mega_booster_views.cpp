/*
 * Draws the totem's popup and makes the reward icon that flies into it. The popup view hands its
 * components to the controller, which first sets their state and then starts the animations: the
 * new piece grows, the bar fills, and a completed totem gets its fades and new wording. The icon
 * generator creates an icon off screen, brings it to the centre and exposes it, until the puzzle
 * view adopts it and destroys it. Several animation calls return before their tweens end, so
 * callers that need a pause add their own delay.
 */
#include "core/extensions/container_extensions.h"
#include "core/services/localization.h"
#include "core/views/popup_view.h"
#include "core/views/view_holder.h"
#include "engine/clips/animation.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/additional_resource.h"
#include "game/components/rewards/reward_icon.h"
#include "game/features/mega_boosters/mega_booster_popup.h"
#include "runtime/format.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::MegaBoosters {

namespace Keys {
constexpr const char* SuperSlotHeader = "ui/totem/01";
constexpr const char* SuperSlotDescription = "ui/totem/03";
constexpr const char* PiecesDescriptionInProgress = "ui/totem/04";
constexpr const char* PiecesDescriptionActive = "ui/totem/05";
constexpr const char* StreakDescriptionInProgress = "ui/totem/07";
constexpr const char* StreakDescriptionActive = "ui/totem/08";
}

// The puzzle.

void MegaBoosterPuzzleView::WhenCreated() {
    // Builds one clip name a piece, so the two lists have equal length: three pieces give piece_0,
    // piece_1 and piece_2. The bounds checks further down rely on that.
    _animationClips.clear();
    for (size_t piece = 0; piece < _pieces.size(); ++piece)
        _animationClips.push_back(Format("piece_{0}", piece));
}

// Shows the pieces up to the last opened one and, with animation, prepares that piece for
// PlayPieceAnimation. Of the status list only the length is used, so the picture is right only
// because parts open in order.
void MegaBoosterPuzzleView::UpdatePuzzleStatus(const std::vector<bool>& partsStatus, bool withAnimation,
                                               std::optional<int> lastOpenedId,
                                               Handle<Components::StoryRoadmapRewardIcon> spawnedIcon,
                                               bool highlightPartOutline) {
    _lastOpened = lastOpenedId;
    // A null icon leaves the one adopted earlier in place.
    if (spawnedIcon) {
        _spawnedIcon = spawnedIcon;
        const Handle<Node> icon = NodeOf(spawnedIcon.Get());
        // Keeping the world position stops the icon from jumping when its parent changes; the
        // tween then slides it from where it was.
        icon->SetParent(NodeOf(this), Keep::World);
        Tweens::AnchoredMoveY(icon, -70, 0.27f);
    }
    // The shorter list sets the limit, so a mismatch between record and scene does not read past
    // either one.
    const int count = static_cast<int>(std::min(partsStatus.size(), _pieces.size()));
    for (int index = count - 1; index >= 0; --index)
        if (const Handle<Node>& piece = _pieces[static_cast<size_t>(index)])
            piece->SetActive(lastOpenedId && index <= *lastOpenedId);
    if (highlightPartOutline)
        HighlightPartAnimation();
    if (lastOpenedId && withAnimation && *lastOpenedId >= 0 &&
        *lastOpenedId < static_cast<int>(_animationClips.size())) {
        // The check against the clip list also covers the access to _pieces below, as both have
        // the same length.
        _needToPlayAnimation = lastOpenedId;
        if (const Handle<Node>& piece = _pieces[static_cast<size_t>(*lastOpenedId)])
            piece->SetLocalScale(0.f);
    }
}

// Plays the clip requested by the last animated update and ends after the clip's length. Without a
// request or an animation component it ends at once.
Task<> MegaBoosterPuzzleView::PlayPieceAnimation() {
    if (!_needToPlayAnimation || !_animation)
        co_return;
    // The request is cleared before the first wait, so a second call made meanwhile finds nothing
    // to play.
    const std::string clip = _animationClips[static_cast<size_t>(*std::exchange(_needToPlayAnimation, std::nullopt))];
    _animation->Play(clip);
    if (_spawnedIcon) {
        // The icon stays for one more frame while the clip starts, so that the spot is not left
        // empty. It is checked again afterwards because it may have gone during the wait.
        co_await NextFrame(DestroyToken());
        if (_spawnedIcon)
            NodeOf(_spawnedIcon.Get())->Destroy();
    }
    co_await Delay(_animation->Length(clip), DestroyToken());
}

// Also called by the info panel on closing. It does nothing unless an update has stored a part
// that has a piece with an image.
void MegaBoosterPuzzleView::HighlightPartAnimation() {
    if (!_lastOpened || *_lastOpened < 0 || *_lastOpened >= static_cast<int>(_pieces.size()))
        return;
    const Handle<Node> piece = _pieces[static_cast<size_t>(*_lastOpened)];
    const Handle<Image> pieceImage = piece ? piece->GetComponent<Image>() : nullptr;
    if (!pieceImage)
        return;
    // A copy under the piece, whose white outline widens and fades.
    const Handle<Node> copy = Node::Create("Highlight", piece->Parent());
    // Copies the whole rectangle of the piece, so the two line up exactly under the same parent.
    copy->SetAnchors(piece->AnchorMin(), piece->AnchorMax());
    copy->SetPivot(piece->Pivot());
    copy->SetAnchoredPosition(piece->AnchoredPosition());
    copy->SetSizeDelta(piece->SizeDelta());
    copy->SetSiblingIndex(piece->SiblingIndex());
    const Handle<CanvasGroup> group = copy->AddComponent<CanvasGroup>();
    // One group over the rings and the face lets a single fade take them all out together.
    group->Alpha = 0.5f;
    std::vector<Handle<Node>> outline;
    for (int direction = 0; direction < 8; ++direction) {
        const Handle<Node> ring = Node::Create("Outline", copy);
        // Anchors from corner to corner with no extra size make the ring as large as the copy.
        ring->SetAnchors({0, 0}, {1, 1});
        ring->SetSizeDelta({0, 0});
        const Handle<Image> image = ring->AddComponent<Image>();
        image->Sprite = pieceImage->Sprite;
        image->Color = Color::White;
        image->Material.Fill = Color{1, 1, 1, 1};
        outline.push_back(ring);
    }
    // Created after the rings, so it lies over them and only their shifted edges show as an
    // outline.
    const Handle<Image> face = Node::Create("Face", copy)->AddComponent<Image>();
    NodeOf(face.Get())->SetAnchors({0, 0}, {1, 1});
    NodeOf(face.Get())->SetSizeDelta({0, 0});
    face->Sprite = pieceImage->Sprite;
    if (_particle) {
        const Handle<Node> sparks = NodeOf(_particle.Get());
        sparks->SetAnchoredPosition(copy->AnchoredPosition());
        sparks->SetSiblingIndex(copy->SiblingIndex());
        _particle->Play();
    }
    // Captures the handles by value, because the tween calls it after this method has returned.
    // Each ring is checked, as the nodes may be gone by then.
    auto spread = [outline](float distance) {
        for (size_t direction = 0; direction < outline.size(); ++direction) {
            // The step is an eighth of a full turn, 45 degrees in radians. At distance 7,
            // direction 0 goes to (7, 0), direction 1 to about (4.95, 4.95) and direction 2 to
            // about (0, 7).
            const float angle = static_cast<float>(direction) * 0.7853982f;
            if (outline[direction])
                outline[direction]->SetAnchoredPosition({std::cos(angle) * distance, std::sin(angle) * distance});
        }
    };
    // Sets the starting distance at once, so the rings are not stacked in the middle until the
    // tween first runs.
    spread(7);
    // Widens for 0.5 s, holds for 1.4 s and fades for 0.35 s, so the copy is removed after about
    // 2.25 s.
    Sequence(copy)
        .Append(Tweens::Value(copy, 7.f, 12.f, 0.5f, spread).SetEase(Ease::InOutSine))
        .AppendInterval(1.4f)
        .Append(Tweens::Fade(group, 0, 0.35f).SetEase(Ease::Linear))
        .AppendCallback({this, [copy] {
                             if (copy)
                                 copy->Destroy();
                         }});
}

// The bar.

namespace {

// Progress as a share from 0 to 1: 3 of 5 gives 0.6, 7 of 5 is cut to 1, -1 of 5 is raised to 0. A
// maximum of zero or less gives 0 and avoids the division.
float ShareOf(int currentValue, int maxValue) {
    return maxValue > 0 ? std::clamp(static_cast<float>(currentValue) / static_cast<float>(maxValue), 0.f, 1.f) : 0.f;
}

}

void MegaBoosterProgressBarView::UpdateProgressBarText(int currentValue, int maxValue) {
    _progressText->SetText(Format("{0}/{1}", currentValue, maxValue));
    _sliderMask->FillAmount = ShareOf(currentValue, maxValue);
}

// Writes the text at once and lets the fill grow over 0.3 s. The returned task does not cover the
// tween.
Task<> MegaBoosterProgressBarView::StartFillAnimation(int currentValue, int maxValue) {
    _progressText->SetText(Format("{0}/{1}", currentValue, maxValue));
    Tweens::FillAmount(_sliderMask, ShareOf(currentValue, maxValue), 0.3f);
    return {};
}

// Both labels get the same text and size, so the shadow matches when it is visible. Colour and
// outline change on the front label only.
void MegaBoosterProgressBarView::SetDescription(const std::string& key, bool active, float largestSize) {
    NodeOf(_descriptionShadow.Get())->SetActive(active);
    for (const Handle<Text>& label : {_description, _descriptionShadow}) {
        label->SetText(_localization->Localize(key));
        label->FontSize = largestSize;
    }
    _description->Color = active ? _descriptionColorActive : _descriptionColorInProgress;
    _description->Outline = active ? _descriptionOutlineActive : _descriptionOutlineInProgress;
}

void MegaBoosterProgressBarView::UpdatePieceStatus(bool boosterIsCollected, int available, int from,
                                                   bool withAniamtion) {
    _backgroundImage->Sprite = _pieceBackground;
    _sliderFill->Sprite = _pieceFill;
    _progressText->Outline = _pieceBarTextOutlineColor;
    if (boosterIsCollected)
        SetDescription(Keys::PiecesDescriptionActive, true, 71);
    else
        SetDescription(Keys::PiecesDescriptionInProgress, false, 50);
    // The count is the one the new piece brings from the start; only the bar grows to it.
    UpdateProgressBarText(available, from);
    // Must follow UpdateProgressBarText, which has just set the full share. With 3 of 5 the bar is
    // put back to 0.4, and StartFillAnimation later takes it to 0.6; with none available the share
    // is held at 0.
    if (withAniamtion)
        _sliderMask->FillAmount = ShareOf(available - 1, from);
}

void MegaBoosterProgressBarView::UpdateStreakStatus(bool streakActivated, int targetProgress, int currentProgress) {
    _backgroundImage->Sprite = _streakBackground;
    _sliderFill->Sprite = _streakFill;
    _progressText->Outline = _streakBarTextOutlineColor;
    if (streakActivated)
        SetDescription(Keys::StreakDescriptionActive, true, 59);
    else
        SetDescription(Keys::StreakDescriptionInProgress, false, 50);
    // Swaps the arguments back to current before target, the order in which the text is written.
    UpdateProgressBarText(currentProgress, targetProgress);
}

// Shrinks the label, changes it while it has no size and grows it again, 0.8 s in all, so the
// change of wording itself is not seen.
Task<> MegaBoosterProgressBarView::AnimateTextChangePieces() {
    const Handle<Node> description = NodeOf(_description.Get());
    co_await Sequence(description)
        .Append(Tweens::Scale(description, 0.f, 0.4f))
        .AppendCallback({this,
                         [this] {
                             // Passing false keeps the shadow hidden, since it is a separate node
                             // that does not scale with the label. That also picks the in-progress
                             // colours, so the active ones are set by hand right after. The shadow
                             // comes on when the label is back at full size.
                             SetDescription(Keys::PiecesDescriptionActive, false, 71);
                             _description->Color = _descriptionColorActive;
                             _description->Outline = _descriptionOutlineActive;
                         }})
        .Append(Tweens::Scale(description, 1.f, 0.4f));
    NodeOf(_descriptionShadow.Get())->SetActive(true);
}

std::string MegaBoosterProgressBarView::ShownText() const {
    return _progressText->GetText();
}

std::string MegaBoosterProgressBarView::ShownDescription() const {
    return _description->GetText();
}

// The shine.

void MegaBoosterActivationShineView::Show() {
    // Nothing is touched when the shine is already on, so frequent status updates do not switch
    // the nodes again.
    if (_isShown)
        return;
    for (const Handle<Node>& shine : _shineImages)
        shine->SetActive(true);
    if (_particles)
        _particles->SetActive(true);
    _isShown = true;
}

void MegaBoosterActivationShineView::Hide() {
    if (!_isShown)
        return;
    for (const Handle<Node>& shine : _shineImages)
        shine->SetActive(false);
    if (_particles)
        _particles->SetActive(false);
    _isShown = false;
}

// Turns on the particles and starts both fades, then returns without waiting for them.
Task<> MegaBoosterActivationShineView::PLayAnimationForPuzzleCompleted() {
    if (_particles)
        _particles->SetActive(true);
    for (const Handle<Image>& image : {_darkened, _backShadow}) {
        if (!image)
            continue;
        // Made transparent before the node is turned on, otherwise the image would flash at its
        // old alpha for a moment.
        image->SetAlpha(0);
        NodeOf(image.Get())->SetActive(true);
        Tweens::Fade(image, 1, 0.5f);
    }
    return {};
}

// The info panel.

void MegaBoosterInfoPopupView::WhenCreated() {
    // Only one panel is up at a time, so both buttons can share one handler that turns off both.
    for (const Handle<Button>& close : {_megaBoosterPartsCloseButton, _megaBoosterStreakCloseButton})
        close->OnClick.Subscribe(this, &MegaBoosterInfoPopupView::Hide);
}

void MegaBoosterInfoPopupView::Show(bool highlightLastOpenedPart) {
    _highlightLastPart = highlightLastOpenedPart;
    const Ref<MegaBoosterPartsController> parts =
        _megaBoosterService->GetMegaBoosterPartsController(MegaBoosterType::Totem);
    // A missing controller counts as incomplete and gives the panel about parts.
    const bool complete = parts && parts->IsOpen();
    _megaBoosterStreakInfo->SetActive(complete);
    _megaBoosterPartsInfo->SetActive(!complete);
    _mainPopupViewCanvasGroup->Alpha = 0;
}

void MegaBoosterInfoPopupView::Hide() {
    // The popup's content is visible again before the highlight starts, so the outline can be
    // seen.
    _mainPopupViewCanvasGroup->Alpha = 1;
    _megaBoosterPartsInfo->SetActive(false);
    _megaBoosterStreakInfo->SetActive(false);
    // The flag is cleared as it is read, so one Show with the highlight leads to at most one
    // outline, even if Hide runs twice.
    if (std::exchange(_highlightLastPart, false) && _megaBoosterPuzzleView)
        _megaBoosterPuzzleView->HighlightPartAnimation();
}

bool MegaBoosterInfoPopupView::IsShown() const {
    return _megaBoosterPartsInfo->IsActiveSelf() || _megaBoosterStreakInfo->IsActiveSelf();
}

namespace {

// The popup.
class MegaBoosterPopupView final : public Core::ViewSystem::PopupView<IMegaBoosterPopupView> {
public:
    void SetActiveCloseButton(bool active) override {
        if (const Handle<Button> close = CloseButton())
            NodeOf(close.Get())->SetActive(active);
    }
    // The base class must be named here; a plain CloseButton() would call this override again
    // without end.
    Handle<Button> CloseButton() override { return PopupViewBase::CloseButton(); }
    Handle<Button> InfoButton() override { return _infoButton; }
    // The type is written with its namespace because inside this class the plain name finds the
    // method. The other getters follow the same rule.
    Handle<MegaBoosters::MegaBoosterProgressBarView> MegaBoosterProgressBarView() override {
        return _megaBoosterProgressBarView;
    }
    Handle<MegaBoosters::MegaBoosterPuzzleView> MegaBoosterPuzzleView() override { return _megaBoosterPuzzleView; }
    Handle<MegaBoosters::MegaBoosterActivationShineView> MegaBoosterActivationShineView() override {
        return _megaBoosterActivationShineView;
    }
    Handle<MegaBoosters::MegaBoosterInfoPopupView> MegaBoosterInfoPopupView() override {
        return _megaBoosterInfoPopupView;
    }

private:
    void WhenCreated() override {
        for (const Handle<Text>& header : {_popupHeader, _popupHeaderShadow})
            header->SetText(_localization->Localize(Keys::SuperSlotHeader));
        _popupHeader->Outline = Color::FromHex("0c4c5e");
        _popupDescription->SetText(_localization->Localize(Keys::SuperSlotDescription));
        _popupDescription->Outline = Color::FromHex("1c594f");
    }

    // The activation has its own clip, with the shine; every other showing plays the kit's.
    Task<> PlayShow(CancellationToken token) override {
        // Without an input or an animation component the activation falls back to the kit's
        // showing as well.
        if (_input && _input->IntroductionType == MegaBoosterPopupIntroductionType::ShowActivationAnimation &&
            _animation) {
            co_await _animation->PlayAsync(_activationPopupAnimation, token);
            co_return;
        }
        co_await PopupViewBase::PlayShow(token);
    }

    Handle<Button> _infoButton;
    Handle<MegaBoosters::MegaBoosterProgressBarView> _megaBoosterProgressBarView;
    Handle<MegaBoosters::MegaBoosterPuzzleView> _megaBoosterPuzzleView;
    Handle<MegaBoosters::MegaBoosterActivationShineView> _megaBoosterActivationShineView;
    Handle<MegaBoosters::MegaBoosterInfoPopupView> _megaBoosterInfoPopupView;
    Handle<Pelagrin::Animation> _animation;
    std::string _activationPopupAnimation = "activation";
    Handle<Text> _popupHeaderShadow;
    Handle<Text> _popupHeader;
    Handle<Text> _popupDescription;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS_AFTER(PopupViewBase, _infoButton, _megaBoosterProgressBarView, _megaBoosterPuzzleView,
                 _megaBoosterActivationShineView, _megaBoosterInfoPopupView, _animation, _activationPopupAnimation,
                 _popupHeaderShadow, _popupHeader, _popupDescription);
};

/// The icon of a totem part that a reward hands out.
class MegaBoosterIconGenerator final : public IMegaBoosterIconGenerator {
public:
    // Each call makes a new icon, which becomes the one that SpawnedIcon answers. If the template
    // yields nothing, the current icon is null and the other methods leave it alone.
    Handle<Components::StoryRoadmapRewardIcon> GetCurrentIcon() override {
        const Handle<Node> root = _viewHolder->ViewRoot()->Root;
        _spawnedIcon = _icons->MegaBoosterTemplate.Instantiate<Components::StoryRoadmapRewardIcon>(root);
        if (!_spawnedIcon)
            return nullptr;
        // Parked far off its final place until MoveToScreenCenter or the caller moves it.
        NodeOf(_spawnedIcon.Get())->SetPosition({-2000, -2000, 0});
        // With no part open there is no picture, and the icon keeps the one from its template.
        if (const Sprite part = _asset->PreviousOpenPartIcon(*_service))
            _spawnedIcon->SetupImage(part);
        // The current icon goes on this list too; MoveToScreenCenter skips it when it clears the
        // others.
        _earlierIcons.push_back(_spawnedIcon);
        return _spawnedIcon;
    }

    Handle<Components::StoryRoadmapRewardIcon> SpawnedIcon() override { return _spawnedIcon; }

    // Ends when the scaling is done, after 0.55 s, so a caller that waits opens the popup with the
    // icon at its final size.
    Task<> HideShine() override {
        if (!_spawnedIcon)
            co_return;
        _spawnedIcon->HideShine();
        co_await Tweens::Scale(NodeOf(_spawnedIcon.Get()), 2.3f, 0.55f);
    }

    // After a reward of three pieces the list holds three icons: the first two are destroyed and
    // the third moves to the centre over 0.65 s. Taking the list out empties it, so a repeated
    // call does not go through the same icons again.
    void MoveToScreenCenter() override {
        // Only the last piece goes on to the totem's popup; the others of a reward of several pieces were shown in
        // its panel and would stay where it left them.
        for (const Handle<Components::StoryRoadmapRewardIcon>& icon : std::exchange(_earlierIcons, {}))
            if (icon && icon != _spawnedIcon)
                NodeOf(icon.Get())->Destroy();
        if (!_spawnedIcon)
            return;
        _spawnedIcon->AddCanvas();
        Tweens::AnchoredMove(NodeOf(_spawnedIcon.Get()), {0, 0}, 0.65f);
    }

private:
    Handle<Components::StoryRoadmapRewardIcon> _spawnedIcon;
    std::vector<Handle<Components::StoryRoadmapRewardIcon>> _earlierIcons;
    Inject<Core::ViewSystem::IViewHolder> _viewHolder;
    Inject<IMegaBoosterService> _service;
    Inject<Components::BoxRewardIconsConfig> _icons;
    Inject<MegaBoosterConfigAsset> _asset;
};

}

REGISTER_TYPE(MegaBoosterPuzzleView);
REGISTER_TYPE(MegaBoosterProgressBarView);
REGISTER_TYPE(MegaBoosterActivationShineView);
REGISTER_TYPE(MegaBoosterInfoPopupView);
// This class is in an unnamed namespace, so it has to be registered in the same file.
REGISTER_TYPE(MegaBoosterPopupView);
REGISTER_TYPE(MegaBoosterConfigAsset);

// Gives the feature's installer a way to install the generator without seeing its class.
void InstallMegaBoosterIconGenerator(Container& container) {
    InstallService<MegaBoosterIconGenerator>(container);
}

}
