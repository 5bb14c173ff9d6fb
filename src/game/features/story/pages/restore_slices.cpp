/*
 * Saves parts of the scene to a record of keys and values and puts them back. Each slice is a
 * pair: Store writes what its component on the target node holds, and Restore reads the same keys,
 * so a key or format must change in both. Most slices skip a node that lacks their component,
 * while the character slice throws. RestoreStory works differently, answering the restore
 * service's events to keep the visited pages in a shared record.
 */
#include "game/features/story/pages/restore_slices.h"

#include "engine/assets/asset_wrapper.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/features/story/pages/story_component.h"
#include "kits/cabbage/composite_skin.h"
#include "kits/storyteller/character_animator.h"
#include "kits/storyteller/character_component.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Story {

using Components::Character::CharacterComponent;
using Vantrel::TellAgain::SaveData;

REGISTER_TYPE(RestoreCharacter);
REGISTER_TYPE(RestoreCompositeSkin);
REGISTER_TYPE(RestoreSelectableWrapper);
REGISTER_TYPE(RestoreSkeletonAnimations);
REGISTER_TYPE(RestoreSkeletonFlip);
REGISTER_TYPE(RestoreStory);

namespace {

// The track's index fills the placeholder, so the time of track 2 is kept under
// "spine.track[2].time".
constexpr std::string_view TrackAnimation = "spine.track[{0}].animation";
constexpr std::string_view TrackLoop = "spine.track[{0}].loop";
constexpr std::string_view TrackTime = "spine.track[{0}].time";
/// The skeleton runtime's name for the animation that clears a track.
constexpr std::string_view EmptyAnimation = "<empty>";
// Restore asks for tracks 0 to 31; a higher one would be stored but not read back.
constexpr int TrackCount = 32;
constexpr std::string_view SelectedOption = "selectable.wrapper.selectedId";

CharacterComponent& CharacterOf(Node& target) {
    const Handle<CharacterComponent> character = target.GetComponent<CharacterComponent>();
    if (!character)
        throw std::invalid_argument("the object has no character");
    return *character;
}

}

// Vertex, breath, pose and emotion are written only when the character has them, so Restore must
// cope with any of those keys missing.
void RestoreCharacter::Store(SaveData& data, Node& target) {
    CharacterComponent& character = CharacterOf(target);
    if (character.CurrentVertex)
        data.Set("character.position", Vec4(character.CurrentVertex->Position, 0));
    if (character.CurrentBreath)
        data.Set<std::string>("character.breath", character.CurrentBreath->m_name);
    if (character.CurrentPose)
        data.Set<std::string>("character.pose", character.CurrentPose->m_name);
    data.Set("character.facing", character.FlipX());
    // The expression has several parts, so it goes in as JSON text under a single key.
    data.Set<std::string>("character.face", ToJsonText(character.Animator().GetFacialExpression()));
    if (character.CurrentEmotion())
        data.Set<std::string>("character.emotion", character.CurrentEmotion()->m_name);
}

void RestoreCharacter::Restore(const SaveData& data, Node& target) {
    CharacterComponent& character = CharacterOf(target);
    Components::Character::Vertex* vertex = nullptr;
    Vec4 position;
    // The position is stored rather than the vertex's name, so the nearest vertex of the current
    // mesh is taken. Without a mesh the character stays where it is.
    if (data.Get("character.position", position))
        if (const auto mesh = character.GetRailMesh())
            vertex = mesh->GetNearest(Vec2(position.x, position.y));
    std::string text;
    if (data.Get("character.breath", text))
        character.SetBreath(text);
    if (data.Get("character.pose", text))
        character.SetPose(text, true);
    bool flip = false;
    if (data.Get("character.facing", flip))
        character.SetFlipX(flip);
    if (data.Get("character.face", text)) {
        character.Animator().SetExpression(FromJsonText<Components::Character::FacialExpression>(text), std::nullopt);
        // Brings the face to its stored look at once instead of letting it change in view of the
        // player.
        character.Animator().FinishTransitions();
    }
    if (data.Get("character.emotion", text) && !text.empty())
        character.SetEmotion(text);
    // Last, so that the pose's idle stands on the stored vertex.
    if (vertex) {
        character.CurrentVertex = vertex;
        // Only x and y come from the vertex; the node keeps its own depth.
        const Vec3 here = character.GetNode().Position();
        character.GetNode().SetPosition(Vec3(vertex->Position.x, vertex->Position.y, here.z));
        // The facing was restored above, so a flipped character idles to the left and others to
        // the right.
        Components::Character::SetIdleBehaviour(
            character, character.CurrentPose ? character.CurrentPose->m_name : character.m_defaultPose, vertex,
            character.FlipX() ? Components::Character::Facing::Left : Components::Character::Facing::Right, 0);
    }
}

void RestoreCompositeSkin::Store(SaveData& data, Node& target) {
    const auto skin = target.GetComponent<Vantrel::Cabbage::CompositeSkin>();
    if (!skin || skin->Skins.empty())
        return;
    std::string joined;
    // The comma goes before each name but the first, so "hat" and "coat" give "hat,coat". A name
    // must not contain a comma itself, or it would come back as two.
    for (size_t i = 0; i < skin->Skins.size(); ++i)
        joined += (i ? "," : "") + skin->Skins[i];
    data.Set<std::string>("spine.skins", joined);
}

void RestoreCompositeSkin::Restore(const SaveData& data, Node& target) {
    const auto skin = target.GetComponent<Vantrel::Cabbage::CompositeSkin>();
    std::string joined;
    // No stored skins leaves the present ones alone.
    if (!skin || !data.Get("spine.skins", joined) || joined.empty())
        return;
    std::vector<std::string> skins;
    size_t start = 0;
    // For "hat,coat" the loop takes "hat" and moves the start to 4; the rest after the last comma,
    // "coat", is added below. A single name never enters the loop.
    for (size_t comma; (comma = joined.find(',', start)) != std::string::npos; start = comma + 1)
        skins.push_back(joined.substr(start, comma - start));
    skins.push_back(joined.substr(start));
    skin->Skins = std::move(skins);
    // Changing the list alone is not relied on to redraw the skeleton, so the new skins are
    // applied explicitly.
    skin->ForceApply();
}

void RestoreSelectableWrapper::Store(SaveData& data, Node& target) {
    if (const auto wrapper = target.GetComponent<ISelectableWrapper>())
        data.Set(std::string(SelectedOption), wrapper->GetActiveOption());
}

void RestoreSelectableWrapper::Restore(const SaveData& data, Node& target) {
    int option = 0;
    // Falls back to 0 when the key is missing, so the wrapper is switched in either case.
    data.Get(SelectedOption, option, 0);
    if (const auto wrapper = target.GetComponent<ISelectableWrapper>())
        wrapper->ChangeActiveWrapper(option);
}

std::string RestoreSkeletonAnimations::GetTrackKey(std::string_view format, int index) {
    return Format(format, index);
}

void RestoreSkeletonAnimations::Store(SaveData& data, Node& target) {
    const auto skeleton = target.GetComponent<SkeletonAnimation>();
    if (!skeleton)
        return;
    for (const Ref<TrackEntry>& entry : skeleton->State().CurrentEntries()) {
        // Tracks that play nothing leave no keys behind.
        if (!entry || !entry->Animation())
            continue;
        const int index = entry->TrackIndex();
        // A nameless animation is stored as the empty one, which Restore passes over.
        data.Set<std::string>(GetTrackKey(TrackAnimation, index),
                              entry->Name().empty() ? std::string(EmptyAnimation) : entry->Name());
        data.Set(GetTrackKey(TrackLoop, index), entry->Loop);
        data.Set(GetTrackKey(TrackTime, index), entry->TrackTime);
    }
}

void RestoreSkeletonAnimations::Restore(const SaveData& data, Node& target) {
    const auto skeleton = target.GetComponent<SkeletonAnimation>();
    if (!skeleton)
        return;
    for (int index = 0; index < TrackCount; ++index) {
        std::string name;
        bool loop = true;
        float time = 0;
        // A track without a usable name is left as it is, not cleared.
        if (!data.Get(GetTrackKey(TrackAnimation, index), name) || name.empty() || name == EmptyAnimation)
            continue;
        data.Get(GetTrackKey(TrackLoop, index), loop, true);
        data.Get(GetTrackKey(TrackTime, index), time, 0.0f);
        // The skeleton may no longer have an animation of that name, so it is looked up before it
        // is set.
        if (!skeleton->Data().FindAnimation(name))
            continue;
        const Ref<TrackEntry> entry = skeleton->State().SetAnimation(index, name, loop);
        // Without a mix the stored animation shows in full at once, rather than blending in from
        // whatever the track played before.
        entry->MixDuration = 0;
        // Puts the track back at the moment it was stored, since a newly set animation starts from
        // its beginning.
        entry->TrackTime = time;
    }
}

void RestoreSkeletonFlip::Store(SaveData& data, Node& target) {
    const auto skeleton = target.GetComponent<SkeletonAnimation>();
    if (!skeleton)
        return;
    // The sign carries the flip: an x scale of -1 mirrors the skeleton from left to right.
    data.Set("spine.scale.x", skeleton->GetSkeleton().Scale.x);
    data.Set("spine.scale.y", skeleton->GetSkeleton().Scale.y);
}

void RestoreSkeletonFlip::Restore(const SaveData& data, Node& target) {
    const auto skeleton = target.GetComponent<SkeletonAnimation>();
    if (!skeleton)
        return;
    Skeleton& bones = skeleton->GetSkeleton();
    // The current scale is its own fallback, so a missing key changes nothing on that axis.
    data.Get("spine.scale.x", bones.Scale.x, bones.Scale.x);
    data.Get("spine.scale.y", bones.Scale.y, bones.Scale.y);
}

void RestoreStory::WhenCreated() {
    // The service is optional; without it the visited pages are neither saved nor restored.
    if (!_restoreService)
        return;
    _restoreService->GetSharedPayload.Subscribe(this, &RestoreStory::GetSharedPayload);
    _restoreService->SetSharedPayload.Subscribe(this, &RestoreStory::SetSharedPayload);
}

// Seen from the record: Set writes the story's visited pages into it, and Get below reads them
// back into the story.
void RestoreStory::SetSharedPayload(SaveData& data) {
    const auto story = GetComponent<StoryComponent>();
    if (!story || !story->SkipData())
        return;
    const auto& visited = story->SkipData()->VisitedPages;
    // The pages are copied into a list, the form in which SkipSaveData is written as JSON.
    data.Set<std::string>(std::string(SKIP_DATA_KEY),
                          ToJsonText(SkipSaveData{.m_visitedPages = {visited.begin(), visited.end()}}));
}

void RestoreStory::GetSharedPayload(SaveData& data) {
    const auto story = GetComponent<StoryComponent>();
    std::string text;
    // With no stored text, the pages visited so far stay as they are.
    if (!story || !story->SkipData() || !data.Get(SKIP_DATA_KEY, text))
        return;
    const SkipSaveData saved = FromJsonText<SkipSaveData>(text);
    // Replaces the visited pages instead of adding to them, so pages seen since the save no longer
    // count.
    story->SkipData()->VisitedPages = {saved.m_visitedPages.begin(), saved.m_visitedPages.end()};
}

}
