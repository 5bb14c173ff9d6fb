/*
 * Holds the one output, mixer and history that all sources share, and forwards a pause only while
 * there is an output.
 */
#include "engine/audio/audio.h"

#include <algorithm>

namespace Pelagrin {

namespace {

constexpr size_t HistoryLength = 1024;

std::unique_ptr<IAudioOutput> output;
AudioMixer mixer;
std::deque<PlayedSound> history;

}

void Audio::SetOutput(std::unique_ptr<IAudioOutput> newOutput) {
    output = std::move(newOutput);
}

IAudioOutput* Audio::Output() {
    return output.get();
}

void Audio::SetPaused(bool paused) {
    if (output)
        output->SetPaused(paused);
}

AudioMixer& Audio::Mixer() {
    return mixer;
}

const std::deque<PlayedSound>& Audio::History() {
    return history;
}

int Audio::TimesPlayed(std::string_view clip) {
    return static_cast<int>(std::ranges::count(history, clip, &PlayedSound::Clip));
}

void Audio::Record(PlayedSound sound) {
    // Drops the oldest entry at 1024, so `TimesPlayed` counts among the latest 1024 sounds, not
    // all.
    if (history.size() == HistoryLength)
        history.pop_front();
    history.push_back(std::move(sound));
}

// The output stays, and voices already started on it are not stopped.
void Audio::Reset() {
    mixer = {};
    history.clear();
}

}
