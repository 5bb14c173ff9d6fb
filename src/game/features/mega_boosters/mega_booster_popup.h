/*
 * Declares the popup's input and the components that draw it: puzzle, bar, shine and info panel.
 * The controller passes the input to the view, reaches the components through
 * IMegaBoosterPopupView and pushes state into them. The info panel is the one that asks the
 * service itself, to learn whether the totem is complete, and it holds the puzzle view so that it
 * can outline the last part on closing. The puzzle's animated calls depend on an earlier
 * UpdatePuzzleStatus, which stores the part they act on.
 */
#pragma once

#include "core/views/view.h"
#include "engine/scene/component.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "runtime/math.h"

namespace Pelagrin {
class Animation;
class Button;
class CanvasGroup;
class Image;
class ParticleSystem;
class Text;
}

namespace Pelagrin::Core::Services {
class ILocalization;
}

namespace Pelagrin::Game::Features::MegaBoosters {

class MegaBoosterPopupInput final : public Object {
public:
    MegaBoosterPopupIntroductionType IntroductionType = MegaBoosterPopupIntroductionType::None;
};

/// The totem's picture puzzle: one piece a part, shown up to the part opened last.
class MegaBoosterPuzzleView final : public Component {
public:
    void UpdatePuzzleStatus(const std::vector<bool>& partsStatus, bool withAnimation, std::optional<int> lastOpenedId,
                            Handle<Components::StoryRoadmapRewardIcon> spawnedIcon, bool highlightPartOutline);
    /// Grows the piece that the last update asked for.
    Task<> PlayPieceAnimation();
    /// Outlines the piece opened last for a moment.
    void HighlightPartAnimation();

private:
    void WhenCreated() override;

    // The position in this list is the part's index and also the number in its clip's name.
    std::vector<Handle<Node>> _pieces;
    Handle<Pelagrin::Animation> _animation;
    Handle<ParticleSystem> _particle;
    // The piece waiting for its clip. UpdatePuzzleStatus sets it and PlayPieceAnimation takes it
    // out, so one request plays once.
    std::optional<int> _needToPlayAnimation;
    std::vector<std::string> _animationClips;
    // The reward's icon, moved under this node by an update and destroyed when the piece's clip
    // starts.
    Handle<Components::StoryRoadmapRewardIcon> _spawnedIcon;
    // Kept from the last update, so that the info panel can ask for the highlight without knowing
    // the part.
    std::optional<int> _lastOpened;

    FIELDS(_pieces, _animation, _particle);
};

/// The bar under the totem: parts found while the totem is incomplete, the streak after.
class MegaBoosterProgressBarView final : public Component {
public:
    void UpdatePieceStatus(bool boosterIsCollected, int available, int from, bool withAniamtion);
    // Takes the target before the current value, the reverse of UpdatePieceStatus, which takes the
    // available count first.
    void UpdateStreakStatus(bool streakActivated, int targetProgress, int currentProgress);
    void UpdateProgressBarText(int currentValue, int maxValue);
    // Starts the fill and returns without waiting for it to finish.
    Task<> StartFillAnimation(int currentValue, int maxValue);
    Task<> AnimateTextChangePieces();
    std::string ShownText() const;
    std::string ShownDescription() const;

private:
    void SetDescription(const std::string& key, bool active, float largestSize);

    // Its FillAmount is the progress shown; _sliderFill only changes its sprite.
    Handle<Image> _sliderMask;
    Handle<Image> _sliderFill;
    Handle<Image> _backgroundImage;
    Handle<Text> _progressText;
    Sprite _pieceBackground;
    Sprite _pieceFill;
    Color _pieceBarTextOutlineColor;
    Sprite _streakBackground;
    Sprite _streakFill;
    Color _streakBarTextOutlineColor;
    Handle<Text> _description;
    // Repeats the description's text and is visible only with the active wording.
    Handle<Text> _descriptionShadow;
    Color _descriptionColorInProgress;
    Color _descriptionColorActive;
    Color _descriptionOutlineActive;
    Color _descriptionOutlineInProgress;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS(_sliderMask, _sliderFill, _backgroundImage, _progressText, _pieceBackground, _pieceFill,
           _pieceBarTextOutlineColor, _streakBackground, _streakFill, _streakBarTextOutlineColor, _description,
           _descriptionShadow, _descriptionColorInProgress, _descriptionColorActive, _descriptionOutlineActive,
           _descriptionOutlineInProgress);
};

/// The rays and sparks behind an active totem.
class MegaBoosterActivationShineView final : public Component {
public:
    void Show();
    void Hide();
    // Leaves _isShown alone, so a Show that follows still turns on the shine images.
    Task<> PLayAnimationForPuzzleCompleted();
    bool IsShown() const { return _isShown; }

private:
    std::vector<Handle<Node>> _shineImages;
    Handle<Node> _particles;
    Handle<Image> _darkened;
    Handle<Image> _backShadow;
    // Lets repeated calls of Show or Hide return early. It starts false, so a Hide before the
    // first Show changes nothing.
    bool _isShown = false;

    FIELDS(_shineImages, _particles, _darkened, _backShadow);
};

/// How parts are found, or how the streak works, over the popup's content.
class MegaBoosterInfoPopupView final : public Component {
public:
    // The argument only decides whether closing outlines the last part; which of the two panels
    // appears depends on the parts.
    void Show(bool highlightLastOpenedPart);
    void Hide();
    bool IsShown() const;

private:
    void WhenCreated() override;

    Handle<Button> _megaBoosterPartsCloseButton;
    Handle<Button> _megaBoosterStreakCloseButton;
    Handle<Node> _megaBoosterPartsInfo;
    Handle<Node> _megaBoosterStreakInfo;
    // Made fully transparent while a panel is up and opaque again on Hide.
    Handle<CanvasGroup> _mainPopupViewCanvasGroup;
    Handle<MegaBoosterPuzzleView> _megaBoosterPuzzleView;
    bool _highlightLastPart = false;
    Inject<IMegaBoosterService> _megaBoosterService;

    FIELDS(_megaBoosterPartsCloseButton, _megaBoosterStreakCloseButton, _megaBoosterPartsInfo, _megaBoosterStreakInfo,
           _mainPopupViewCanvasGroup, _megaBoosterPuzzleView);
};

/// The totem's popup.
class IMegaBoosterPopupView : public Core::ViewSystem::IView<MegaBoosterPopupInput> {
public:
    virtual void SetActiveCloseButton(bool active) = 0;
    virtual Handle<Button> CloseButton() = 0;
    virtual Handle<Button> InfoButton() = 0;
    virtual Handle<MegaBoosterProgressBarView> MegaBoosterProgressBarView() = 0;
    virtual Handle<MegaBoosterPuzzleView> MegaBoosterPuzzleView() = 0;
    virtual Handle<MegaBoosterActivationShineView> MegaBoosterActivationShineView() = 0;
    virtual Handle<MegaBoosterInfoPopupView> MegaBoosterInfoPopupView() = 0;
};

}
