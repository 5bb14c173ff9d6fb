#pragma once

#include "core/text_animator/text_animator.h"
#include "driver/driver.h"
#include "driver/screen_tree.h"
#include "engine/render/camera.h"
#include "engine/render/pixel_space.h"
#include "engine/render/placement.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_track.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/pages/fullscreen_items.h"
#include "game/features/story/pages/story_control_panel.h"
#include "game/features/story/quest/quest_component.h"
#include "game/features/story/quest/reactions.h"
#include "kits/bubbles/speech_view.h"
#include "kits/storyteller/character_component.h"
#include "runtime/json.h"
#include "scenarios/tail_tip.h"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Pelagrin::Testing {

/// Where a story's people stand on the screen, and what covers them: the faults a player frowns at in a still.
class StoryFaces {
public:
    /// Less than this much of a head, or of the rest of a body, may hide behind a picture drawn after it: a post's
    /// corner, a blade of grass.
    static constexpr float MostOfAHeadHidden = 0.08f;
    static constexpr float MostOfABodyHidden = 0.2f;
    /// Of a face, this much may hide behind the head of someone who stands before it, as people who stand close do.
    static constexpr float MostOfAFaceBehindSomeone = 0.25f;
    /// Of a body, this much may stand behind someone before it: more, and one stands on the other's head.
    static constexpr float MostOfABodyBehindSomeone = 0.5f;

    /// Each person whom the screen's side cuts while no one speaks: while someone speaks the camera is theirs, and
    /// then only the speaker must stand whole (`SpeakerFaults`). With `standing`, not someone who walks on or off.
    static std::vector<std::string> EdgeFaults(Driver& driver, const std::string& where, bool standing = false) {
        std::vector<std::string> faults;
        if (SomeoneSpeaks())
            return faults;
        const Json story = driver.Run("story");
        for (const Json& character : story.At("characters").Items())
            if (character.At("active").AsBool() && !character.At("head").IsNull() &&
                !(standing && OnTheirWay(character.At("name").AsString())))
                if (const std::string side = SideTouched(RectOf(character.At("box"))); !side.empty())
                    faults.push_back(fmt::format("{}: {} stands against the screen's {} edge", where,
                                                 character.At("name").AsString(), side));
        return faults;
    }

    /// Each fault on the screen now as a sentence, "signal_jetty at 720x1280: the mark's Price covers Mira's head".
    static std::vector<std::string> Faults(Driver& driver, const std::string& where) {
        std::vector<std::string> faults = EdgeFaults(driver, where);
        const std::vector<VisibleNode> shown = VisibleNodes();
        const Json story = driver.Run("story");
        for (const Json& character : story.At("characters").Items()) {
            if (!character.At("active").AsBool() || character.At("head").IsNull())
                continue;
            const std::string name = character.At("name").AsString();
            const Rect head = RectOf(character.At("head"));
            const Rect body = RectOf(character.At("body"));
            const auto drawnAs = [&](const std::string& someone) {
                return std::ranges::find_if(shown, [&](const VisibleNode& node) {
                    return node.Target->GetComponent<Game::Components::Character::CharacterComponent>() &&
                           node.Target->Name() == someone;
                });
            };
            const auto self = drawnAs(name);
            if (self == shown.end())
                continue;
            for (const Json& other : story.At("characters").Items()) {
                if (!other.At("active").AsBool() || other.At("head").IsNull() || other.At("name").AsString() == name)
                    continue;
                if (const auto theirs = drawnAs(other.At("name").AsString()); theirs == shown.end() || theirs < self)
                    continue;
                const float hidden = Share(RectOf(other.At("head")), head);
                if (hidden > MostOfAFaceBehindSomeone)
                    faults.push_back(fmt::format("{}: {} stands before {:.0f}% of {}'s face {}", where,
                                                 other.At("name").AsString(), hidden * 100, name, Print(head)));
                const float bodyHidden = Share(RectOf(other.At("head")), body) + Share(RectOf(other.At("body")), body);
                if (bodyHidden > MostOfABodyBehindSomeone)
                    faults.push_back(fmt::format("{}: {} stands before {:.0f}% of {}'s body {}", where,
                                                 other.At("name").AsString(), bodyHidden * 100, name, Print(body)));
            }
            const Node& scene = SceneRootOf(*self->Target);
            for (auto later = self + 1; later != shown.end(); ++later) {
                const Node& node = *later->Target;
                std::string covered;
                Rect cover = later->Bounds;
                if (IsPartOfAMark(node))
                    cover = AtItsPop(*later, shown);
                if (IsPartOfAMark(node) || IsPartOfAQuickTimeEvent(node) || IsPartOfAHint(node) ||
                    IsPartOfAControl(node)) {
                    if (Meets(cover, head))
                        covered = "head";
                    else if (Meets(cover, body))
                        covered = "body";
                } else if (IsProp(node, scene)) {
                    cover = ShownPart(*later);
                    if (Share(cover, head) > MostOfAHeadHidden)
                        covered = "head";
                    else if (Share(cover, body) > MostOfABodyHidden)
                        covered = "body";
                    // However little of them it hides, a post or a rope drawn over someone cuts them in two.
                    for (const auto& [part, rect] : {std::pair{"head", head}, std::pair{"body", body}}) {
                        const std::string way = covered.empty() ? Crossing(node, rect) : "";
                        if (!way.empty()) {
                            faults.push_back(fmt::format("{}: {} crosses {}'s {} {} {}", where, later->Path, name, part,
                                                         way, Print(rect)));
                            break;
                        }
                    }
                }
                if (!covered.empty())
                    faults.push_back(fmt::format("{}: {} {} covers {}'s {} {}", where, later->Path, Print(cover), name,
                                                 covered, Print(covered == "head" ? head : body)));
            }
            // A line that stands over a face, the speaker's own or a listener's, hides who says it or who hears it.
            for (const VisibleNode& node : shown) {
                const Handle<Game::Components::Bubbles::SpeechView> bubble =
                    node.Target->GetComponent<Game::Components::Bubbles::SpeechView>();
                if (!bubble || bubble->GetNode().LocalScale().x < 0.999f)
                    continue;
                if (const float hidden = Share(node.Bounds, head); hidden > MostOfAHeadHidden)
                    faults.push_back(fmt::format("{}: the bubble of \"{}\" {} covers {:.0f}% of {}'s face {}", where,
                                                 bubble->m_text ? bubble->m_text->GetText() : "", Print(node.Bounds),
                                                 hidden * 100, name, Print(head)));
            }
        }
        return faults;
    }

    /// Each two people who stand side by side on the same boards with less than a fifth of the narrower one between
    /// them: shoulder to shoulder, they read as one figure of two heads. Not someone who walks on or off.
    static std::vector<std::string> ApartFaults(Driver& driver, const std::string& where) {
        constexpr float LeastGap = 0.2f;
        std::vector<std::string> faults;
        const Json story = driver.Run("story");
        const auto& characters = story.At("characters").Items();
        for (std::size_t one = 0; one < characters.size(); ++one)
            for (std::size_t other = one + 1; other < characters.size(); ++other) {
                const Json& a = characters[one];
                const Json& b = characters[other];
                if (!a.At("active").AsBool() || !b.At("active").AsBool() || a.At("box").IsNull() ||
                    b.At("box").IsNull() || OnTheirWay(a.At("name").AsString()) || OnTheirWay(b.At("name").AsString()))
                    continue;
                const Rect first = RectOf(a.At("box")), second = RectOf(b.At("box"));
                // Feet on the same boards: within a tenth of the taller one's height.
                if (std::abs(first.Max().y - second.Max().y) > 0.1f * std::max(first.Height, second.Height))
                    continue;
                const float gap = std::max(second.X - first.Max().x, first.X - second.Max().x);
                if (gap < LeastGap * std::min(first.Width, second.Width))
                    faults.push_back(fmt::format("{}: {} and {} stand shoulder to shoulder, {:.0f} pixels apart {} {}",
                                                 where, a.At("name").AsString(), b.At("name").AsString(), gap,
                                                 Print(first), Print(second)));
            }
        return faults;
    }

    /// While the story's control panel shows, its buttons stand clear of what the scene shows: its people and the
    /// ground at their feet, a person's width to either side and a head's height below them, where what they stand
    /// beside stands (the quay's barrel by Orrick). The panel is a moment's aid over a scene, not a curtain on it.
    static std::vector<std::string> PanelFaults(Driver& driver, const std::string& where) {
        std::vector<std::string> faults;
        const auto panels = Scenes::FindAll<Game::Features::Story::StoryControlPanelView>(Search::Active);
        if (std::ranges::none_of(panels, [](const auto& panel) { return panel->IsPanelActive(); }))
            return faults;
        const std::vector<VisibleNode> shown = VisibleNodes();
        const Json story = driver.Run("story");
        for (const Json& character : story.At("characters").Items()) {
            if (!character.At("active").AsBool() || character.At("box").IsNull())
                continue;
            const Rect box = RectOf(character.At("box"));
            const Rect scene{box.X - box.Width, box.Y, box.Width * 3, box.Height + RectOf(character.At("head")).Height};
            for (const VisibleNode& button : shown)
                if (IsAPanelButton(*button.Target) && Meets(button.Bounds, scene)) {
                    faults.push_back(fmt::format("{}: the panel's {} {} covers {} or the ground at their feet {}",
                                                 where, button.Target->Name(), Print(button.Bounds),
                                                 character.At("name").AsString(), Print(scene)));
                    break;
                }
        }
        return faults;
    }

    /// The lantern of a stage's lighthouse (the top of its picture, down to the gallery) is what the stage is about:
    /// the bars at the top of the screen, the status bar and the story's progress, stand clear of it, and so does the
    /// tutorial's text over the first mark.
    static std::vector<std::string> LanternFaults(const std::string& where) {
        constexpr float LanternShare = 112.f / 480;
        std::vector<std::string> faults;
        const std::vector<VisibleNode> shown = VisibleNodes();
        const auto tower = std::ranges::find_if(shown, [](const VisibleNode& node) {
            const Handle<SpriteRenderer> renderer = node.Target->GetComponent<SpriteRenderer>();
            return node.Target->Name() == "Lighthouse" && renderer && renderer->Sprite;
        });
        if (tower == shown.end())
            return faults;
        const Rect& bounds = tower->Bounds;
        const Rect lantern{bounds.X, bounds.Y, bounds.Width, bounds.Height * LanternShare};
        for (auto later = tower + 1; later != shown.end(); ++later) {
            const bool bar = later->Path.find("/StatusBar/") != std::string::npos ||
                             later->Path.find("/StoryScreen/ProgressBar/") != std::string::npos;
            const bool hint = later->Path.find("/TutorialText") != std::string::npos;
            if ((bar || hint) && Meets(later->Bounds, lantern))
                faults.push_back(fmt::format("{}: {} {} covers the lighthouse's lantern {}", where, later->Path,
                                             Print(later->Bounds), Print(lantern)));
        }
        return faults;
    }

    /// A standing repair mark is what the player taps next: the status bar and the story's progress at the top of
    /// the screen, the screen's buttons and its offers (the free energy's bubble) stand clear of all of it, its tools,
    /// its price and its red dot, and so do the other marks, so that each price reads as its own.
    static std::vector<std::string> MarkFaults(const std::string& where) {
        std::vector<std::string> faults;
        const std::vector<VisibleNode> shown = VisibleNodes();
        for (auto part = shown.begin(); part != shown.end(); ++part) {
            const Node* mark = PaintedMarkOf(*part->Target);
            if (!mark)
                continue;
            for (const VisibleNode& other : shown) {
                const bool bar = other.Path.find("/StatusBar/") != std::string::npos ||
                                 other.Path.find("/StoryScreen/ProgressBar/") != std::string::npos;
                // An offer's glow fades out at its edge: a mark may stand at the end of it.
                const bool glow = other.Target->Name() == "Shine";
                if ((bar || (IsPartOfAControl(*other.Target) && !glow)) && Meets(other.Bounds, part->Bounds)) {
                    faults.push_back(fmt::format("{}: {} of the {} mark {} stands under {} {}", where, part->Path,
                                                 PriceOf(*mark), Print(part->Bounds), other.Path, Print(other.Bounds)));
                    break;
                }
            }
            // Two marks that touch read as one stack of pins: a hundredth of the screen's width keeps them apart.
            const float gap = Screen::Width() / 100.f;
            const Rect spread{part->Bounds.X - gap, part->Bounds.Y - gap, part->Bounds.Width + 2 * gap,
                              part->Bounds.Height + 2 * gap};
            for (auto later = part + 1; later != shown.end(); ++later) {
                const Node* otherMark = PaintedMarkOf(*later->Target);
                if (otherMark && otherMark != mark && Meets(later->Bounds, spread)) {
                    faults.push_back(fmt::format("{}: {} of the {} mark {} runs into {} of the {} mark {}", where,
                                                 part->Path, PriceOf(*mark), Print(part->Bounds), later->Path,
                                                 PriceOf(*otherMark), Print(later->Bounds)));
                    break;
                }
            }
        }
        return faults;
    }

    /// What a standing mark mends, its picture as it stands now, shows clear of the story screen's buttons, offers and
    /// Repairs bar: a lamp post under the offers' column is a repair the player cannot see.
    static std::vector<std::string> RepairFaults(const std::string& where) {
        constexpr float MostOfARepairHidden = 0.03f;
        std::vector<std::string> faults;
        const std::vector<VisibleNode> shown = VisibleNodes();
        for (const Handle<Game::Features::Story::QuestMarkElement>& mark :
             Scenes::FindAll<Game::Features::Story::QuestMarkElement>(Search::Active)) {
            const std::vector<const Node*> mended = MendedBy(*mark);
            for (const VisibleNode& picture : shown) {
                if (std::ranges::find(mended, picture.Target.Get()) == mended.end() ||
                    !picture.Target->GetComponent<SpriteRenderer>())
                    continue;
                const Rect painted = ShownPart(picture);
                for (const VisibleNode& control : shown)
                    if ((IsPartOfAControl(*control.Target) ||
                         control.Path.find("/StoryScreen/ProgressBar/") != std::string::npos) &&
                        Meets(control.Bounds, painted))
                        if (const float hidden = PaintShare(*picture.Target, painted, control.Bounds);
                            hidden > MostOfARepairHidden) {
                            faults.push_back(fmt::format("{}: {} {} covers {:.0f}% of {}'s {} {}", where, control.Path,
                                                         Print(control.Bounds), hidden * 100, mark->Info().ID,
                                                         picture.Target->Name(), Print(painted)));
                            break;
                        }
            }
        }
        return faults;
    }

    /// Who is in the scene, as a player watching it knows: someone comes into it when the screen first shows them, and
    /// leaves it when they walk out of the camera's sight; the camera that turns away from someone leaves them in it.
    /// Fed with the driver's `story` often enough to see each walk (a few times a second).
    class Cast {
    public:
        void Watch(const Json& story) {
            const Rect screen{0, 0, Screen::Width(), Screen::Height()};
            for (const Json& character : story.At("characters").Items()) {
                if (!character.At("active").AsBool() || character.At("box").IsNull())
                    continue;
                const std::string name = character.At("name").AsString();
                Presence& presence = _people[name];
                if (!RectOf(character.At("box")).Intersection(screen).IsEmpty())
                    presence = {.Seen = true, .WalkedSinceSeen = false};
                else if (OnTheirWay(name))
                    presence.WalkedSinceSeen = true;
            }
        }
        /// Shown once and not gone since by walking out of sight.
        bool InTheScene(const std::string& name) const {
            const auto found = _people.find(name);
            return found != _people.end() && found->second.Seen && !found->second.WalkedSinceSeen;
        }

    private:
        struct Presence {
            bool Seen = false;
            bool WalkedSinceSeen = false;
        };
        std::map<std::string, Presence> _people;
    };

    /// Each line that stands in a bubble now and whose speaker the screen cuts or hides, or whose bubble does not
    /// point at its speaker. With a `cast`, each person in the scene who stands off the camera while someone speaks,
    /// half or wholly: the camera that comes to a speaker keeps those who stand with them.
    static std::vector<std::string> SpeakerFaults(Driver& driver, const std::string& where,
                                                  const Cast* cast = nullptr) {
        using Game::Components::Bubbles::SpeechView;
        using Game::Components::Character::CharacterComponent;
        // Of someone who stands with a speaker, this much may be past the screen's edge while they listen.
        constexpr float MostOfAListenerOffTheScreen = 0.25f;
        std::vector<std::string> faults;
        const Json story = driver.Run("story");
        const Rect screen{0, 0, Screen::Width(), Screen::Height()};
        for (const Handle<SpeechView>& bubble : Scenes::FindAll<SpeechView>(Search::Active)) {
            if (!bubble->Speaker() || bubble->GetNode().LocalScale().x < 0.999f)
                continue;
            const std::string line = bubble->m_text ? bubble->m_text->GetText() : "";
            const Vec3 head = bubble->Speaker()->Head();
            const Json* speaker = nullptr;
            for (const Handle<CharacterComponent>& character : Scenes::FindAll<CharacterComponent>(Search::Active))
                if (glm::distance(character->HeadPosition(), head) < 0.01f)
                    for (const Json& described : story.At("characters").Items())
                        if (described.At("name").AsString() == character->GetNode().Name())
                            speaker = &described;
            if (!speaker || speaker->At("box").IsNull()) {
                faults.push_back(fmt::format("{}: \"{}\" comes from no one on the stage", where, line));
                continue;
            }
            const std::string name = speaker->At("name").AsString();
            const Rect box = RectOf(speaker->At("box"));
            if (box.Intersection(screen) != box)
                faults.push_back(fmt::format("{}: {} says \"{}\" cut by the screen's edge", where, name, line));
            else if (bubble->Tail() && !bubble->Tail()->Visible())
                faults.push_back(
                    fmt::format("{}: the bubble of {}'s \"{}\" does not point at {}", where, name, line, name));
            // The camera that comes to a speaker keeps those who stand with them: no one listens half off the
            // screen, nor wholly off it while still in the scene. Without a cast, someone wholly off it counts as
            // not in the scene; someone who walks in or out is on their way.
            for (const Json& other : story.At("characters").Items()) {
                const std::string listener = other.At("active").AsBool() ? other.At("name").AsString() : "";
                if (&other == speaker || listener.empty() || other.At("box").IsNull() || OnTheirWay(listener))
                    continue;
                const Rect theirs = RectOf(other.At("box"));
                const float off = 1 - Share(screen, theirs);
                if (off >= 1 && cast && cast->InTheScene(listener))
                    faults.push_back(fmt::format("{}: {} stands in the scene wholly off the screen {} while {} says "
                                                 "\"{}\"",
                                                 where, listener, Print(theirs), name, line));
                else if (off > MostOfAListenerOffTheScreen && off < 1)
                    faults.push_back(fmt::format("{}: {} listens to \"{}\" {:.0f}% off the screen {}", where, listener,
                                                 line, off * 100, Print(theirs)));
            }
        }
        return faults;
    }

    /// Where the stage's people stand: each whom the screen's side cuts, each who stands on a `shore` (sand that
    /// meets open water) within a body's width of where the `ground` (the pictures walked on) ends, and each end of a
    /// shore inside the screen that is an upright line, as a picture cut off rather than land that ends.
    static std::vector<std::string> GroundFaults(Driver& driver, const std::string& where,
                                                 const std::vector<Handle<Node>>& ground,
                                                 const std::vector<Handle<Node>>& shores) {
        std::vector<std::string> faults;
        const float width = Screen::Width(), height = Screen::Height();
        std::vector<std::function<bool(Vec2)>> painted;
        for (const Handle<Node>& node : ground)
            if (node)
                if (std::function<bool(Vec2)> opaqueAt = OpaqueAt(*node))
                    painted.push_back(std::move(opaqueAt));
        const auto onGround = [&](Vec2 at) {
            return std::ranges::any_of(painted, [&](const auto& opaqueAt) { return opaqueAt(at); });
        };
        const Json story = driver.Run("story");
        for (const Json& character : story.At("characters").Items()) {
            if (!character.At("active").AsBool() || character.At("box").IsNull())
                continue;
            const std::string name = character.At("name").AsString();
            const Rect box = RectOf(character.At("box"));
            if ((box.X < 0 && box.Max().x > 0) || (box.X < width && box.Max().x > width)) {
                faults.push_back(fmt::format("{}: the screen's side cuts {} {}", where, name, Print(box)));
                continue;
            }
            const float feet = box.Max().y - box.Height * 0.05f;
            const bool onAShore = std::ranges::any_of(shores, [&](const Handle<Node>& shore) {
                const std::function<bool(Vec2)> opaqueAt = shore ? OpaqueAt(*shore) : nullptr;
                return opaqueAt && opaqueAt({box.Center().x, feet});
            });
            if (box.X >= width || box.Max().x <= 0 || !onAShore)
                continue;
            for (const float beside : {box.X - box.Width, box.Max().x + box.Width})
                if (beside > 0 && beside < width && !onGround({beside, feet}))
                    faults.push_back(fmt::format("{}: {} {} stands within a body's width of where the ground ends",
                                                 where, name, Print(box)));
        }
        // Row by row down the screen, where the ground's paint begins from either side: the rows where a shore
        // begins it inside the screen are that shore's end there, and a stretch of it that keeps to one column for
        // more than this share of the screen's height is upright.
        constexpr float Step = 2;
        constexpr float MostOfAnEndUpright = 0.04f;
        for (const Handle<Node>& node : shores) {
            const std::function<bool(Vec2)> opaqueAt = node ? OpaqueAt(*node) : nullptr;
            if (!opaqueAt)
                continue;
            for (const int side : {1, -1}) {
                std::vector<Vec2> end;
                for (float y = Step / 2; y < height; y += Step)
                    for (float x = side > 0 ? Step / 2 : width - Step / 2; x > 0 && x < width; x += side * Step)
                        if (onGround({x, y})) {
                            if (x > Step && x < width - Step && opaqueAt({x, y}))
                                end.push_back({x, y});
                            break;
                        }
                // Rows that follow one another with the end within a couple of pixels of where the stretch began.
                for (std::size_t first = 0, row = 1; row <= end.size(); ++row)
                    if (row == end.size() || std::abs(end[row].x - end[first].x) > Step ||
                        end[row].y - end[row - 1].y > 1.5f * Step) {
                        if (end[row - 1].y - end[first].y > height * MostOfAnEndUpright)
                            faults.push_back(fmt::format("{}: {} ends in an upright line at x {:.0f} from y {:.0f} "
                                                         "to {:.0f}",
                                                         where, node->Name(), end[first].x, end[first].y,
                                                         end[row - 1].y));
                        first = row;
                    }
            }
        }
        return faults;
    }

    /// Whether every bubble that has grown to its size shows its whole line: its words have typed out.
    static bool LinesWhole() {
        return std::ranges::all_of(Scenes::FindAll<Game::Components::Bubbles::SpeechView>(Search::Active),
                                   [](const auto& bubble) {
                                       return bubble->GetNode().LocalScale().x < 0.999f || !bubble->m_text ||
                                              !bubble->m_text->GetNode().IsActive() || bubble->VisiblePercentage() >= 1;
                                   });
    }

    /// The lines of the bubbles that have grown to their size, one after another: the same again means that a look
    /// would show the same talk twice.
    static std::string StandingLines() {
        std::string lines;
        for (const auto& bubble : Scenes::FindAll<Game::Components::Bubbles::SpeechView>(Search::Active))
            if (bubble->GetNode().LocalScale().x >= 0.999f && bubble->m_text && bubble->m_text->GetNode().IsActive())
                lines += bubble->m_text->GetText() + "\n";
        return lines;
    }

    /// Lets the bubbles that stand type their lines out (at most so long), as a player reads them: a look at someone
    /// who speaks sees the line whole, not half typed.
    static void AwaitWholeLines(Driver& driver, double mostSeconds = 10) { driver.WaitUntil(LinesWhole, mostSeconds); }

    /// Lets the titles that hop in letter by letter, as a popup's headline does, land (at most so long): a picture of
    /// the popup shows its title whole.
    static void AwaitWholeTitles(Driver& driver, double mostSeconds = 3) {
        driver.WaitUntil(
            [] {
                return std::ranges::all_of(Scenes::FindAll<Core::TextAnimator::TextAnimatorController>(Search::Active),
                                           [](const auto& title) { return title->Progress() >= 1; });
            },
            mostSeconds);
    }

    /// Run after every frame of a story (`Scenario::_eachFrame`): the faults that a look now and then misses, which
    /// last a few frames. A bubble points at its speaker and shows words from the first frame that draws it, and no
    /// picture of the sky or its clouds ends inside the screen, nor does a picture of the hills end at its top, however
    /// the camera pans.
    class EveryFrame {
    public:
        void Check() {
            const std::string where =
                fmt::format("{} at {:.0f}x{:.0f}", Scenes::ActiveName(), Screen::Width(), Screen::Height());
            for (const Handle<Game::Components::Bubbles::SpeechView>& bubble :
                 Scenes::FindAll<Game::Components::Bubbles::SpeechView>(Search::Active)) {
                if (!bubble->Speaker() || bubble->GetNode().LocalScale().x <= 0.01f)
                    continue;
                const std::string line = bubble->m_text ? bubble->m_text->GetText() : "";
                if (!line.empty() && bubble->m_text->GetNode().IsActive() &&
                    bubble->m_text->MaxVisibleCharacters.value_or(1) == 0)
                    Add(fmt::format("{}: the bubble of \"{}\" is drawn empty, at {:.0f}% of its size", where, line,
                                    bubble->GetNode().LocalScale().x * 100));
                if (!bubble->Tail())
                    continue;
                if (!bubble->Tail()->Visible())
                    Add(fmt::format("{}: the bubble of \"{}\" shows without its tail, at {:.0f}% of its size", where,
                                    line, bubble->GetNode().LocalScale().x * 100));
                else if (const std::optional<float> off = TailMiss(*bubble))
                    Add(fmt::format("{}: the tail of \"{}\" points {:.0f} pixels off its speaker's head, at {:.0f}% "
                                    "of its size",
                                    where, line, *off, bubble->GetNode().LocalScale().x * 100));
            }
            for (const Ref<Node>& root : Scenes::Roots())
                CheckSky(*root, where);
            CheckCards(where);
        }
        const std::vector<std::string>& Faults() const { return _faults; }

    private:
        /// How far the tip of a bubble's tail, as drawn, lies from the point of its speaker's head where it is aimed,
        /// when that is more than a quarter of the head: a bubble drawn where its speaker stood a
        /// frame ago, or aimed at no one.
        static std::optional<float> TailMiss(const Game::Components::Bubbles::SpeechView& bubble) {
            const Handle<Camera> camera = Camera::Main();
            const std::optional<Vec2> tip = DrawnTailTip(bubble);
            if (!camera || !tip)
                return std::nullopt;
            const Vec2 aim = TailAim(bubble);
            const float radius = glm::distance(aim, camera->WorldToScreen(bubble.Speaker()->Head()));
            const float off = glm::distance(*tip, aim);
            return off > radius / 4 + 4 ? std::optional(off) : std::nullopt;
        }
        /// A character's card: its title and its lines stand clear of the figure on it, head and body, whatever it
        /// does as it comes and goes.
        void CheckCards(const std::string& where) {
            using Game::Features::Story::SkeletonFullscreenItem;
            for (const Handle<SkeletonFullscreenItem>& card : Scenes::FindAll<SkeletonFullscreenItem>(Search::Active)) {
                if (!card->SkeletonView || !card->SkeletonView->GetNode().IsActive())
                    continue;
                const Node& figure = card->SkeletonView->GetNode();
                const Skeleton& posed = card->SkeletonView->GetSkeleton();
                const Rect head = OnScreen(figure, posed.Bounds("head"));
                const Rect body = OnScreen(figure, posed.Bounds("root", {"head", "shadow"}));
                for (const Handle<Text>& text : card->GetNode().GetComponentsInChildren<Text>(Search::Active)) {
                    if (text->GetText().empty() || text->GetNode().IsUnder(figure))
                        continue;
                    const Rect lines = OnScreen(text->GetNode(), text->Layout().Bounds);
                    for (const auto& [part, rect] : {std::pair{"head", head}, std::pair{"body", body}})
                        if (Meets(lines, rect))
                            Add(fmt::format("{}: the figure's {} covers \"{}\" on its card, at {:.0f}% of its height",
                                            where, part, text->GetText(),
                                            100 * lines.Intersection(rect).Height / std::max(1.f, lines.Height)));
                }
            }
        }
        /// A rectangle measured in pixels around the node, on the screen from the bottom left.
        static Rect OnScreen(const Node& node, const Rect& pixels) {
            const Rect world = PixelSpaceOf(node).Bounds(pixels);
            const float z = node.Position().z;
            return Rect::FromMinMax(WorldToScreen(node, Vec3(world.Min(), z)),
                                    WorldToScreen(node, Vec3(world.Max(), z)));
        }
        /// The first frame of each fault tells it; its size or place in the frames after would only repeat it.
        void Add(std::string fault) {
            const std::string kind = fault.substr(0, fault.rfind(", "));
            if (std::ranges::none_of(_faults, [&](const std::string& known) { return known.starts_with(kind); }))
                _faults.push_back(std::move(fault));
        }
        /// The layers tagged "Background" named Sky… or Clouds…: a side of one of their pictures that its paint
        /// reaches is a straight edge, which must stay off the screen unless another picture of the layer goes on
        /// past it. Their feet stand behind the land. The hills (Hills…) stand on the sky: their pictures tile side by
        /// side and stand on what is before them, but the sky must go on above each of them. The sea (Sea… or
        /// Water…) meets the sky at its top, but runs on past both sides of the screen.
        void CheckSky(const Node& node, const std::string& where) {
            if (!node.IsActive())
                return;
            if (node.Tag != "Background") {
                for (const Ref<Node>& child : node.Children())
                    CheckSky(*child, where);
                return;
            }
            const Handle<Camera> camera = Camera::Main();
            const bool hills = node.Name().starts_with("Hills");
            const bool sea = node.Name().starts_with("Sea") || node.Name().starts_with("Water");
            if (!camera || (!node.Name().starts_with("Sky") && !node.Name().starts_with("Clouds") && !hills && !sea))
                return;
            std::vector<std::pair<Rect, Rect>>
                pictures; // Each picture's rectangle and the part that its paint reaches.
            Collect(node, *camera, pictures);
            const float width = Screen::Width(), height = Screen::Height();
            const auto goesOn = [&](const Rect& self, Vec2 point) {
                return std::ranges::any_of(
                    pictures, [&](const auto& other) { return &other.first != &self && other.second.Contains(point); });
            };
            for (const auto& [rect, painted] : pictures) {
                if (rect.Max().y < 0 || rect.Y > height || rect.Max().x < 0 || rect.X > width)
                    continue;
                const float middleY = std::clamp(rect.Center().y, 0.f, height);
                const float middleX = std::clamp(rect.Center().x, 0.f, width);
                const auto sideShows = [&](float x) { return !hills && x > 1 && x < width - 1; };
                if (painted.X <= rect.X + 0.5f && sideShows(rect.X) && !goesOn(rect, {rect.X - 2, middleY}))
                    Add(fmt::format("{}: {}'s picture ends inside the screen on its left, at x {:.0f}", where,
                                    node.Name(), rect.X));
                if (painted.Max().x >= rect.Max().x - 0.5f && sideShows(rect.Max().x) &&
                    !goesOn(rect, {rect.Max().x + 2, middleY}))
                    Add(fmt::format("{}: {}'s picture ends inside the screen on its right, at x {:.0f}", where,
                                    node.Name(), rect.Max().x));
                if (!sea && painted.Max().y >= rect.Max().y - 0.5f && rect.Max().y > 1 && rect.Max().y < height - 1 &&
                    !goesOn(rect, {middleX, rect.Max().y + 2}))
                    Add(fmt::format("{}: {}'s picture ends inside the screen at its top, {:.0f} from the bottom", where,
                                    node.Name(), rect.Max().y));
            }
        }
        /// Each picture under the node on the screen, from the bottom left as the camera draws it.
        static void Collect(const Node& node, const Camera& camera, std::vector<std::pair<Rect, Rect>>& pictures) {
            if (!node.IsActive())
                return;
            if (const Handle<SpriteRenderer> renderer = node.GetComponent<SpriteRenderer>();
                renderer && renderer->IsEnabled() && renderer->Color.A > 0.01f && renderer->Sprite) {
                const Rect world = renderer->WorldBounds();
                const Rect rect = Rect::FromMinMax(camera.WorldToScreen(Vec3(world.Min(), 0)),
                                                   camera.WorldToScreen(Vec3(world.Max(), 0)));
                const Rect& shown = renderer->Sprite.Shown();
                const float left = renderer->FlipX ? 1 - shown.X - shown.Width : shown.X;
                const float bottom = renderer->FlipY ? 1 - shown.Y - shown.Height : shown.Y;
                pictures.emplace_back(rect, Rect{rect.X + left * rect.Width, rect.Y + bottom * rect.Height,
                                                 shown.Width * rect.Width, shown.Height * rect.Height});
            }
            for (const Ref<Node>& child : node.Children())
                Collect(*child, camera, pictures);
        }

        std::vector<std::string> _faults;
    };

private:
    /// The pictures that a mark's repair mends: those beside its anchor, as a stage that keeps each repair in a node
    /// of its own has them, and those that the repair's timelines switch on or off, wherever the stage draws them (the
    /// lighthouse keeps its anchors together and its broken and mended pictures in its scene).
    static std::vector<const Node*> MendedBy(const Game::Features::Story::QuestMarkElement& mark) {
        using Vantrel::Building::QuestPosition;
        std::vector<const Node*> mended;
        if (mark.TargetTransform && mark.TargetTransform->Parent())
            for (const Ref<Node>& beside : mark.TargetTransform->Parent()->Children())
                mended.push_back(beside.Get());
        for (const Handle<Game::Features::Story::QuestComponent>& quest :
             Scenes::FindAll<Game::Features::Story::QuestComponent>(Search::Active))
            for (const Vantrel::Building::QuestReaction& reaction : quest->Reactions()) {
                const auto* played =
                    dynamic_cast<const Game::Features::Story::PlayableReaction*>(reaction.m_reaction.Get());
                if (reaction.m_position.m_id != mark.Info().ID ||
                    reaction.m_position.m_relative != QuestPosition::Relative::After || !played ||
                    !played->Director() || !played->Director()->GetTimeline())
                    continue;
                const PlayableDirector& director = *played->Director();
                for (const Ref<TimelineTrack>& track : director.GetTimeline()->OutputTracks())
                    if (dynamic_cast<const ActivationTrack*>(track.Get()))
                        if (const auto* node = dynamic_cast<const Node*>(director.GetBinding(*track).Get()))
                            mended.push_back(node);
            }
        return mended;
    }
    /// Someone who walks a path now, as someone who comes onto the stage does.
    static bool OnTheirWay(const std::string& name) {
        using namespace Game::Components::Character;
        for (const Handle<CharacterComponent>& character : Scenes::FindAll<CharacterComponent>(Search::Active))
            if (character->GetNode().Name() == name)
                if (const auto* walk = dynamic_cast<const FollowPathBehaviour*>(character->Behaviour().Get()))
                    return walk->PathAnimation() && walk->Time < walk->PathAnimation()->Duration();
        return false;
    }
    static bool SomeoneSpeaks() {
        return std::ranges::any_of(
            Scenes::FindAll<Game::Components::Bubbles::SpeechView>(Search::Active),
            [](const auto& bubble) { return bubble->Speaker() && bubble->GetNode().LocalScale().x > 0.01f; });
    }
    /// The side of the screen that a person on it touches or is cut by, if any; none for someone wholly off it.
    static std::string SideTouched(const Rect& box) {
        constexpr float Margin = 4;
        const Rect screen{0, 0, Screen::Width(), Screen::Height()};
        if (box.Intersection(screen).IsEmpty())
            return "";
        if (box.X < Margin)
            return "left";
        if (box.X + box.Width > screen.Width - Margin)
            return "right";
        if (box.Y + box.Height > screen.Height - Margin)
            return "bottom";
        return "";
    }
    static std::string Print(const Rect& rect) {
        return fmt::format("[{:.0f}, {:.0f}, {:.0f}, {:.0f}]", rect.X, rect.Y, rect.Width, rect.Height);
    }
    static Rect RectOf(const Json& box) {
        const auto& edges = box.Items();
        return {edges[0].AsFloat(), edges[1].AsFloat(), edges[2].AsFloat(), edges[3].AsFloat()};
    }
    /// More than a sliver of the two overlaps.
    static bool Meets(const Rect& a, const Rect& b) {
        const Rect both = a.Intersection(b);
        return both.Width > 3 && both.Height > 3;
    }
    /// How much of `what` the picture hides, 0 to 1.
    static float Share(const Rect& picture, const Rect& what) {
        const Rect both = picture.Intersection(what);
        return both.IsEmpty() || what.IsEmpty() ? 0 : both.Width * both.Height / (what.Width * what.Height);
    }
    static const Node& SceneRootOf(const Node& node) {
        const Node* root = &node;
        while (root->Parent())
            root = root->Parent();
        return *root;
    }
    /// A part of a repair mark as large as it is drawn: each time the mark comes it pops to 1.2 times its size
    /// about the foot of its button, so a price that stands a few pixels beside someone's cap sits on it then.
    static Rect AtItsPop(const VisibleNode& part, const std::vector<VisibleNode>& shown) {
        constexpr float MarkPopScale = 1.2f;
        const Node* button = part.Target.Get();
        while (button && !(button->Name() == "Button" && button->Parent() && button->Parent()->Name() == "QuestMark"))
            button = button->Parent();
        const auto drawn =
            std::ranges::find_if(shown, [&](const VisibleNode& node) { return node.Target.Get() == button; });
        if (!button || drawn == shown.end() || button->LocalScale().x <= 0.01f)
            return part.Bounds;
        const float grow = MarkPopScale / button->LocalScale().x;
        const float footX = drawn->Bounds.X + drawn->Bounds.Width / 2, footY = drawn->Bounds.Y + drawn->Bounds.Height;
        return {footX + (part.Bounds.X - footX) * grow, footY + (part.Bounds.Y - footY) * grow,
                part.Bounds.Width * grow, part.Bounds.Height * grow};
    }
    static bool IsPartOfAMark(const Node& node) { return MarkOf(node) != nullptr; }
    /// The repair mark that the node is a part of, if any.
    static const Node* MarkOf(const Node& node) {
        for (const Node* ancestor = &node; ancestor; ancestor = ancestor->Parent())
            if (ancestor->Name() == "QuestMark")
                return ancestor;
        return nullptr;
    }
    /// The mark of a part that paints (its pin, tools, dot or price), not of the frames that hold them.
    static const Node* PaintedMarkOf(const Node& node) {
        const std::string& name = node.Name();
        return name == "QuestMark" || name == "Button" || name == "Bounce" ? nullptr : MarkOf(node);
    }
    static std::string PriceOf(const Node& mark) {
        const Handle<Node> label = mark.Find("Button/Price/Label");
        const Handle<Text> text = label ? label->GetComponent<Text>() : Handle<Text>();
        return text ? text->GetText() : std::string("unpriced");
    }
    /// A tutorial's pointing hand or its text (the hand and plate over a stage's first mark, the words over a
    /// decoration's first panel), not the dimmer behind them; and the word that a mark the tickets cannot pay raises.
    static bool IsPartOfAHint(const Node& node) {
        for (const Node* ancestor = &node; ancestor; ancestor = ancestor->Parent())
            if (ancestor->Name() == "TutorialHand" || ancestor->Name() == "TutorialText" ||
                ancestor->Name() == "NotEnough")
                return true;
        return false;
    }
    /// A button of the story's screen (home, the roadmap, its offers) or the design panel of a decoration, which stand
    /// for as long as the stage or the choice lasts. (A cinematic's control panel shows for a moment after a tap, over
    /// the story.)
    static bool IsPartOfAControl(const Node& node) {
        for (const Node* ancestor = &node; ancestor && ancestor->Parent(); ancestor = ancestor->Parent()) {
            const std::string& name = ancestor->Name();
            const std::string& parent = ancestor->Parent()->Name();
            if ((name == "Button" && (parent == "GoMainScreenButton" || parent == "GoStoryRoadmapButton")) ||
                parent == "OffersParent" || (name == "Panel" && parent == "DecorationPanel"))
                return true;
        }
        return false;
    }
    /// A button of the story's control panel (rewind, skip, home), with its label.
    static bool IsAPanelButton(const Node& node) {
        for (const Node* ancestor = &node; ancestor && ancestor->Parent(); ancestor = ancestor->Parent())
            if (ancestor->Parent()->Name() == "Buttons" && ancestor->Parent()->Parent() &&
                ancestor->Parent()->Parent()->Name() == "StoryControlPanel")
                return true;
        return false;
    }
    /// The ring, the hand and the call of a quick-time event's input, which stand low on the screen; not the pad
    /// across the whole screen that takes the taps.
    static bool IsPartOfAQuickTimeEvent(const Node& node) {
        if (node.Name() == "Pad")
            return false;
        for (const Node* ancestor = node.Parent(); ancestor; ancestor = ancestor->Parent())
            if (ancestor->Name() == "QteInput")
                return true;
        return false;
    }
    /// A picture of the scene's own, drawn in the world: not a character or what goes with one.
    static bool IsProp(const Node& node, const Node& scene) {
        if (!node.GetComponent<SpriteRenderer>() || (&node != &scene && !node.IsUnder(scene)))
            return false;
        for (const Node* ancestor = &node; ancestor; ancestor = ancestor->Parent())
            if (ancestor->GetComponent<Game::Components::Character::CharacterComponent>())
                return false;
        return true;
    }
    /// Whether the picture's paint shows at a point on the screen (from the top left); nothing for a node that draws
    /// no picture painted from a file, or draws it faint.
    static std::function<bool(Vec2)> OpaqueAt(const Node& node) {
        const Handle<SpriteRenderer> renderer = node.GetComponent<SpriteRenderer>();
        if (!renderer || !renderer->Sprite || renderer->Color.A < 0.5f)
            return nullptr;
        const Paint& paint = PaintOf(renderer->Sprite);
        if (paint.Alpha.empty())
            return nullptr;
        // From the screen (pixels from the bottom left) to the picture, (0, 0) at its bottom left and (1, 1).
        Affine placement = PlacementOf(node);
        if (renderer->FlipX)
            placement.XAxis = -placement.XAxis;
        if (renderer->FlipY)
            placement.YAxis = -placement.YAxis;
        const Affine toLocal = placement.Inverse();
        const Rect area = renderer->Size ? Rect::FromMinMax(-renderer->Sprite.Pivot() * *renderer->Size,
                                                            (Vec2(1) - renderer->Sprite.Pivot()) * *renderer->Size)
                                         : renderer->Sprite.Bounds();
        const float height = Screen::Height();
        return [&node, &paint, toLocal, area, height](Vec2 topLeft) {
            const Vec2 local = toLocal.Point(Vec2(ScreenToWorld(node, {topLeft.x, height - topLeft.y})));
            const Vec2 at = (local - area.Min()) / area.Size();
            if (at.x < 0 || at.x >= 1 || at.y < 0 || at.y >= 1)
                return false;
            const int x = std::clamp(static_cast<int>(at.x * paint.Width), 0, paint.Width - 1);
            const int y = std::clamp(static_cast<int>((1 - at.y) * paint.Height), 0, paint.Height - 1);
            return paint.Alpha[static_cast<size_t>(y) * paint.Width + x] >= 128;
        };
    }
    /// How much of a picture's paint, shown on the screen in `shown` (from the top left), lies inside `cover`, 0 to 1.
    static float PaintShare(const Node& node, const Rect& shown, const Rect& cover) {
        const std::function<bool(Vec2)> opaqueAt = OpaqueAt(node);
        if (!opaqueAt || shown.Width < 1 || shown.Height < 1)
            return 0;
        constexpr float Step = 1.5f;
        int painted = 0, hidden = 0;
        for (float y = shown.Y + Step / 2; y < shown.Y + shown.Height; y += Step)
            for (float x = shown.X + Step / 2; x < shown.X + shown.Width; x += Step)
                if (opaqueAt({x, y})) {
                    ++painted;
                    hidden += cover.Contains({x, y}) ? 1 : 0;
                }
        return painted == 0 ? 0 : static_cast<float>(hidden) / painted;
    }
    /// Which way the paint of a picture runs right across `part` of someone (on the screen from the top left), if it
    /// does: "from side to side" when it joins the part's left edge to its right, above the feet, or "from top to
    /// bottom". However thin, a post or a rope drawn so cuts the person in two; a corner, a tuft at the feet or a
    /// prop held beside them does not.
    static std::string Crossing(const Node& node, const Rect& part) {
        if (part.Width < 4 || part.Height < 4)
            return "";
        const std::function<bool(Vec2)> opaqueAt = OpaqueAt(node);
        if (!opaqueAt)
            return "";
        // A grid of about a pixel and a half over the part, and the pieces of paint on it, joined across corners.
        constexpr float Step = 1.5f;
        const int columns = std::max(3, static_cast<int>(part.Width / Step));
        const int rows = std::max(3, static_cast<int>(part.Height / Step));
        std::vector<int> piece(static_cast<size_t>(columns) * rows, -1);
        std::vector<bool> opaque(piece.size());
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                opaque[static_cast<size_t>(row) * columns + column] = opaqueAt(
                    {part.X + (column + 0.5f) * part.Width / columns, part.Y + (row + 0.5f) * part.Height / rows});
        // The lowest rows hold the feet, which grass and the near edge of the ground may hide.
        const int aboveTheFeet = rows - std::max(1, rows / 7);
        for (size_t start = 0; start < piece.size(); ++start) {
            if (!opaque[start] || piece[start] >= 0)
                continue;
            bool left = false, right = false, top = false, bottom = false;
            std::vector<size_t> open{start};
            piece[start] = static_cast<int>(start);
            while (!open.empty()) {
                const size_t cell = open.back();
                open.pop_back();
                const int row = static_cast<int>(cell) / columns, column = static_cast<int>(cell) % columns;
                left |= column == 0 && row < aboveTheFeet;
                right |= column == columns - 1 && row < aboveTheFeet;
                top |= row == 0;
                bottom |= row == rows - 1;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int r = row + dy, c = column + dx;
                        if (r < 0 || r >= rows || c < 0 || c >= columns)
                            continue;
                        const size_t next = static_cast<size_t>(r) * columns + c;
                        if (opaque[next] && piece[next] < 0) {
                            piece[next] = static_cast<int>(start);
                            open.push_back(next);
                        }
                    }
            }
            if (left && right)
                return "from side to side";
            if (top && bottom)
                return "from top to bottom";
        }
        return "";
    }
    /// The alpha of a picture's pixels, top row first; none for a picture that is not painted from a file.
    struct Paint {
        int Width = 0;
        int Height = 0;
        std::vector<std::uint8_t> Alpha;
    };
    static const Paint& PaintOf(const Sprite& sprite) {
        static std::map<std::string, Paint> known;
        if (const auto found = known.find(sprite.Name()); found != known.end())
            return found->second;
        Paint& paint = known[sprite.Name()];
        const Texture* page = sprite.Page();
        if (sprite.Name().empty() || !page || page->GetKind() != Texture::Kind::Picture)
            return paint;
        const Vec2 uv = sprite.UvAt({0, 1}), end = sprite.UvAt({1, 0});
        const int left = static_cast<int>(uv.x * page->Width()), top = static_cast<int>(uv.y * page->Height());
        paint.Width = std::max(1, static_cast<int>(end.x * page->Width()) - left);
        paint.Height = std::max(1, static_cast<int>(end.y * page->Height()) - top);
        paint.Alpha.assign(static_cast<size_t>(paint.Width) * paint.Height, 0);
        page->PaintSince(0, [&](int level, int x, int y, const Bitmap& pixels) {
            if (level != 0 || pixels.Channels != 4)
                return;
            for (int row = 0; row < pixels.Height; ++row) {
                const int inside = y + row - top;
                if (inside < 0 || inside >= paint.Height)
                    continue;
                for (int column = 0; column < pixels.Width; ++column)
                    if (const int across = x + column - left; across >= 0 && across < paint.Width)
                        paint.Alpha[static_cast<size_t>(inside) * paint.Width + across] =
                            pixels.Bytes[(static_cast<size_t>(row) * pixels.Width + column) * 4 + 3];
            }
        });
        return paint;
    }
    /// The part of a picture's rectangle that its pixels show in, on the screen from the top left.
    static Rect ShownPart(const VisibleNode& node) {
        const Handle<SpriteRenderer> renderer = node.Target->GetComponent<SpriteRenderer>();
        const Rect& shown = renderer->Sprite ? renderer->Sprite.Shown() : Rect{0, 0, 1, 1};
        const Rect& box = node.Bounds;
        const float left = renderer->FlipX ? 1 - shown.X - shown.Width : shown.X;
        const float bottom = renderer->FlipY ? 1 - shown.Y - shown.Height : shown.Y;
        return Rect{box.X + left * box.Width, box.Y + (1 - bottom - shown.Height) * box.Height, shown.Width * box.Width,
                    shown.Height * box.Height}
            .Intersection(box);
    }
};

}
