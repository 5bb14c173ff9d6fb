/*
 * Draws the calendar popup: the week's cards with their reward icons, the month's chests on a
 * segmented bar, and the button that claims or closes. The popup only displays: it is given
 * indexes, statuses and counts, and reports taps through its events. Cards and bars are collected
 * when the view is created, while chests and icons are instantiated by the setup calls. Chests
 * have to be added in rising order of days and before the progress bar is set up, because each bar
 * takes its range from two neighbouring chests. The bar's animation then reuses the fraction
 * stored by that setup.
 */
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/utilities/localization_utility.h"
#include "core/views/popup_view.h"
#include "engine/clips/animation.h"
#include "engine/render/camera.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/floating_reward.h"
#include "game/features/daily_rewards/daily_reward_popup.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Features::DailyRewards {

using Core::ResourceSystem::ResourceVisualType;

// Any id other than pink or violet, an unknown or empty one included, falls to 2, the yellow box.
int ChestSprites::GetBoxColor(std::string_view id) {
    if (id == BOX_PINK)
        return 0;
    return id == BOX_VIOLET ? 1 : 2;
}

// Only the pink sprite is tested, and the test comes before the color is chosen, so without it
// every id throws. The result refers to this object's own member; the callers copy it into their
// image.
const Sprite& ChestSprites::UpdateBoxSprite(std::string_view chestId) const {
    if (!_boxPink) {
        Log::Editor::Error("Sprites no exist");
        throw std::logic_error("Sprites no exist");
    }
    switch (GetBoxColor(chestId)) {
    case 0:
        return _boxPink;
    case 1:
        return _boxViolet;
    default:
        return _boxYellow;
    }
}

// The button is optional. The type is compared at the time of the tap, and listeners learn only
// whether the icon is an avatar.
void DailyRewardResourceView::WhenCreated() {
    if (_button)
        _button->OnClick.Subscribe(
            this, [this] { OnDailyButtonClicked.Invoke(_resourceVisualType == ResourceVisualType::Avatar); });
}

void DailyRewardResourceView::EnableShine(bool enable) {
    if (_shine)
        _shine->SetActive(enable);
    if (_backlight)
        _backlight->SetActive(enable);
}

// Every case sets both shine and opacity, so an icon can move from one status to another without
// leftovers. The count is different: Claimed blanks it, and no other case brings it back, so it
// has to be set again with `SetText`.
void DailyRewardResourceView::SetRewardStatus(DailyRewardCardStatus status) {
    switch (status) {
    case DailyRewardCardStatus::Unavailable:
        EnableShine(false);
        ChangeRewardImageAlpha(1);
        break;
    case DailyRewardCardStatus::Current:
        EnableShine(true);
        ChangeRewardImageAlpha(1);
        break;
    case DailyRewardCardStatus::Claimed:
        EnableShine(false);
        SetText("", true);
        ChangeRewardImageAlpha(0.5f);
        break;
    }
}

void DailyRewardResourceView::SetText(const std::string& text, bool enable) {
    if (!_countText)
        return;
    _countText->SetText(text);
    _countText->SetEnabled(enable);
}

// Icons without a box lack one of the two handles and are left as they are, whatever chest the
// card names.
void DailyRewardResourceView::UpdateBoxColor(const std::string& chestId) {
    if (_boxIcon && _boxColorChanger)
        _boxIcon->Sprite = _boxColorChanger->UpdateBoxSprite(chestId);
}

// The popup offers the avatar to all icons of a card; only those of the avatar type take it. An
// empty sprite leaves the picture in place.
void DailyRewardResourceView::SetupAvatar(const Sprite& avatar) {
    if (_resourceVisualType == ResourceVisualType::Avatar && _rewardImage && avatar)
        _rewardImage->Sprite = avatar;
}

// Only the opacity changes, so the image keeps its tint.
void DailyRewardResourceView::ChangeRewardImageAlpha(float alpha) {
    if (_rewardImage)
        _rewardImage->Color.A = alpha;
}

void MonthlyRewardResourceView::WhenCreated() {
    if (_bubbleButton)
        _bubbleButton->OnClick.Subscribe(this, [this] { OnMonthlyRewardClicked.Invoke(); });
}

// The chest for day 7 is ahead at 6 claims and reached at 7. It shines at exactly 6, when the next
// claim will reach it, and not at 5. The box picture is optional, but the gift, the check mark,
// the background and the title are used without a test and have to be assigned.
void MonthlyRewardResourceView::Setup(int id, int monthlyProgress, const std::string& chestId) {
    _chestId = chestId;
    _monthlyId = id;
    if (_boxImage && _boxColorChanger)
        _boxImage->Sprite = _boxColorChanger->UpdateBoxSprite(chestId);
    const bool ahead = monthlyProgress < id;
    _gift->SetActive(ahead);
    _checkbox->SetActive(!ahead);
    _rewardBackground->Sprite = ahead ? _defaultSprite : _claimedSprite;
    _dayTitle->GetNode().SetActive(ahead);
    _dayTitle->SetText(Format("{0}", id));
    EnableShine(id == monthlyProgress + 1);
}

namespace {

/// One card of the week.
class DailyRewardItemView final : public Component {
public:
    Handle<Node> ParentContainer() const { return _parentContainer; }
    Handle<Image> CheckBoxImage() const { return _checkBoxImage; }

    void SetTitles(const std::string& text, DailyRewardCardStatus status) {
        _dayTitle->SetText(text);
        _dayTitle->Color = GetTextRewardColor(status);
    }

    // A value outside the enum gets the unavailable color here, while `SetCardStatus` throws for
    // it.
    Color GetTextRewardColor(DailyRewardCardStatus status) const {
        switch (status) {
        case DailyRewardCardStatus::Claimed:
            return _claimedColor;
        case DailyRewardCardStatus::Current:
            return _currentColor;
        default:
            return _unavailableColor;
        }
    }

    // Sets the final look at once, without animation. `UpdateRewardItem` is the animated way from
    // Current to Claimed.
    void SetCardStatus(DailyRewardCardStatus status) {
        switch (status) {
        case DailyRewardCardStatus::Claimed:
            _checkBoxImage->GetNode().SetActive(true);
            _shine->GetNode().SetActive(false);
            _background->Sprite = _claimedBG;
            _checkBoxRect->SetAsLastSibling();
            break;
        case DailyRewardCardStatus::Current:
            _checkBoxImage->GetNode().SetActive(false);
            _shine->GetNode().SetActive(true);
            _background->Sprite = _currentBG;
            break;
        case DailyRewardCardStatus::Unavailable:
            _checkBoxImage->GetNode().SetActive(false);
            _shine->GetNode().SetActive(false);
            _background->Sprite = _unvailableBG;
            break;
        default:
            throw std::out_of_range("dailyRewardCardStatus");
        }
    }

    /// The cards come in one after another.
    Task<> ShowAnimation(int animationIndex) {
        // The scale drops to 0 before the delay, otherwise the card would stand at full size until
        // its turn. Card 0 starts at once; card 6 waits 0.3 s and is full size after about 0.6 s.
        // The token ties the wait to the life of the card.
        GetNode().SetLocalScale(0);
        co_await Delay(0.05f * static_cast<float>(animationIndex), DestroyToken());
        co_await Tweens::Scale(NodeOf(this), 1, 0.3f).SetEase(Ease::OutBack);
    }

    /// The card is claimed: its check mark pops in.
    Tween UpdateRewardItem() {
        // Punch, fade, color and check mark run side by side, and only the check mark's tween is
        // returned. A caller that awaits it goes on after 0.3 s, while the title's color takes 0.5
        // s.
        Tweens::PunchScale(NodeOf(this), Vec3(0.08f), 0.35f, 2);
        Tweens::Fade(_shine, 0, 0.4f);
        _checkBoxImage->GetNode().SetActive(true);
        // The mark is shrunk right after it is switched on, so it grows from nothing instead of
        // appearing at full size first.
        _checkBoxImage->GetNode().SetLocalScale(0);
        _background->Sprite = _claimedBG;
        Tweens::Value(this, _dayTitle->Color, _claimedColor, 0.5f,
                      [title = _dayTitle](Color color) { title->Color = color; });
        _checkBoxRect->SetAsLastSibling();
        return Tweens::Scale(NodeOf(_checkBoxImage.Get()), 1, 0.3f).SetEase(Ease::OutBack);
    }

private:
    Handle<Image> _shine;
    Handle<Image> _background;
    Handle<Image> _checkBoxImage;
    Sprite _claimedBG;
    Sprite _currentBG;
    Sprite _unvailableBG;
    Handle<Text> _dayTitle;
    Handle<Node> _checkBoxRect;
    Handle<Node> _parentContainer;
    Color _claimedColor;
    Color _currentColor;
    Color _unavailableColor;

    FIELDS(_shine, _background, _checkBoxImage, _claimedBG, _currentBG, _unvailableBG, _dayTitle, _checkBoxRect,
           _parentContainer, _claimedColor, _currentColor, _unavailableColor);
};

/// A bar between two chests of the month, and the count over it.
struct ProgressSegment {
    Handle<Image> Bar;
    Handle<Text> Title;
};

class DailyRewardPopupView final : public PopupView<IDailyRewardPopupView> {
public:
    const std::vector<Handle<MonthlyRewardResourceView>>& MonthlyRewardItems() const override {
        return _monthlyRewardItems;
    }

    // Takes the same `canClaim` as `SetupButtons`: the label and its outline chosen here belong to
    // the button picture chosen there. The countdown is hidden while a claim is due.
    void Localize(bool canClaim) override {
        _nextRewardTitle->SetText(_localization->Localize("ui/dailyreward/05"));
        _calendarTitle->SetText(_localization->Localize("ui/dailyreward/03"));
        _playEveryDayTitle->SetText(_localization->Localize("ui/dailyreward/04"));
        _buttonText->SetText(_localization->Localize(canClaim ? "ui/chainoffer/02" : "ui/text/46"));
        _buttonText->Outline = canClaim ? _claimOutline : _smallOutline;
        _timerText->GetNode().SetActive(!canClaim);
    }

    void SetupButtons(bool canClaim) override {
        _bigClaimButton->GetNode().SetActive(canClaim);
        _claimButtonImage->Sprite = canClaim ? _claimButtonSprite : _smallButtonSprite;
        // Without a claim due, the same button closes the popup instead. Its scale is set back to
        // 1 because `Claim` shrinks it to 0.
        if (canClaim) {
            _claimButton->OnClick.Subscribe(this, &DailyRewardPopupView::Claim);
            _bigClaimButton->OnClick.Subscribe(this, &DailyRewardPopupView::Claim);
        } else {
            _claimButton->GetNode().SetLocalScale(1);
            _claimButton->OnClick.Subscribe(this, [this] { OnCloseClicked.Invoke(); });
        }
    }

    // Removes the handlers as well as the buttons, so a later tap cannot claim.
    void HideClaim() override {
        _claimButton->OnClick.Unsubscribe(this);
        _bigClaimButton->OnClick.Unsubscribe(this);
        _bigClaimButton->GetNode().SetActive(false);
        _claimButton->GetNode().SetActive(false);
    }

    // Fills one card and finishes when it has grown in. The arguments are taken by value because
    // the function goes on after its caller's statement has moved on.
    Task<> SetupDailyRewards(CardIcons icons, int index, DailyRewardCardStatus status, std::string chestId,
                             std::optional<Sprite> avatar) override {
        if (index < 0 || index >= static_cast<int>(_dailyRewardItems.size()))
            throw std::out_of_range(Format("The calendar has no card {0}", index + 1));
        const Handle<DailyRewardItemView> card = _dailyRewardItems[index];
        card->SetTitles(Format(_localization->Localize("ui/text/55"), index + 1), status);
        card->SetCardStatus(status);
        // Started here but awaited only after the icons are in place, so the icons are added while
        // the card is growing in and no card waits for another.
        const Task<> shown = card->ShowAnimation(index);
        std::vector<Handle<DailyRewardResourceView>> copies;
        for (const auto& [icon, text] : icons) {
            const Handle<DailyRewardResourceView> copy =
                icon->Instantiate<DailyRewardResourceView>(card->ParentContainer());
            // The count has to be set before the status: for a claimed card `SetRewardStatus`
            // blanks it, and in the other order the count would show again.
            copy->SetText(text, true);
            copy->UpdateBoxColor(chestId);
            copy->SetRewardStatus(status);
            if (avatar)
                copy->SetupAvatar(*avatar);
            copy->OnDailyButtonClicked.Subscribe(this, [this, index, copy](bool isAvatar) {
                OnDailyRewardButtonClicked.Invoke(index, NodeOf(copy.Get()), isAvatar);
            });
            copies.push_back(copy);
        }
        co_await shown;
        // The icons are recorded only now, when the card has grown in. Growing the list to `index
        // + 1` allows any order: if card 3 is done first, the list has four entries and the first
        // three are empty.
        if (static_cast<int>(_dailyRewardResourceViews.size()) <= index)
            _dailyRewardResourceViews.resize(index + 1);
        _dailyRewardResourceViews[index] = std::move(copies);
    }

    Task<> SetupMonthlyRewards(Template milestone, int monthlyProgress, int id, std::string chestId) override {
        const Handle<MonthlyRewardResourceView> copy =
            milestone.Instantiate<MonthlyRewardResourceView>(_monthlyRewardsRoot);
        copy->Setup(id, monthlyProgress, chestId);
        // Taken before the push, so it is the chest's own position, which a tap reports.
        const int index = static_cast<int>(_monthlyRewardItems.size());
        _monthlyRewardItems.push_back(copy);
        copy->OnMonthlyRewardClicked.Subscribe(
            this, [this, index, copy] { OnMonthlyRewardButtonClicked.Invoke(index, NodeOf(copy.Get())); });
        // Repeated for each chest, because the last chest sets the scale of the whole track and so
        // moves the earlier ones.
        PlaceMilestones();
        return {};
    }

    // With chests at 7, 14 and 30 and 9 claims, the first bar is full, the second shows 2/7 under
    // the title "9/14", and the third is empty. The range includes its start but not its end, so
    // at exactly 7 claims the second bar is the current one, at 0/7.
    void SetupProgressBar(int monthlyProgress) override {
        for (size_t i = 0; i < _monthlyRewardItems.size() && i < _segments.size(); ++i) {
            const int id = _monthlyRewardItems[i]->MonthlyId();
            const int previous = Previous(i);
            const ProgressSegment& segment = _segments[i];
            segment.Title->GetNode().SetActive(false);
            segment.Bar->FillAmount = monthlyProgress < id ? 0.f : 1.f;
            if (previous <= monthlyProgress && monthlyProgress < id) {
                // The two numbers are stored only while the length is still 0, and then kept for
                // `InitializeProgressbar` and `AnimateProgressBar`.
                if (_maxDaysProgressBar == 0) {
                    _currentDayProgressBar = monthlyProgress - previous;
                    _maxDaysProgressBar = id - previous;
                    segment.Bar->FillAmount =
                        static_cast<float>(_currentDayProgressBar) / static_cast<float>(_maxDaysProgressBar);
                }
                segment.Title->GetNode().SetActive(true);
                segment.Title->SetText(Format("{0}/{1}", monthlyProgress, id));
            }
        }
    }

    // Puts the current bar back to the stored fraction. A length of 0 means that none was stored;
    // the bar is then full, which also avoids a division by zero.
    void InitializeProgressbar(int monthProgress) override {
        if (const ProgressSegment* segment = CurrentSegment(monthProgress))
            segment->Bar->FillAmount = _maxDaysProgressBar == 0 ? 1.f
                                                                : static_cast<float>(_currentDayProgressBar) /
                                                                      static_cast<float>(_maxDaysProgressBar);
    }

    void UpdateTimer(bool isOver, TimeSpan remaining) override {
        // The last text stays when the countdown is over, so a zero or negative time is not shown.
        if (isOver)
            return;
        _timerText->SetText(Core::Utilities::LocalizationUtility::GetNormalizedTimer(remaining, _localization));
    }

    Task<> SetupFloatingRewards(std::vector<Core::ResourceSystem::ResourceCase> cases, int index) override {
        const Vec3 position = _dailyRewardItems.at(index)->GetNode().Position();
        co_await _floatingReward->Setup({.CenterWorldPosition = Vec2(position), .ResourceCases = std::move(cases)});
    }

    // Plays the claim in order: the icons dim, the sound plays, the check mark pops in for 0.3 s,
    // `onChecked` receives the screen points of the check mark and the month's reward, and 0.7 s
    // more pass before the caller goes on. A bad index throws in `at`.
    Task<> AnimateItem(int index, Callback<Vec3, Vec3> onChecked) override {
        const Handle<DailyRewardItemView> card = _dailyRewardItems.at(index);
        const Vec3 to(ScreenPointOf(*_firstMonthReward), 0);
        const Vec3 from(ScreenPointOf(card->CheckBoxImage()->GetNode()), 0);
        // A card that is still growing in has no recorded icons yet; the test skips them and keeps
        // the index inside the list.
        if (index < static_cast<int>(_dailyRewardResourceViews.size())) {
            for (const Handle<DailyRewardResourceView>& icon : _dailyRewardResourceViews[index])
                icon->SetRewardStatus(DailyRewardCardStatus::Claimed);
        }
        _soundService->PlaySound(Core::SoundSystem::UISoundType::StarHit);
        co_await card->UpdateRewardItem();
        onChecked(from, to);
        co_await Delay(0.7f);
    }

    // Takes the count before the claim and moves the bar one day on. With 9 claims between chests
    // 7 and 14, the bar goes from 2/7 to 3/7 and the title from "9/14" to "10/14"; with 13, it
    // fills up at "14/14". `SetupProgressBar` has to run first, since the target is divided by the
    // length stored there.
    Task<> AnimateProgressBar(int monthProgress) override {
        const ProgressSegment* segment = CurrentSegment(monthProgress);
        if (!segment)
            co_return;
        // The pointer lies inside `_segments`, so the subtraction gives its index. When the count
        // is past every chest, `CurrentSegment` falls back to the first bar; `current` is then
        // false, the target is a full bar and the title stays.
        const int index = static_cast<int>(segment - _segments.data());
        const bool current = IsCurrent(index, monthProgress);
        const float target =
            current ? static_cast<float>(_currentDayProgressBar + 1) / static_cast<float>(_maxDaysProgressBar) : 1.f;
        const int id =
            index < static_cast<int>(_monthlyRewardItems.size()) ? _monthlyRewardItems[index]->MonthlyId() : 0;
        float time = 0;
        bool titled = false;
        while (time <= 1) {
            time += FrameTime::Delta();
            const Handle<Image> bar = segment->Bar;
            // Each frame closes a share of the remaining gap equal to the elapsed time, gently at
            // first. The loop ends only after a pass with `time` above 1, where the share is
            // capped at 1, so the bar lands on its target. Without the cap a long frame would
            // carry it past.
            bar->FillAmount += (target - bar->FillAmount) * std::min(time, 1.f);
            if (!titled && time >= 0.3f) {
                titled = true;
                if (current)
                    segment->Title->SetText(Format("{0}/{1}", monthProgress + 1, id));
            }
            co_await NextFrame();
        }
    }

private:
    void WhenCreated() override {
        ForwardClose(OnCloseClicked, TapFeedback::None);
        // A card's position in this list is the index used by all the other methods.
        _dailyRewardItems = _dailyRewardItemsRoot->GetComponentsInChildren<DailyRewardItemView>(Search::All);
        for (const Ref<Node>& child : _progressBarsRoot->Children())
            _segments.push_back(
                {child->Find("Fill")->GetComponent<Image>(), child->Find("Label")->GetComponent<Text>()});
        // The bars stay hidden until `PlaceMilestones` finds a chest for them, so a layout may
        // hold more bars than the month has chests.
        for (ProgressSegment& segment : _segments)
            segment.Bar->GetNode().Parent()->SetActive(false);
    }

    // Both buttons lead here, and both lose their handlers after the first tap, so the second
    // button cannot claim again while the two shrink.
    void Claim() {
        OnClaimClicked.Invoke();
        _claimButton->OnClick.Unsubscribe(this);
        _bigClaimButton->OnClick.Unsubscribe(this);
        Tweens::Scale(NodeOf(_claimButton.Get()), 0, 0.2f).SetEase(Ease::OutCubic);
        Tweens::Scale(NodeOf(_bigClaimButton.Get()), 0, 0.2f).SetEase(Ease::OutCubic);
    }

    // The first bar starts at day 0; any other starts at the day of the chest before it.
    int Previous(size_t index) const { return index == 0 ? 0 : _monthlyRewardItems[index - 1]->MonthlyId(); }
    bool IsCurrent(int index, int monthProgress) const {
        return index < static_cast<int>(_monthlyRewardItems.size()) && Previous(index) <= monthProgress &&
               monthProgress < _monthlyRewardItems[index]->MonthlyId();
    }
    /// The segment of the month's count, or the first when the count is past every chest.
    const ProgressSegment* CurrentSegment(int monthProgress) const {
        const int count = static_cast<int>(std::min(_segments.size(), _monthlyRewardItems.size()));
        for (int i = 0; i < count; ++i) {
            if (IsCurrent(i, monthProgress))
                return &_segments[i];
        }
        return count > 0 ? &_segments[0] : nullptr;
    }

    /// The chests stand at the ends of their bars, which share the track in proportion to their days.
    void PlaceMilestones() {
        const int count = static_cast<int>(std::min(_segments.size(), _monthlyRewardItems.size()));
        if (count == 0)
            return;
        const float width = _progressBarsRoot->SizeDelta().x;
        const float left = -width / 2;
        // At least 1, so that a last chest at day 0 does not divide by zero.
        const float last = static_cast<float>(std::max(1, _monthlyRewardItems[count - 1]->MonthlyId()));
        for (int i = 0; i < count; ++i) {
            const float start = static_cast<float>(Previous(i)) / last;
            const float end = static_cast<float>(_monthlyRewardItems[i]->MonthlyId()) / last;
            Node& bar = *_segments[i].Bar->GetNode().Parent();
            bar.SetActive(true);
            bar.SetAnchoredPosition({left + width * (start + end) / 2, 0});
            // The 6 extra units are spread around the bar's center, so neighbouring bars overlap
            // slightly at the chest between them.
            bar.SetSizeDelta({width * (end - start) + 6, bar.SizeDelta().y});
            Node& chest = _monthlyRewardItems[i]->GetNode();
            chest.SetAnchoredPosition({left + width * end, chest.AnchoredPosition().y});
        }
    }

    Handle<Button> _claimButton;
    // Shown only while a claim is due; `_claimButton` serves in both cases.
    Handle<Button> _bigClaimButton;
    Handle<Image> _claimButtonImage;
    Sprite _claimButtonSprite;
    Sprite _smallButtonSprite;
    /// The label's outline on each of the two pictures.
    Color _claimOutline;
    Color _smallOutline;
    Handle<Text> _timerText;
    Handle<Text> _buttonText;
    Handle<Text> _calendarTitle;
    Handle<Text> _nextRewardTitle;
    Handle<Text> _playEveryDayTitle;
    Handle<Node> _firstMonthReward;
    Handle<Components::FloatingReward> _floatingReward;
    Handle<Node> _monthlyRewardsRoot;
    Handle<Node> _progressBarsRoot;
    Handle<Node> _dailyRewardItemsRoot;
    Inject<Core::Services::ILocalization> _localization;

    std::vector<Handle<DailyRewardItemView>> _dailyRewardItems;
    std::vector<ProgressSegment> _segments;
    std::vector<Handle<MonthlyRewardResourceView>> _monthlyRewardItems;
    // One list of icons per card, by card index; an entry is empty until its card has grown in.
    std::vector<std::vector<Handle<DailyRewardResourceView>>> _dailyRewardResourceViews;
    // Days already counted inside the current segment, as stored by `SetupProgressBar`: 2 for 9
    // claims after a chest at 7.
    int _currentDayProgressBar = 0;
    // Length of the current segment in days, 7 between chests at 7 and 14. 0 means that nothing
    // has been stored yet.
    int _maxDaysProgressBar = 0;

    FIELDS_AFTER(PopupViewBase, _claimButton, _bigClaimButton, _claimButtonImage, _claimButtonSprite,
                 _smallButtonSprite, _claimOutline, _smallOutline, _timerText, _buttonText, _calendarTitle,
                 _nextRewardTitle, _playEveryDayTitle, _firstMonthReward, _floatingReward, _monthlyRewardsRoot,
                 _progressBarsRoot, _dailyRewardItemsRoot);
};

REGISTER_TYPE(DailyRewardItemView);
REGISTER_TYPE(DailyRewardPopupView);

}

REGISTER_TYPE(ChestSprites);
REGISTER_TYPE(DailyRewardResourceView);
REGISTER_TYPE(MonthlyRewardResourceView);
REGISTER_TYPE(DailyRewardResourcesConfig);

}
