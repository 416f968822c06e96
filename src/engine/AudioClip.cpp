/*
 * Turns sound file bytes into registry-owned clips and derives a clip's length from its sample
 * count and rate. The WAVE path walks the chunks, checks the format and only then builds and
 * adopts the clip, so a rejected file leaves nothing in the registry. The encoded path reads no
 * header and leaves the counts at 0. Both keep the whole file, header included, as the clip's
 * data.
 */
#include "engine/AudioClip.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/Assets.h"

namespace engine {

AudioClip::AudioClip(std::string name, int samples, int channels, int frequency)
    : Asset(std::move(name)), mSamples(samples), mChannels(channels), mFrequency(frequency) {}

float AudioClip::length() const {
    return mFrequency > 0 && mSamples > 0 ? static_cast<float>(mSamples) / static_cast<float>(mFrequency) : 0.0f;
}

namespace {

// Assembles the value from single bytes, lowest first, so host byte order and alignment do not
// matter. The caller makes sure the four bytes lie within the view.
std::uint32_t U32(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data() + at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

AudioClip* AudioClip::CreateFromWav(std::string_view name, std::string bytes) {
    const std::string_view b(bytes);
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        throw std::runtime_error("not a RIFF/WAVE file");
    int channels = 0, frequency = 0, bits = 0;
    std::uint64_t dataSize = 0;
    bool haveFormat = false, haveData = false;
    // Chunks: 4-byte id, uint32 size, the data, padded to an even size.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::uint64_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            // 16 bytes reach to the end of the last field read here, the two bytes at offset 14.
            if (size < 16 || body + 16 > b.size()) throw std::runtime_error("short WAVE format chunk");
            channels = U16(b, body + 2);
            frequency = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // A data chunk cut short by the file's end counts as far as it goes.
            dataSize = std::min<std::uint64_t>(size, b.size() - body);
            haveData = true;
        }
        if (haveFormat && haveData) break;
        // The step is capped at the bytes left, so an oversized chunk ends the walk at the file's
        // end. A size of 5 advances 6.
        at = body + static_cast<std::size_t>(std::min<std::uint64_t>(size + (size & 1), b.size() - body));
    }
    if (!haveFormat || !haveData) throw std::runtime_error("WAVE file without format or data chunk");
    // A rate above 0x7fffffff has turned negative in the cast and is refused here too. The other
    // tests keep the divisor below from being 0.
    if (channels < 1 || frequency < 1 || bits < 8 || bits % 8 != 0)
        throw std::runtime_error("unsupported WAVE format");
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(channels) * static_cast<std::uint64_t>(bits / 8);
    // Two channels of 16 bits make 4 bytes a frame, so 403 data bytes give 100 samples and the
    // partial frame is dropped.
    const std::uint64_t samples = dataSize / frameBytes;
    if (samples > 0x7fffffff) throw std::runtime_error("WAVE file too long");
    auto clip = std::make_unique<AudioClip>(std::string(name), static_cast<int>(samples), channels, frequency);
    // The view b refers to these bytes, so they are moved only after the last read.
    clip->mData = std::move(bytes);
    return static_cast<AudioClip*>(Assets::Adopt(std::move(clip)));
}

AudioClip* AudioClip::CreateFromEncoded(std::string_view name, std::string bytes) {
    AudioClip* clip = Assets::Create<AudioClip>();
    clip->SetName(std::string(name));
    clip->mData = std::move(bytes);
    return clip;
}

}  // namespace engine
