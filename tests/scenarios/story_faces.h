#pragma once

#include "driver/driver.h"
#include "driver/screen_tree.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scenes.h"
#include "kits/bubbles/speech_view.h"
#include "kits/storyteller/character_component.h"
#include "runtime/json.h"

#include <fmt/format.h>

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

    /// Each fault on the screen now as a sentence, "signal_jetty at 720x1280: the mark's Price covers Mira's head".
    static std::vector<std::string> Faults(Driver& driver, const std::string& where) {
        std::vector<std::string> faults;
        const std::vector<VisibleNode> shown = VisibleNodes();
        const Json story = driver.Run("story");
        for (const Json& character : story.At("characters").Items()) {
            if (!character.At("active").AsBool() || character.At("head").IsNull())
                continue;
            const std::string name = character.At("name").AsString();
            const Rect head = RectOf(character.At("head"));
            const Rect body = RectOf(character.At("body"));
            // While someone speaks, or a quick-time event plays, the camera is theirs: then only a speaker must stand
            // whole (`SpeakerFaults`).
            if (const std::string side = SideTouched(RectOf(character.At("box"))); !side.empty() && !SomeoneSpeaks())
                faults.push_back(fmt::format("{}: {} stands against the screen's {} edge", where, name, side));
            const auto self = std::ranges::find_if(shown, [&](const VisibleNode& node) {
                return node.Target->GetComponent<Game::Components::Character::CharacterComponent>() &&
                       node.Target->Name() == name;
            });
            if (self == shown.end())
                continue;
            const Node& scene = SceneRootOf(*self->Target);
            for (auto later = self + 1; later != shown.end(); ++later) {
                const Node& node = *later->Target;
                std::string covered;
                Rect cover = later->Bounds;
                if (IsPartOfAMark(node) || IsPartOfAQuickTimeEvent(node) || IsPartOfAHint(node)) {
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
                }
                if (!covered.empty())
                    faults.push_back(fmt::format("{}: {} {} covers {}'s {} {}", where, later->Path, Print(cover), name,
                                                 covered, Print(covered == "head" ? head : body)));
            }
        }
        return faults;
    }

    /// Each line that stands in a bubble now and whose speaker the screen cuts or hides, or whose bubble does not
    /// point at its speaker.
    static std::vector<std::string> SpeakerFaults(Driver& driver, const std::string& where) {
        using Game::Components::Bubbles::SpeechView;
        using Game::Components::Character::CharacterComponent;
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
        }
        return faults;
    }

private:
    /// Someone speaks, or a quick-time event is played: the camera is theirs.
    static bool SomeoneSpeaks() {
        if (std::ranges::any_of(VisibleNodes(), [](const VisibleNode& node) {
                return node.Target->Name() == "Pad" && node.Target->Parent() &&
                       node.Target->Parent()->Name() == "QteInput";
            }))
            return true;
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
    static bool IsPartOfAMark(const Node& node) {
        for (const Node* ancestor = &node; ancestor; ancestor = ancestor->Parent())
            if (ancestor->Name() == "QuestMark")
                return true;
        return false;
    }
    /// A tutorial's pointing hand or its text: the hand and plate over a stage's first mark, the words over a
    /// decoration's first panel. Not the dimmer behind them.
    static bool IsPartOfAHint(const Node& node) {
        for (const Node* ancestor = &node; ancestor; ancestor = ancestor->Parent())
            if (ancestor->Name() == "TutorialHand" || ancestor->Name() == "TutorialText")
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
