#include "engine/audio/audio_output.h"
#include "engine/audio/wave_file.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Pelagrin {

namespace {

/// An open device with its buffers and sources. Lives on the audio thread.
class Device {
public:
    Device() : _device(alcOpenDevice(nullptr)) {
        // The game is flat, so head-related filtering would only colour the sound.
        constexpr std::array<ALCint, 3> attributes{ALC_HRTF_SOFT, ALC_FALSE, 0};
        _context = _device ? alcCreateContext(_device, attributes.data()) : nullptr;
        if (_context) {
            alcMakeContextCurrent(_context);
        }
    }

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    ~Device() {
        while (!_sources.empty()) {
            Stop(_sources.begin()->first);
        }
        for (const auto& [file, buffer] : _buffers) {
            alDeleteBuffers(1, &buffer);
        }
        if (_context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(_context);
        }
        if (_device) {
            alcCloseDevice(_device);
        }
    }

    bool IsOpen() const { return _context != nullptr; }

    void Start(VoiceId voice, const std::filesystem::path& file, VoiceSettings settings) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (source == 0) {
            return; // Hundreds are sounding already; one more would not be heard.
        }
        _sources[voice] = source;
        std::error_code unknown;
        if (std::filesystem::file_size(file, unknown) > StreamedAbove && !unknown)
            StartStream(voice, source, file);
        else
            alSourcei(source, AL_BUFFER, static_cast<ALint>(Buffer(file)));
        Adjust(voice, settings);
        alSourcePlay(source);
    }

    void Adjust(VoiceId voice, VoiceSettings settings) {
        if (const auto found = _sources.find(voice); found != _sources.end()) {
            alSourcef(found->second, AL_GAIN, settings.Gain);
            alSourcef(found->second, AL_PITCH, settings.Pitch);
            // A streamed voice loops its file itself: a looping source would repeat the pieces it has queued.
            const auto stream = _streams.find(voice);
            if (stream != _streams.end())
                stream->second.Loop = settings.Loop;
            alSourcei(found->second, AL_LOOPING, settings.Loop && stream == _streams.end() ? AL_TRUE : AL_FALSE);
        }
    }

    void Stop(VoiceId voice) {
        if (const auto entry = _sources.extract(voice)) {
            alDeleteSources(1, &entry.mapped());
        }
        if (const auto stream = _streams.extract(voice)) {
            alDeleteBuffers(static_cast<ALsizei>(stream.mapped().Buffers.size()), stream.mapped().Buffers.data());
        }
    }

    bool IsStreaming() const { return !_streams.empty(); }

    /// Refills the pieces that the streamed voices have played, and starts again one that ran dry.
    void Refill() {
        for (auto& [voice, stream] : _streams) {
            const ALuint source = _sources.at(voice);
            ALint played = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
            for (; played > 0; --played) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(source, 1, &buffer);
                Queue(source, stream, buffer);
            }
            ALint state = 0;
            ALint queued = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            if (state == AL_STOPPED && queued > 0)
                alSourcePlay(source);
        }
    }

    void SetPaused(bool paused) { (paused ? alcDevicePauseSOFT : alcDeviceResumeSOFT)(_device); }

private:
    /// Larger files, the music, are read piece by piece as they play: whole, the music alone took 13 MB.
    static constexpr std::uintmax_t StreamedAbove = 1 << 20;
    /// A quarter of a second of stereo at 44.1 kHz each; the audio thread refills them every `RefillPeriod`.
    static constexpr std::size_t PieceSamples = 22'050;
    static constexpr int Pieces = 4;

    struct Stream {
        WaveStream File;
        std::vector<ALuint> Buffers;
        bool Loop = false;
    };

    void StartStream(VoiceId voice, ALuint source, const std::filesystem::path& file) {
        std::optional<WaveStream> wave = WaveStream::Open(file);
        if (!wave)
            return; // Silent, as an unreadable short sound is.
        Stream& stream =
            _streams.insert_or_assign(voice, Stream{std::move(*wave), std::vector<ALuint>(Pieces)}).first->second;
        alGenBuffers(Pieces, stream.Buffers.data());
        for (const ALuint buffer : stream.Buffers)
            Queue(source, stream, buffer);
    }

    void Queue(ALuint source, Stream& stream, ALuint buffer) {
        _piece.resize(PieceSamples);
        const std::size_t count = stream.File.Read(_piece, stream.Loop);
        if (count == 0)
            return;
        alBufferData(buffer, stream.File.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, _piece.data(),
                     static_cast<ALsizei>(count * sizeof(std::int16_t)), stream.File.SampleRate());
        alSourceQueueBuffers(source, 1, &buffer);
    }

    /// Loads the file when it is first heard. One that cannot be read gives the null buffer, which is silent.
    ALuint Buffer(const std::filesystem::path& file) {
        const auto [entry, isNew] = _buffers.try_emplace(file, 0);
        if (const auto wave = isNew ? WaveFile::Read(file) : std::nullopt) {
            alGenBuffers(1, &entry->second);
            alBufferData(entry->second, wave->Channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                         wave->Samples.data(), static_cast<ALsizei>(wave->Samples.size() * sizeof(std::int16_t)),
                         wave->SampleRate);
        }
        return entry->second;
    }

    ALCdevice* _device;
    ALCcontext* _context = nullptr;
    std::map<std::filesystem::path, ALuint> _buffers;
    std::map<VoiceId, ALuint> _sources;
    std::map<VoiceId, Stream> _streams;
    std::vector<std::int16_t> _piece;
};

/// Queues orders for the audio thread, so that neither a slow sound server nor a long file holds up a frame.
class OpenAlOutput final : public IAudioOutput {
public:
    void Start(VoiceId voice, const std::filesystem::path& file, VoiceSettings settings) override {
        Post([=](Device& device) { device.Start(voice, file, settings); });
    }

    void Adjust(VoiceId voice, VoiceSettings settings) override {
        Post([=](Device& device) { device.Adjust(voice, settings); });
    }

    void Stop(VoiceId voice) override {
        Post([=](Device& device) { device.Stop(voice); });
    }

    void SetPaused(bool paused) override {
        Post([=](Device& device) { device.SetPaused(paused); });
    }

private:
    using Order = std::function<void(Device&)>;

    void Post(Order order) {
        const std::scoped_lock lock(_mutex);
        _orders.push_back(std::move(order));
        _posted.notify_one();
    }

    /// While a voice streams, wakes up in time to refill it.
    std::vector<Order> AwaitOrders(const std::stop_token& stop, bool streaming) {
        std::unique_lock lock(_mutex);
        const auto posted = [this] { return !_orders.empty(); };
        if (streaming)
            _posted.wait_for(lock, stop, RefillPeriod, posted);
        else
            _posted.wait(lock, stop, posted);
        return std::exchange(_orders, {});
    }

    void Serve(const std::stop_token& stop) {
        Device device;
        while (!stop.stop_requested()) {
            for (const Order& order : AwaitOrders(stop, device.IsStreaming())) {
                if (device.IsOpen()) {
                    order(device);
                }
            }
            device.Refill();
        }
    }

    static constexpr std::chrono::milliseconds RefillPeriod{50};

    std::mutex _mutex;
    std::condition_variable_any _posted;
    std::vector<Order> _orders;
    std::jthread _thread{[this](const std::stop_token& stop) { Serve(stop); }}; // Last: it uses the members above.
};

}

std::unique_ptr<IAudioOutput> OpenAudioDevice() {
    return std::make_unique<OpenAlOutput>();
}

}
