#pragma once
// Sound files made by tests: 16-bit PCM WAV images with a constant level, and Ogg
// Vorbis files through libsndfile. Test executables that include this link sndfile.
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tfSound
{
inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(v >> (8 * i)));
}
inline void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

// A WAV image of frames frames, every sample at level (-1..1).
inline std::vector<uint8_t> Wav(uint32_t rate, uint16_t channels, uint32_t frames, float level = 0.5f,
                                uint16_t bits = 16)
{
    const uint32_t bytesPerSample = bits / 8;
    const uint32_t dataBytes = frames * channels * bytesPerSample;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * bytesPerSample);
    PutU16(out, (uint16_t)(channels * bytesPerSample));
    PutU16(out, bits);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (uint32_t i = 0; i < frames * channels; ++i)
    {
        if (bits == 8)
            out.push_back((uint8_t)(128 + (int)(level * 127)));
        else
            PutU16(out, (uint16_t)(int16_t)(level * 32767));
    }
    return out;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// An Ogg Vorbis file of frames frames of a quiet tone.
inline bool WriteOgg(const std::string& path, int rate, int channels, int frames)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<float> data((size_t)frames * channels);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (float)((i / channels) % 50 < 25 ? 0.25 : -0.25);
    const sf_count_t written = sf_writef_float(f, data.data(), frames);
    return sf_close(f) == 0 && written == frames;
}
} // namespace tfSound
