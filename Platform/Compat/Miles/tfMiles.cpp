// Headless sound library. Sound files are decoded by libsndfile: sample images from
// memory through bounded virtual reads, streams from files through the core file layer
// (packs first, case-insensitive names). Without a device a clock drives playback and
// each step mixes the playing samples at the driver's rate into a two-channel meter; with
// an SDL audio device ("Platform/Sound") the device's callback mixes the frames it plays.
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "oxFile.h"
#include "oxLog.h"
#include "tfMiles.h"
#include "tfMilesControl.h"
#include "tfMilesSdl.h"

namespace
{
// Callers treat this as an opaque handle: AIL_find_filter gives it out, and
// AIL_set_sample_processor turns a different provider into 0, which stands for no filter.
const uint32_t kRampProvider = 0x524D5046; // the one filter there is
const char* const kRampFilterName = "Volume Ramp Filter";
// Upper bound for sample images and stream files. FileSource::SeekTo hands the position to the
// file as s32, and this is the largest value that fits.
const int64_t kMaxFileBytes = 0x7FFFFFFF;
// Decoder::Open refuses files with more channels. This bounds the chunk buffer, which grows to
// kChunkFrames * channels floats.
const int kMaxChannels = 8;
// Limits three rates: that of a decoded file, that of the driver and the playback rate a caller
// sets on a sample.
const int kMaxRate = 384000;
// Frames decoded in one go by Decoder::Frame, so that mixing frame after frame doesn't need a
// libsndfile call for every one.
const sf_count_t kChunkFrames = 2048;

// ---- bounded byte sources for libsndfile

struct ByteSource
{
    // Decoder owns its source through a pointer to this base, so the destructor has to be virtual
    // for the derived members to be released.
    virtual ~ByteSource() = default;
    virtual sf_count_t Length() = 0;
    // Returns the new absolute position, or -1 when the target lies before the start. Targets past
    // the end stop at the end.
    virtual sf_count_t SeekTo(sf_count_t offset, int whence) = 0;
    // Returns the number of bytes delivered, which may be less than count; 0 means the end has
    // been reached.
    virtual sf_count_t ReadInto(void* out, sf_count_t count) = 0;
    virtual sf_count_t Position() = 0;
};

// Reads straight from the caller's memory without copying it, so the image must outlive the source
// and the Decoder that owns it.
struct MemorySource : ByteSource
{
    const uint8_t* m_pData;
    sf_count_t m_iSize;
    sf_count_t m_iPos = 0;
    MemorySource(const void* data, sf_count_t size) : m_pData(static_cast<const uint8_t*>(data)), m_iSize(size) {}
    sf_count_t Length() override { return m_iSize; }
    sf_count_t SeekTo(sf_count_t offset, int whence) override
    {
        // Any whence other than SEEK_SET and SEEK_CUR counts from the end.
        sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m_iPos : m_iSize;
        sf_count_t target = base + offset;
        if (target < 0)
            return -1;
        // Keeps m_iPos within 0..m_iSize. With a size of 100, a position of 90 and an offset of
        // +20 from the current position, the result is 100, and the next read returns 0 bytes.
        m_iPos = std::min(target, m_iSize);
        return m_iPos;
    }
    sf_count_t ReadInto(void* out, sf_count_t count) override
    {
        // The outer max covers a negative count, so m_iPos can't move backwards and memcpy isn't
        // given a huge size.
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, m_iSize - m_iPos));
        if (n > 0)
            memcpy(out, m_pData + m_iPos, (size_t)n);
        m_iPos += n;
        return n;
    }
    sf_count_t Position() override { return m_iPos; }
};

// The file keeps the position itself. m_iSize has to be filled in after opening and before
// Decoder::Open, because the length, the seeks and the reads are all bounded by it; left at 0, the
// file would look empty.
struct FileSource : ByteSource
{
    oxFile m_File;
    sf_count_t m_iSize = 0;
    sf_count_t Length() override { return m_iSize; }
    sf_count_t SeekTo(sf_count_t offset, int whence) override
    {
        sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (sf_count_t)m_File.Tell() : m_iSize;
        sf_count_t target = std::clamp<sf_count_t>(base + offset, 0, m_iSize);
        // Tested on the unclamped sum, since the clamp has already turned a negative target into
        // 0. The file position is left as it was.
        if (base + offset < 0)
            return -1;
        m_File.Seek((s32)target, 0);
        return (sf_count_t)m_File.Tell();
    }
    sf_count_t ReadInto(void* out, sf_count_t count) override
    {
        // Limits the read to what m_iSize leaves. At position 900 of 1000 bytes, a request for 512
        // reads 100.
        const sf_count_t left = m_iSize - (sf_count_t)m_File.Tell();
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, left));
        return n > 0 ? (sf_count_t)m_File.Read(out, 1, (u32)n) : 0;
    }
    sf_count_t Position() override { return (sf_count_t)m_File.Tell(); }
};

// These free functions match libsndfile's callback signatures and forward to the ByteSource that
// Decoder::Open passes as user data.
sf_count_t VioLength(void* user) { return static_cast<ByteSource*>(user)->Length(); }
sf_count_t VioSeek(sf_count_t offset, int whence, void* user)
{
    return static_cast<ByteSource*>(user)->SeekTo(offset, whence);
}
sf_count_t VioRead(void* out, sf_count_t count, void* user)
{
    return static_cast<ByteSource*>(user)->ReadInto(out, count);
}
// Files are opened with SFM_READ, so this just fills the write slot of the callback table and
// reports that nothing was written.
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* user) { return static_cast<ByteSource*>(user)->Position(); }

// An open, checked sound: at least one frame, a real rate and channel count.
struct Decoder
{
    std::unique_ptr<ByteSource> m_pSource;
    SNDFILE* m_pFile = nullptr;
    SF_INFO m_Info{};
    // Follows where libsndfile will read next. While it equals the wanted frame, Frame can skip
    // the seek, which is the usual case in forward playback.
    sf_count_t m_iCursor = 0; // decoder's frame position
    // Interleaved floats for frames m_iChunkStart up to, but not including, m_iChunkStart +
    // m_iChunkFrames.
    std::vector<float> m_Chunk;
    sf_count_t m_iChunkStart = 0, m_iChunkFrames = 0;

    // The destructor body runs before the members are destroyed, so m_pSource still exists while
    // sf_close may call back into it.
    ~Decoder()
    {
        if (m_pFile)
            sf_close(m_pFile);
    }

    // Takes ownership of the source whether or not opening succeeds. A null result means the data
    // can't be decoded or breaks one of the limits; the half-built Decoder then cleans up after
    // itself.
    static std::unique_ptr<Decoder> Open(std::unique_ptr<ByteSource> source)
    {
        std::unique_ptr<Decoder> d(new Decoder);
        d->m_pSource = std::move(source);
        SF_VIRTUAL_IO io{VioLength, VioSeek, VioRead, VioWrite, VioTell};
        d->m_pFile = sf_open_virtual(&io, SFM_READ, &d->m_Info, d->m_pSource.get());
        if (!d->m_pFile)
            return nullptr;
        const SF_INFO& i = d->m_Info;
        // The other code relies on these checks: channels and rate are used as divisors or factors
        // without further tests, WrapAtEnd would never leave its loop with 0 frames, and the frame
        // limit keeps products such as frames * 1000 well inside 64 bits.
        if (i.channels <= 0 || i.channels > kMaxChannels || i.samplerate <= 0 || i.samplerate > kMaxRate ||
            i.frames <= 0 || i.frames >= (sf_count_t)1 << 40)
            return nullptr;
        return d;
    }

    // Gives the sample width used for byte positions and for the WAV information. Mixing doesn't
    // depend on it, because Frame decodes to float.
    int BitsPerSample() const
    {
        switch (m_Info.format & SF_FORMAT_SUBMASK)
        {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 8;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 32;
        default:
            return 16; // 16-bit PCM, and the decoded form of compressed data
        }
    }
    // At least 1, since there is at least one channel and 8 bits, so byte positions can be divided
    // by it. A 16-bit stereo file gives 2 * 16 / 8 = 4.
    uint32_t BytesPerFrame() const { return (uint32_t)(m_Info.channels * BitsPerSample() / 8); }

    // Left and right of one frame (mono feeds both); silence past the end or on a read error.
    void Frame(sf_count_t index, float& left, float& right)
    {
        left = right = 0;
        if (index < 0 || index >= m_Info.frames)
            return;
        // Outside the buffered chunk, so decode a new one that starts exactly at index. Asking for
        // frame 5000 buffers 5000 to 7047, and the next 2047 frames in order need no decoding.
        if (index < m_iChunkStart || index >= m_iChunkStart + m_iChunkFrames)
        {
            // A seek is needed after a loop, a position change or a playback step that jumps over
            // frames at the chunk's edge.
            if (m_iCursor != index)
            {
                if (sf_seek(m_pFile, index, SEEK_SET) < 0)
                    return;
                m_iCursor = index;
            }
            m_Chunk.resize((size_t)(kChunkFrames * m_Info.channels));
            const sf_count_t got = sf_readf_float(m_pFile, m_Chunk.data(), kChunkFrames);
            m_iChunkStart = index;
            // An error or the end of the data leaves an empty chunk. No index falls inside it, so
            // a later call tries to read again instead of using stale samples.
            m_iChunkFrames = got > 0 ? got : 0;
            m_iCursor = index + m_iChunkFrames;
            if (m_iChunkFrames == 0)
                return;
        }
        // The buffer is interleaved: with a stereo chunk starting at 2048, frame 2050 begins at
        // element (2050 - 2048) * 2 = 4.
        const float* f = &m_Chunk[(size_t)((index - m_iChunkStart) * m_Info.channels)];
        left = f[0];
        // Channels after the second are ignored.
        right = m_Info.channels > 1 ? f[1] : f[0];
    }
};

// Listener values are stored for the setters and getters. Mix doesn't read them, so they have no
// effect on the sound or the meter.
struct Listener
{
    float m_aPos[3] = {}, m_aVel[3] = {};
    float m_aFace[3] = {0, 0, 1}, m_aUp[3] = {0, 1, 0};
    float m_fDistance = 1, m_fRolloff = 1, m_fDoppler = 1;
};
} // namespace

struct tfMilesDriver
{
    // Output frames per second. Mix derives each sample's step from it, and the clock turns
    // milliseconds into frames with it.
    uint32_t m_uRate = 22050;
    int32_t m_iBits = 16;
    float m_fMaster = 1;
    Listener m_Listener;
};

// State of one voice, used both for samples the caller allocates and for the one inside each
// stream. State::m_Samples owns it, and a handle is valid as long as its pointer is in that set.
struct tfMilesSample
{
    uint32_t m_uId = 0;
    // Set for the voice inside a stream. AIL_release_sample_handle refuses such a voice, so the
    // stream's m_pSample can't be left dangling.
    bool m_bOfStream = false;
    std::unique_ptr<Decoder> m_pDecoder;
    uint32_t m_uStatus = SMP_DONE;
    // Tells a paused sample from one that was set up and not started, since both have SMP_STOPPED.
    // Resuming requires it to be true.
    bool m_bStarted = false;
    // Number of times to play, with 0 for endless looping. m_iLoopsLeft is the running count,
    // which StartSample refills from here.
    int32_t m_iLoopCount = 1;
    int32_t m_iLoopsLeft = 1;
    // Source frames consumed per second. It changes pitch and speed together and is set to the
    // file's own rate when data is attached.
    int32_t m_iPlaybackRate = 22050;
    // Position in source frames. The fraction matters: when the playback rate differs from the
    // driver's rate, Mix moves by a non-integer step.
    double m_dPos = 0;
    // Pan runs from 0 (left) to 1 (right), with 0.5 giving both sides full gain.
    float m_fVolume = 1, m_fPan = 0.5f;
    // Gains per side, multiplied with the volume and pan rather than replacing them.
    float m_fLevelL = 1, m_fLevelR = 1;
    HPROVIDER m_uProcessor = 0;
    // m_fRampAt is the gain reached at the end of the last mix, the point from which the next ramp
    // starts. m_fRampTime is the time for that next ramp, while a ramp under way runs on
    // m_dRampDuration.
    float m_fRampAt = 1, m_fRampTo = 1, m_fRampTime = 0, m_fRampFrom = 1;
    double m_dRampElapsed = 0, m_dRampDuration = 0;
    // From here down, the 3D values are kept for the getters and the state snapshot; Mix doesn't
    // use them.
    float m_aPos[3] = {}, m_aVel[3] = {};
    float m_aFace[3] = {0, 0, 1}, m_aUp[3] = {0, 1, 0};
    float m_fConeInner = 360, m_fConeOuter = 360, m_fConeOuterVolume = 1;
    float m_fMinDist = 1, m_fMaxDist = 1e9f;
    int32_t m_iAutoWet = 0;

    // Gain of the ramp filter the given number of milliseconds after the last mix, interpolated
    // linearly. From 1 to 0 over 200 ms, with 50 ms elapsed, RampAfter(50) gives 1 + (0 - 1) *
    // (100 / 200) = 0.5. A zero duration gives the target at once, which also avoids the division.
    double RampAfter(double ms) const
    {
        if (m_dRampDuration <= 0 || m_dRampElapsed + ms >= m_dRampDuration)
            return m_fRampTo;
        return m_fRampFrom + (m_fRampTo - m_fRampFrom) * ((m_dRampElapsed + ms) / m_dRampDuration);
    }
};

// Joins a file name to a voice. The voice is also in State::m_Samples, where Mix finds it, and
// this struct has no destructor that frees it, so FreeAll can delete both sets without deleting a
// voice twice.
struct tfMilesStream
{
    uint32_t m_uId = 0;
    std::string m_sFileName;
    tfMilesSample* m_pSample = nullptr;
    // Counts calls to AIL_service_stream, for tfMilesGetStream to report.
    uint32_t m_uServiceCalls = 0;
};

namespace
{
// The one shared state behind the API, reached through S(). The lock is recursive because a
// function that holds it may call another that takes it, as tfMilesGetStream does with
// AIL_stream_ms_position.
struct State
{
    std::recursive_mutex m_Lock;
    bool m_bStarted = false;
    std::unique_ptr<tfMilesDriver> m_pDriver;
    std::set<tfMilesSample*> m_Samples;
    std::set<tfMilesStream*> m_Streams;
    // Samples and streams draw ids from the same counter. The first stream opened after a reset
    // gets id 1 and its inner sample id 2. Ids start at 1, so 0 can mean a dead handle.
    uint32_t m_uNextId = 1;
    std::vector<tfMilesCall> m_Calls;
    std::map<uint32_t, int32_t> m_Preferences;
    std::string m_sRedist;
    // Switches that make start-up, driver opening, stream opening, sample allocation or filter
    // lookup report failure until they are cleared.
    bool m_bFailStartup = false, m_bFailDriver = false, m_bFailStream = false, m_bFailSample = false,
         m_bFailFilter = false;
    // Selects which clock Now reads: m_iManualMs, moved by tfMilesAdvance, or the steady clock.
    bool m_bManual = false;
    int64_t m_iManualMs = 0;
    // Clock time up to which playback has been handled. Whenever it jumps without mixing,
    // m_iOutFramesDone has to be set to match, or the next Tick mixes the skipped time in one go.
    int64_t m_iLastMs = 0;
    int64_t m_iOutFramesDone = 0; // output frames mixed since the clock's 0
    // Highest absolute level on the left and right in the latest Mix call.
    float m_aPeak[2] = {};
    std::vector<float> m_vMix;       // headless steps
    std::string m_sOutput = "none";  // "auto", "sdl" or "none"
    uint32_t m_uDevice = 0;          // SDL device, 0 without
    bool m_bDeviceOpening = false;   // the driver's device is being opened
    std::vector<float> m_vDeviceMix; // sized at open: the callback never allocates
    int64_t m_iDeviceFrames = 0;     // frames handed to the device since it opened

    ~State()
    {
        // No lock here: the callback may be waiting for it while the device closes.
        tfMilesSdl::Close(m_uDevice);
        m_uDevice = 0;
        FreeAll();
    }

    // Invalidates every sample, stream and driver handle. The output device isn't touched here, so
    // callers close it first, while they don't hold the lock.
    void FreeAll()
    {
        for (tfMilesStream* s : m_Streams)
            delete s;
        for (tfMilesSample* s : m_Samples)
            delete s;
        m_Streams.clear();
        m_Samples.clear();
        m_pDriver.reset();
    }
};

// Built on first use, so calls made during static initialisation in other places also find a
// constructed state.
State& S()
{
    static State s_State;
    return s_State;
}

int64_t SteadyMs()
{
    using namespace std::chrono;
    // Fixed by the first call, so the steady clock counts from about 0 and frame totals stay
    // small.
    static const steady_clock::time_point s_Start = steady_clock::now();
    return duration_cast<milliseconds>(steady_clock::now() - s_Start).count();
}

int64_t Now(State& s) { return s.m_bManual ? s.m_iManualMs : SteadyMs(); }

// The attribute lets the compiler check the arguments against the format string, which is the
// third parameter.
void Record(State& s, const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Record(State& s, const char* name, const char* format, ...)
{
    // Longer argument text, such as a very long file name, is cut off at 511 characters.
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The call log is for tests; a long run keeps only the latest calls.
    if (s.m_Calls.size() >= 65536)
        s.m_Calls.erase(s.m_Calls.begin(), s.m_Calls.begin() + 32768);
    s.m_Calls.push_back(tfMilesCall{name, buffer});
}

// Ids of live handles only: a released handle is never read.
uint32_t IdOf(tfMilesSample* p) { return p && S().m_Samples.count(p) ? p->m_uId : 0; }
uint32_t IdOf(tfMilesStream* p) { return p && S().m_Streams.count(p) ? p->m_uId : 0; }

// The Live overloads turn a handle into a usable pointer, or null when it is null or no longer
// known. They compare pointer values without reading through the handle, so an already released
// one can be passed in.
tfMilesSample* Live(State& s, HSAMPLE h) { return h && s.m_Samples.count(h) ? h : nullptr; }
tfMilesStream* Live(State& s, HSTREAM h) { return h && s.m_Streams.count(h) ? h : nullptr; }
tfMilesDriver* Live(State& s, HDIGDRIVER h) { return h && s.m_pDriver.get() == h ? h : nullptr; }

// Loops or ends a sample whose position reached the end of its data.
bool WrapAtEnd(tfMilesSample& smp, double& pos)
{
    const double frames = (double)smp.m_pDecoder->m_Info.frames;
    // A loop rather than a single test, because a short sound at a high playback rate may pass its
    // end several times in one step. Subtracting the length keeps the fraction: at position 1000.5
    // of 1000 frames with 3 plays left, the sample goes on at 0.5 with 2 left.
    while (pos >= frames)
    {
        // The last play is the one with m_iLoopsLeft at 1, so a loop count of 1 plays once and
        // isn't repeated.
        if (smp.m_iLoopCount == 0 || smp.m_iLoopsLeft > 1)
        {
            if (smp.m_iLoopCount != 0)
                --smp.m_iLoopsLeft;
            pos -= frames;
            continue;
        }
        smp.m_uStatus = SMP_DONE;
        // Cleared so that a finished sample can't be resumed; it has to be started again.
        smp.m_bStarted = false;
        pos = 0;
        return false;
    }
    return true;
}

// Plays every playing sample over the next `count` output frames into `out` (two
// channels, cleared first).
void Mix(State& s, float* out, int64_t count)
{
    // Reset on every call, so the meter shows the latest step and not a maximum over time.
    s.m_aPeak[0] = s.m_aPeak[1] = 0;
    if (!s.m_pDriver || count <= 0)
        return;
    std::fill(out, out + count * 2, 0.0f);
    const double outRate = s.m_pDriver->m_uRate;
    const double msPerOut = 1000.0 / outRate;
    for (tfMilesSample* smp : s.m_Samples)
    {
        if (smp->m_uStatus != SMP_PLAYING || !smp->m_pDecoder)
            continue;
        // Source frames per output frame. A 44100 Hz sample on a 22050 Hz driver moves 2 frames at
        // a time; an 11025 Hz one moves 0.5, so every frame is heard twice.
        const double step = smp->m_iPlaybackRate / outRate;
        // Lowers just the side the sound moves away from. A pan of 0.75 gives left min(1, 0.5) =
        // 0.5 and right min(1, 1.5) = 1.
        const float panL = std::min(1.0f, 2.0f * (1.0f - smp->m_fPan));
        const float panR = std::min(1.0f, 2.0f * smp->m_fPan);
        const float master = s.m_pDriver->m_fMaster;
        double pos = smp->m_dPos;
        int64_t j = 0;
        for (; j < count; ++j)
        {
            // Checked before reading, since a position may already stand at the end, for instance
            // after a seek that was clamped to the length.
            if (!WrapAtEnd(*smp, pos))
                break;
            const float ramp = smp->m_uProcessor ? (float)smp->RampAfter(j * msPerOut) : 1.0f;
            float l, r;
            // The fraction is dropped: the frame at or before the position is used, without
            // interpolation.
            smp->m_pDecoder->Frame((sf_count_t)pos, l, r);
            out[(size_t)j * 2] += l * smp->m_fLevelL * smp->m_fVolume * panL * ramp * master;
            out[(size_t)j * 2 + 1] += r * smp->m_fLevelR * smp->m_fVolume * panR * ramp * master;
            pos += step;
        }
        if (smp->m_uProcessor)
        {
            // m_fRampAt has to be computed before the elapsed time grows, because RampAfter adds
            // its argument to that time. Using j and not count lets the ramp advance just as far
            // as the sample played.
            smp->m_fRampAt = (float)smp->RampAfter(j * msPerOut);
            smp->m_dRampElapsed += j * msPerOut;
        }
        // When the step ran to its full length, the new position may be exactly at the end.
        // Wrapping now lets the status read SMP_DONE right after this step instead of one step
        // later. If j is smaller, the sample has already ended inside the loop.
        if (j == count)
            WrapAtEnd(*smp, pos);
        smp->m_dPos = smp->m_uStatus == SMP_PLAYING ? pos : 0;
    }
    // Measured on the finished sum and before any clipping, so a peak above 1 is possible when
    // several samples add up.
    for (int64_t j = 0; j < count; ++j)
        for (int c = 0; c < 2; ++c)
            s.m_aPeak[c] = std::max(s.m_aPeak[c], std::fabs(out[(size_t)j * 2 + c]));
}

// Brings playback up to the clock. With a device its callback plays the samples, so the
// clock only moves.
void Tick(State& s)
{
    // Guard calls this on entry to the API functions, so status and position are current before a
    // function reads or changes them. The lock must be held.
    const int64_t now = Now(s);
    if (now <= s.m_iLastMs)
        return;
    s.m_iLastMs = now;
    if (!s.m_pDriver || s.m_uDevice || s.m_bDeviceOpening)
        return;
    // The target is computed from the clock's 0 and not from the last step, so rounding doesn't
    // add up. At 22050 Hz, twenty steps of 1 ms cut to 22 frames each would give 440; the total
    // gives 20 * 22050 / 1000 = 441.
    const int64_t target = now * (int64_t)s.m_pDriver->m_uRate / 1000;
    const int64_t count = target - s.m_iOutFramesDone;
    s.m_iOutFramesDone = target;
    if (count <= 0)
        return;
    s.m_vMix.resize((size_t)count * 2);
    Mix(s, s.m_vMix.data(), count);
}

int16_t ToPcm16(float v)
{
    // Sums of several samples can exceed 1, and without the clamp the conversion to 16 bits would
    // wrap. 1 becomes 32767, -1 becomes -32767 and 2.5 becomes 32767 as well.
    const float clamped = std::clamp(v, -1.0f, 1.0f);
    return (int16_t)std::lround(clamped * 32767.0f);
}

// SDL's audio thread: mixes the frames the device plays, under the stand-in's lock.
void FillDevice(int16_t* frames, int count)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    // The buffer holds two floats per frame, so the 8192 floats set up by OpenDriver make 4096
    // frames.
    const int64_t capacity = (int64_t)s.m_vDeviceMix.size() / 2;
    int64_t done = 0;
    while (done < count)
    {
        // Requests larger than the buffer are split: 10000 frames are mixed as 4096, 4096 and
        // 1808. The meter then shows the last piece.
        const int64_t chunk = capacity > 0 ? std::min<int64_t>(capacity, count - done) : count - done;
        if (!s.m_pDriver || capacity <= 0)
        {
            // Without a driver the rest of the request is filled with silence, so the device isn't
            // handed leftover memory.
            std::fill(frames + done * 2, frames + count * 2, (int16_t)0);
            break;
        }
        Mix(s, s.m_vDeviceMix.data(), chunk);
        for (int64_t i = 0; i < chunk * 2; ++i)
            frames[done * 2 + i] = s.m_pDriver ? ToPcm16(s.m_vDeviceMix[(size_t)i]) : 0;
        done += chunk;
    }
    // Counts the whole request, including any part that was filled with silence.
    s.m_iDeviceFrames += count;
}

// Opens the output "Platform/Sound" asks for once the driver exists. SDL is called without
// the stand-in's lock: SDL holds its device lock while the callback waits for ours. Until
// the device is known, m_bDeviceOpening keeps the headless clock from mixing as well.
void OpenOutput()
{
    State& s = S();
    std::string mode;
    uint32_t rate = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
        // Copied under the lock, so the device can be opened afterwards with no lock held and with
        // values that belong together.
        mode = s.m_sOutput;
        rate = s.m_pDriver ? s.m_pDriver->m_uRate : 0;
    }
    const bool required = mode == "sdl";
    std::string why;
    uint32_t device = 0;
    int bufferFrames = 0;
    std::string driver;
    // Mode "sdl" skips the probe and tries to open in every case. Otherwise a failed probe leaves
    // device at 0 and playback headless.
    if (required || tfMilesSdl::OutputSeemsPresent(why))
        device = tfMilesSdl::Open(rate, &FillDevice, bufferFrames, driver, why);
    {
        std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
        // Both fields change under one lock, so Tick sees either the opening phase or the final
        // result, with no gap in which it would mix beside the device.
        s.m_bDeviceOpening = false;
        s.m_uDevice = device;
        if (!device)
        {
            // Opening may have taken a while. Starting the headless clock from now keeps that time
            // from being mixed in one burst.
            s.m_iLastMs = Now(s);
            if (s.m_pDriver)
                s.m_iOutFramesDone = s.m_iLastMs * (int64_t)s.m_pDriver->m_uRate / 1000;
        }
    }
    if (device)
        OX_INFO("SOUND", "Platform/Sound=%s: sound plays through SDL's %s audio driver (%d frames a buffer)",
                mode.c_str(), driver.c_str(), bufferFrames);
    else if (required)
        OX_ERROR("SOUND", "Platform/Sound=sdl: no sound device (%s), sound is mixed headless", why.c_str());
    else
        OX_INFO("SOUND", "no sound device (%s), sound is mixed headless", why.c_str());
}

// Closes the device without the lock (its callback may be waiting for the lock), then
// starts the headless clock from now so the time the device played is not played again.
void CloseOutput()
{
    // Must be called without the lock held by this thread. Does nothing when no device is open, so
    // calls that run headless may use it freely.
    State& s = S();
    uint32_t device = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
        device = s.m_uDevice;
    }
    if (!device)
        return;
    // m_uDevice stays set until the device is closed, so Tick keeps the headless clock from mixing
    // while the last callbacks run.
    tfMilesSdl::Close(device);
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    s.m_uDevice = 0;
    s.m_iLastMs = Now(s);
    if (s.m_pDriver)
        s.m_iOutFramesDone = s.m_iLastMs * (int64_t)s.m_pDriver->m_uRate / 1000;
}

// Opens almost every API function: takes the lock for the whole call, then brings playback up to
// the clock, so a change applies from now on and not to time that has already passed. The lock is
// a member, so it is taken before the constructor body calls Tick.
struct Guard
{
    State& s;
    std::lock_guard<std::recursive_mutex> lock;
    Guard() : s(S()), lock(S().m_Lock) { Tick(s); }
};

// Creates a voice with the driver's rate as its playback rate until data is attached. The state's
// set owns it; the caller gets a bare pointer that serves as the handle.
tfMilesSample* NewSample(State& s, bool ofStream)
{
    tfMilesSample* smp = new tfMilesSample;
    smp->m_uId = s.m_uNextId++;
    smp->m_bOfStream = ofStream;
    if (s.m_pDriver)
        smp->m_iPlaybackRate = (int32_t)s.m_pDriver->m_uRate;
    s.m_Samples.insert(smp);
    return smp;
}

// Replaces the sound and rewinds, which also drops the previous Decoder. Volume, pan, loop count
// and filter are kept, but a playback rate set earlier is overwritten by the file's own. A null
// decoder empties the sample.
void AttachDecoder(tfMilesSample& smp, std::unique_ptr<Decoder> d)
{
    smp.m_pDecoder = std::move(d);
    smp.m_bStarted = false;
    smp.m_dPos = 0;
    if (smp.m_pDecoder)
    {
        smp.m_iPlaybackRate = smp.m_pDecoder->m_Info.samplerate;
        smp.m_uStatus = SMP_STOPPED; // set up, not started
    }
    else
        smp.m_uStatus = SMP_DONE;
}

// Always begins at frame 0 with a full set of loops, even if the sample is playing. A position
// therefore has to be set after the start, or it is lost.
void StartSample(tfMilesSample& smp)
{
    if (!smp.m_pDecoder)
    {
        smp.m_uStatus = SMP_DONE;
        return;
    }
    smp.m_dPos = 0;
    smp.m_iLoopsLeft = smp.m_iLoopCount;
    smp.m_bStarted = true;
    smp.m_uStatus = SMP_PLAYING;
}

// The status isn't changed. The length itself is an allowed position; the next Mix of a playing
// sample then wraps it or ends it.
void SetFramePosition(tfMilesSample& smp, double frame)
{
    if (!smp.m_pDecoder)
        return;
    smp.m_dPos = std::clamp(frame, 0.0, (double)smp.m_pDecoder->m_Info.frames);
}

// Lets callers ask for just the components they want by passing null for the others.
void Get3(const float* from, float* x, float* y, float* z)
{
    if (x)
        *x = from[0];
    if (y)
        *y = from[1];
    if (z)
        *z = from[2];
}
void Set3(float* to, float x, float y, float z)
{
    to[0] = x;
    to[1] = y;
    to[2] = z;
}
} // namespace

// ---------------------------------------------------------------- start-up and driver

void AIL_set_redist_directory(const char* dir)
{
    Guard g;
    g.s.m_sRedist = dir ? dir : "";
    Record(g.s, "AIL_set_redist_directory", "%s", g.s.m_sRedist.c_str());
}

// Must succeed before a driver can be opened, because OpenDriver checks m_bStarted.
int32_t AIL_startup()
{
    Guard g;
    Record(g.s, "AIL_startup", "%s", "");
    if (g.s.m_bFailStartup)
        return 0;
    g.s.m_bStarted = true;
    return 1;
}

void AIL_shutdown()
{
    // Comes before the Guard, since closing the device while holding the lock could deadlock with
    // the callback.
    CloseOutput();
    Guard g;
    Record(g.s, "AIL_shutdown", "%s", "");
    g.s.FreeAll();
    g.s.m_bStarted = false;
}

int32_t AIL_set_preference(uint32_t number, int32_t value)
{
    Guard g;
    Record(g.s, "AIL_set_preference", "%u, %d", number, value);
    // The previous value is returned, or 0 if the number was never set. The count test avoids
    // adding an entry just by looking.
    int32_t old = g.s.m_Preferences.count(number) ? g.s.m_Preferences[number] : 0;
    g.s.m_Preferences[number] = value;
    return old;
}

namespace
{
// The part of opening a driver that runs under the lock. It prepares the device buffer but leaves
// opening the device to the caller, which does that after the Guard is gone.
HDIGDRIVER OpenDriver(uint32_t rate, int32_t bits, int32_t channels, uint32_t flags)
{
    Guard g;
    Record(g.s, "AIL_open_digital_driver", "%u, %d, %d, %u", rate, bits, channels, flags);
    // One driver exists at a time; a second open fails until the first is closed. A rate of 0 is
    // refused because Mix divides by it.
    if (!g.s.m_bStarted || g.s.m_bFailDriver || g.s.m_pDriver || rate == 0 || rate > (uint32_t)kMaxRate)
        return nullptr;
    g.s.m_pDriver.reset(new tfMilesDriver);
    g.s.m_pDriver->m_uRate = rate;
    g.s.m_pDriver->m_iBits = bits;
    // Counts the time before the driver existed as already played. Otherwise the first Tick would
    // mix everything since the clock's 0.
    g.s.m_iOutFramesDone = g.s.m_iLastMs * (int64_t)rate / 1000;
    if (g.s.m_sOutput == "none")
        return g.s.m_pDriver.get();
    // Sized before the device starts: the callback mixes into it without allocating.
    g.s.m_vDeviceMix.assign(4096 * 2, 0.0f);
    g.s.m_iDeviceFrames = 0;
    g.s.m_bDeviceOpening = true;
    return g.s.m_pDriver.get();
}
} // namespace

HDIGDRIVER AIL_open_digital_driver(uint32_t rate, int32_t bits, int32_t channels, uint32_t flags)
{
    HDIGDRIVER driver = OpenDriver(rate, bits, channels, flags);
    bool opening = false;
    {
        // OpenDriver has released the lock by now, so the flag is read under a fresh one. It is
        // true when the output mode asks for a device.
        State& s = S();
        std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
        opening = s.m_bDeviceOpening;
    }
    if (driver && opening)
        OpenOutput();
    return driver;
}

void AIL_close_digital_driver(HDIGDRIVER driver)
{
    // A stale or foreign handle must not close the device of the live driver. The handle is
    // checked again under the Guard before anything is freed.
    if (Live(S(), driver))
        CloseOutput();
    Guard g;
    Record(g.s, "AIL_close_digital_driver", "%s", "");
    if (Live(g.s, driver))
        g.s.FreeAll();
}

void AIL_set_digital_master_volume_level(HDIGDRIVER driver, float level)
{
    Guard g;
    Record(g.s, "AIL_set_digital_master_volume_level", "%g", level);
    // Stored without clamping and applied by Mix to every sample on both sides.
    if (tfMilesDriver* d = Live(g.s, driver))
        d->m_fMaster = level;
}

float AIL_digital_master_volume_level(HDIGDRIVER driver)
{
    Guard g;
    tfMilesDriver* d = Live(g.s, driver);
    return d ? d->m_fMaster : 0.0f;
}

// ---------------------------------------------------------------- listener

#define TF_LISTENER(driver)               \
    tfMilesDriver* d = Live(g.s, driver); \
    if (!d)                               \
        return;                           \
    Listener& l = d->m_Listener

// TF_LISTENER looks up the driver and returns from the function when the handle isn't live, so it
// has to follow the Guard whose g.s it uses. Recording comes first, so calls with a dead handle
// are logged too.
void AIL_set_listener_3D_position(HDIGDRIVER driver, float x, float y, float z)
{
    Guard g;
    Record(g.s, "AIL_set_listener_3D_position", "%g, %g, %g", x, y, z);
    TF_LISTENER(driver);
    Set3(l.m_aPos, x, y, z);
}
// With a dead driver the output pointers are left unwritten, so callers should initialise them.
// The other listener getters that use the macro behave the same way.
void AIL_listener_3D_position(HDIGDRIVER driver, float* x, float* y, float* z)
{
    Guard g;
    TF_LISTENER(driver);
    Get3(l.m_aPos, x, y, z);
}
void AIL_set_listener_3D_velocity_vector(HDIGDRIVER driver, float x, float y, float z)
{
    Guard g;
    Record(g.s, "AIL_set_listener_3D_velocity_vector", "%g, %g, %g", x, y, z);
    TF_LISTENER(driver);
    Set3(l.m_aVel, x, y, z);
}
void AIL_listener_3D_velocity(HDIGDRIVER driver, float* x, float* y, float* z)
{
    Guard g;
    TF_LISTENER(driver);
    Get3(l.m_aVel, x, y, z);
}
void AIL_set_listener_3D_orientation(HDIGDRIVER driver, float fx, float fy, float fz, float ux, float uy, float uz)
{
    Guard g;
    Record(g.s, "AIL_set_listener_3D_orientation", "%g, %g, %g, %g, %g, %g", fx, fy, fz, ux, uy, uz);
    TF_LISTENER(driver);
    Set3(l.m_aFace, fx, fy, fz);
    Set3(l.m_aUp, ux, uy, uz);
}
void AIL_listener_3D_orientation(HDIGDRIVER driver, float* fx, float* fy, float* fz, float* ux, float* uy, float* uz)
{
    Guard g;
    TF_LISTENER(driver);
    Get3(l.m_aFace, fx, fy, fz);
    Get3(l.m_aUp, ux, uy, uz);
}
void AIL_set_3D_distance_factor(HDIGDRIVER driver, float factor)
{
    Guard g;
    Record(g.s, "AIL_set_3D_distance_factor", "%g", factor);
    TF_LISTENER(driver);
    l.m_fDistance = factor;
}
float AIL_3D_distance_factor(HDIGDRIVER driver)
{
    Guard g;
    tfMilesDriver* d = Live(g.s, driver);
    return d ? d->m_Listener.m_fDistance : 0.0f;
}
void AIL_set_3D_rolloff_factor(HDIGDRIVER driver, float factor)
{
    Guard g;
    Record(g.s, "AIL_set_3D_rolloff_factor", "%g", factor);
    TF_LISTENER(driver);
    l.m_fRolloff = factor;
}
float AIL_3D_rolloff_factor(HDIGDRIVER driver)
{
    Guard g;
    tfMilesDriver* d = Live(g.s, driver);
    return d ? d->m_Listener.m_fRolloff : 0.0f;
}
void AIL_set_3D_doppler_factor(HDIGDRIVER driver, float factor)
{
    Guard g;
    Record(g.s, "AIL_set_3D_doppler_factor", "%g", factor);
    TF_LISTENER(driver);
    l.m_fDoppler = factor;
}
float AIL_3D_doppler_factor(HDIGDRIVER driver)
{
    Guard g;
    tfMilesDriver* d = Live(g.s, driver);
    return d ? d->m_Listener.m_fDoppler : 0.0f;
}
void AIL_update_listener_3D_position(HDIGDRIVER driver, float elapsedMs)
{
    Guard g;
    Record(g.s, "AIL_update_listener_3D_position", "%g", elapsedMs);
    TF_LISTENER(driver);
    // Velocity is in units per millisecond: 0.01 along x for 500 ms moves the listener by 5.
    // Nothing else in the library applies it, so the listener stands still between calls.
    for (int i = 0; i < 3; ++i)
        l.m_aPos[i] += l.m_aVel[i] * elapsedMs;
}
#undef TF_LISTENER

// ---------------------------------------------------------------- WAV information

int32_t AIL_WAV_info(const void* image, uint32_t imageBytes, AILSOUNDINFO* info)
{
    Guard g;
    Record(g.s, "AIL_WAV_info", "%u", imageBytes);
    if (!image || !info || imageBytes == 0 || imageBytes > (uint32_t)kMaxFileBytes)
        return 0;
    std::unique_ptr<Decoder> d =
        Decoder::Open(std::unique_ptr<ByteSource>(new MemorySource(image, (sf_count_t)imageBytes)));
    // Data that decodes but isn't a WAV file is refused, and info is left as the caller had it.
    if (!d || (d->m_Info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
        return 0;
    memset(info, 0, sizeof(*info));
    const int sub = d->m_Info.format & SF_FORMAT_SUBMASK;
    // 1 marks 8-bit and 16-bit PCM; other encodings, compressed ones among them, give 0.
    info->format = (sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_S8) ? 1 : 0;
    info->rate = (uint32_t)d->m_Info.samplerate;
    info->bits = d->BitsPerSample();
    info->channels = d->m_Info.channels;
    info->samples = (uint32_t)std::min<sf_count_t>(d->m_Info.frames, 0xFFFFFFFF);
    info->block_size = d->BytesPerFrame();
    info->data = image;
    // The size of the decoded sound, capped at the image's size because compressed data decodes to
    // more than it occupies. 100000 mono 16-bit frames would be 200000 bytes; from a 50000-byte
    // image, 50000 is reported. block_size has to be set before this line.
    info->data_len = (uint32_t)std::min<uint64_t>((uint64_t)d->m_Info.frames * info->block_size, imageBytes);
    return 1;
}

// ---------------------------------------------------------------- samples

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver)
{
    Guard g;
    Record(g.s, "AIL_allocate_sample_handle", "%s", "");
    if (!Live(g.s, driver) || g.s.m_bFailSample)
        return nullptr;
    return NewSample(g.s, false);
}

void AIL_release_sample_handle(HSAMPLE sample)
{
    Guard g;
    // The id must be looked up before the sample is erased, or the log would show 0.
    Record(g.s, "AIL_release_sample_handle", "%u", IdOf(sample));
    tfMilesSample* smp = Live(g.s, sample);
    if (!smp || smp->m_bOfStream)
        return;
    g.s.m_Samples.erase(smp);
    delete smp;
}

// The image isn't copied and must stay valid until the sample gets other data or is freed. On
// failure the earlier sound is dropped as well, and the sample is left empty with SMP_DONE. block
// is logged and has no other effect.
int32_t AIL_set_sample_file(HSAMPLE sample, const void* image, int32_t block, uint32_t imageBytes)
{
    Guard g;
    Record(g.s, "AIL_set_sample_file", "%u, %d, %u", IdOf(sample), block, imageBytes);
    tfMilesSample* smp = Live(g.s, sample);
    if (!smp)
        return 0;
    std::unique_ptr<Decoder> d;
    if (image && imageBytes > 0 && imageBytes <= (uint32_t)kMaxFileBytes)
        d = Decoder::Open(std::unique_ptr<ByteSource>(new MemorySource(image, (sf_count_t)imageBytes)));
    // Read before the move, which leaves d null in either case.
    const bool ok = d != nullptr;
    AttachDecoder(*smp, std::move(d));
    return ok ? 1 : 0;
}

uint32_t AIL_sample_status(HSAMPLE sample)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    // SMP_FREE is the answer for handles that aren't live, so a caller can poll a released sample.
    return smp ? smp->m_uStatus : SMP_FREE;
}

void AIL_set_sample_loop_count(HSAMPLE sample, int32_t count)
{
    Guard g;
    Record(g.s, "AIL_set_sample_loop_count", "%u, %d", IdOf(sample), count);
    // Negative counts become 0, which loops endlessly. The remaining plays are replaced too, so
    // the change also takes effect on a sample that is playing.
    if (tfMilesSample* smp = Live(g.s, sample))
        smp->m_iLoopCount = smp->m_iLoopsLeft = std::max(0, count);
}

int32_t AIL_sample_loop_count(HSAMPLE sample)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    return smp ? smp->m_iLoopCount : 0;
}

void AIL_start_sample(HSAMPLE sample)
{
    Guard g;
    Record(g.s, "AIL_start_sample", "%u", IdOf(sample));
    if (tfMilesSample* smp = Live(g.s, sample))
        StartSample(*smp);
}

void AIL_stop_sample(HSAMPLE sample)
{
    Guard g;
    Record(g.s, "AIL_stop_sample", "%u", IdOf(sample));
    tfMilesSample* smp = Live(g.s, sample);
    // Position, loops left and ramp stay as they are, so AIL_resume_sample goes on from the same
    // frame.
    if (smp && smp->m_uStatus == SMP_PLAYING)
        smp->m_uStatus = SMP_STOPPED;
}

void AIL_resume_sample(HSAMPLE sample)
{
    Guard g;
    Record(g.s, "AIL_resume_sample", "%u", IdOf(sample));
    tfMilesSample* smp = Live(g.s, sample);
    // Only a sample that was playing resumes; one that was set up and never started waits.
    if (smp && smp->m_uStatus == SMP_STOPPED && smp->m_bStarted)
        smp->m_uStatus = SMP_PLAYING;
}

void AIL_end_sample(HSAMPLE sample)
{
    Guard g;
    Record(g.s, "AIL_end_sample", "%u", IdOf(sample));
    tfMilesSample* smp = Live(g.s, sample);
    if (!smp)
        return;
    smp->m_uStatus = SMP_DONE;
    smp->m_bStarted = false;
    // Rewound and no longer counted as started, just as if the sample had run out, but whatever
    // its loop count is. The data stays attached, so it can be started again.
    smp->m_dPos = 0;
}

void AIL_set_sample_position(HSAMPLE sample, uint32_t bytes)
{
    Guard g;
    Record(g.s, "AIL_set_sample_position", "%u, %u", IdOf(sample), bytes);
    tfMilesSample* smp = Live(g.s, sample);
    // Bytes are those of the sound at BitsPerSample, rounded down to a whole frame: in 16-bit
    // stereo, byte 4003 is frame 1000. Positions past the end are clamped to it.
    if (smp && smp->m_pDecoder)
        SetFramePosition(*smp, (double)(bytes / smp->m_pDecoder->BytesPerFrame()));
}

uint32_t AIL_sample_position(HSAMPLE sample)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    if (!smp || !smp->m_pDecoder)
        return 0;
    // Drops the fraction before multiplying, so the result lies on a frame boundary: frame 1000.7
    // in 16-bit stereo gives 4000.
    return (uint32_t)((uint64_t)smp->m_dPos * smp->m_pDecoder->BytesPerFrame());
}

void AIL_set_sample_playback_rate(HSAMPLE sample, int32_t rate)
{
    Guard g;
    Record(g.s, "AIL_set_sample_playback_rate", "%u, %d", IdOf(sample), rate);
    tfMilesSample* smp = Live(g.s, sample);
    // A rate outside 1..kMaxRate leaves the old one in place. A rate of 0 would give Mix a step of
    // 0, and the sample would never end.
    if (smp && rate > 0 && rate <= kMaxRate)
        smp->m_iPlaybackRate = rate;
}

int32_t AIL_sample_playback_rate(HSAMPLE sample)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    return smp ? smp->m_iPlaybackRate : 0;
}

void AIL_set_sample_volume_pan(HSAMPLE sample, float volume, float pan)
{
    Guard g;
    Record(g.s, "AIL_set_sample_volume_pan", "%u, %g, %g", IdOf(sample), volume, pan);
    if (tfMilesSample* smp = Live(g.s, sample))
    {
        // Neither value is clamped here. Mix limits the pan gains to at most 1, while the volume
        // goes into the product as given.
        smp->m_fVolume = volume;
        smp->m_fPan = pan;
    }
}

void AIL_sample_volume_pan(HSAMPLE sample, float* volume, float* pan)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    if (volume)
        *volume = smp ? smp->m_fVolume : 0.0f;
    // For a dead handle the volume reads 0 and the pan reads centred.
    if (pan)
        *pan = smp ? smp->m_fPan : 0.5f;
}

void AIL_set_sample_volume_levels(HSAMPLE sample, float left, float right)
{
    Guard g;
    Record(g.s, "AIL_set_sample_volume_levels", "%u, %g, %g", IdOf(sample), left, right);
    if (tfMilesSample* smp = Live(g.s, sample))
    {
        smp->m_fLevelL = left;
        smp->m_fLevelR = right;
    }
}

void AIL_sample_volume_levels(HSAMPLE sample, float* left, float* right)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    if (left)
        *left = smp ? smp->m_fLevelL : 0.0f;
    if (right)
        *right = smp ? smp->m_fLevelR : 0.0f;
}

// ---------------------------------------------------------------- filters

HPROVIDER AIL_sample_processor(HSAMPLE sample, int32_t stage)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    // Filter stage 0 is the one supported stage; the others report no filter.
    return smp && stage == SP_FILTER_0 ? smp->m_uProcessor : 0;
}

// Returns the filter that was set before. Setting one, even the same one again, puts the ramp back
// to a steady gain of 1 and forgets a ramp under way.
HPROVIDER AIL_set_sample_processor(HSAMPLE sample, int32_t stage, HPROVIDER provider)
{
    Guard g;
    Record(g.s, "AIL_set_sample_processor", "%u, %d, %u", IdOf(sample), stage, provider);
    tfMilesSample* smp = Live(g.s, sample);
    if (!smp || stage != SP_FILTER_0)
        return 0;
    const HPROVIDER old = smp->m_uProcessor;
    smp->m_uProcessor = provider == kRampProvider ? provider : 0;
    smp->m_fRampAt = smp->m_fRampTo = smp->m_fRampFrom = 1;
    smp->m_fRampTime = 0;
    smp->m_dRampElapsed = smp->m_dRampDuration = 0;
    return old;
}

int32_t AIL_find_filter(const char* name, HPROVIDER* provider)
{
    Guard g;
    Record(g.s, "AIL_find_filter", "%s", name ? name : "");
    // The name has to match exactly, including case.
    if (g.s.m_bFailFilter || !name || strcmp(name, kRampFilterName) != 0)
        return 0;
    if (provider)
        *provider = kRampProvider;
    return 1;
}

// Reads and writes a ramp value in one call, with any of the three pointers allowed to be null. A
// fade is set up by writing "Ramp Time" first and "Ramp To" second, because writing the target is
// what starts it.
int32_t AIL_sample_stage_property(HSAMPLE sample, int32_t stage, const char* name, void* before, const void* newValue,
                                  void* after)
{
    Guard g;
    const float v = newValue ? *static_cast<const float*>(newValue) : 0.0f;
    if (newValue)
        Record(g.s, "AIL_sample_stage_property", "%u, %d, %s, %g", IdOf(sample), stage, name ? name : "", v);
    tfMilesSample* smp = Live(g.s, sample);
    // The properties exist as long as the ramp filter is set on the sample; without it nothing is
    // read or written.
    if (!smp || stage != SP_FILTER_0 || smp->m_uProcessor != kRampProvider || !name)
        return 0;
    float* field = nullptr;
    if (!strcmp(name, "Ramp Time"))
        field = &smp->m_fRampTime;
    else if (!strcmp(name, "Ramp To"))
        field = &smp->m_fRampTo;
    else if (!strcmp(name, "Ramp At"))
        field = &smp->m_fRampAt;
    else
        return 0;
    // Copied before the change, so the caller gets the old value even when it writes a new one in
    // the same call.
    if (before)
        *static_cast<float*>(before) = *field;
    if (newValue)
    {
        if (field == &smp->m_fRampTo)
        {
            // Starts from the gain reached by the last mix, so changing the target during a fade
            // makes no jump. With the gain at 1, a time of 500 and a target of 0, the gain is 0.5
            // after 250 ms.
            smp->m_fRampFrom = smp->m_fRampAt;
            smp->m_fRampTo = v;
            smp->m_dRampElapsed = 0;
            smp->m_dRampDuration = std::max(0.0f, smp->m_fRampTime);
            // With no time to ramp over, the target applies at once, and a read of "Ramp At"
            // before the next mix already shows it.
            if (smp->m_dRampDuration <= 0)
                smp->m_fRampAt = v;
        }
        else if (field == &smp->m_fRampAt)
        {
            // Writing the current gain cancels a ramp under way and holds the value; a duration of
            // 0 makes RampAfter return m_fRampTo.
            smp->m_fRampAt = smp->m_fRampFrom = smp->m_fRampTo = v;
            smp->m_dRampDuration = 0;
        }
        else
            *field = v;
    }
    if (after)
        *static_cast<float*>(after) = *field;
    return 1;
}

// ---------------------------------------------------------------- 3D samples

void AIL_set_sample_3D_position(HSAMPLE sample, float x, float y, float z)
{
    // The 3D setters store their values for reading back. They don't change volume, pan or pitch
    // in Mix.
    Guard g;
    Record(g.s, "AIL_set_sample_3D_position", "%u, %g, %g, %g", IdOf(sample), x, y, z);
    if (tfMilesSample* smp = Live(g.s, sample))
        Set3(smp->m_aPos, x, y, z);
}
void AIL_sample_3D_position(HSAMPLE sample, float* x, float* y, float* z)
{
    Guard g;
    // Stands in for a dead handle, so the caller's outputs are written with zeros and not left
    // unset.
    static const float zero[3] = {};
    tfMilesSample* smp = Live(g.s, sample);
    Get3(smp ? smp->m_aPos : zero, x, y, z);
}
void AIL_set_sample_3D_velocity_vector(HSAMPLE sample, float x, float y, float z)
{
    Guard g;
    Record(g.s, "AIL_set_sample_3D_velocity_vector", "%u, %g, %g, %g", IdOf(sample), x, y, z);
    if (tfMilesSample* smp = Live(g.s, sample))
        Set3(smp->m_aVel, x, y, z);
}
void AIL_sample_3D_velocity(HSAMPLE sample, float* x, float* y, float* z)
{
    Guard g;
    static const float zero[3] = {};
    tfMilesSample* smp = Live(g.s, sample);
    Get3(smp ? smp->m_aVel : zero, x, y, z);
}
void AIL_set_sample_3D_cone(HSAMPLE sample, float innerAngle, float outerAngle, float outerVolume)
{
    Guard g;
    Record(g.s, "AIL_set_sample_3D_cone", "%u, %g, %g, %g", IdOf(sample), innerAngle, outerAngle, outerVolume);
    if (tfMilesSample* smp = Live(g.s, sample))
    {
        smp->m_fConeInner = innerAngle;
        smp->m_fConeOuter = outerAngle;
        smp->m_fConeOuterVolume = outerVolume;
    }
}
void AIL_sample_3D_cone(HSAMPLE sample, float* innerAngle, float* outerAngle, float* outerVolume)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    if (innerAngle)
        *innerAngle = smp ? smp->m_fConeInner : 0.0f;
    if (outerAngle)
        *outerAngle = smp ? smp->m_fConeOuter : 0.0f;
    if (outerVolume)
        *outerVolume = smp ? smp->m_fConeOuterVolume : 0.0f;
}
void AIL_set_sample_3D_orientation(HSAMPLE sample, float fx, float fy, float fz, float ux, float uy, float uz)
{
    Guard g;
    Record(g.s, "AIL_set_sample_3D_orientation", "%u, %g, %g, %g, %g, %g, %g", IdOf(sample), fx, fy, fz, ux, uy, uz);
    if (tfMilesSample* smp = Live(g.s, sample))
    {
        Set3(smp->m_aFace, fx, fy, fz);
        Set3(smp->m_aUp, ux, uy, uz);
    }
}
void AIL_sample_3D_orientation(HSAMPLE sample, float* fx, float* fy, float* fz, float* ux, float* uy, float* uz)
{
    Guard g;
    static const float zero[3] = {};
    tfMilesSample* smp = Live(g.s, sample);
    Get3(smp ? smp->m_aFace : zero, fx, fy, fz);
    Get3(smp ? smp->m_aUp : zero, ux, uy, uz);
}
// The maximum comes before the minimum in this function and its getter, the reverse of the order
// in the fields.
void AIL_set_sample_3D_distances(HSAMPLE sample, float maxDistance, float minDistance, int32_t autoWet)
{
    Guard g;
    Record(g.s, "AIL_set_sample_3D_distances", "%u, %g, %g, %d", IdOf(sample), maxDistance, minDistance, autoWet);
    if (tfMilesSample* smp = Live(g.s, sample))
    {
        smp->m_fMaxDist = maxDistance;
        smp->m_fMinDist = minDistance;
        smp->m_iAutoWet = autoWet;
    }
}
void AIL_sample_3D_distances(HSAMPLE sample, float* maxDistance, float* minDistance, int32_t* autoWet)
{
    Guard g;
    tfMilesSample* smp = Live(g.s, sample);
    if (maxDistance)
        *maxDistance = smp ? smp->m_fMaxDist : 0.0f;
    if (minDistance)
        *minDistance = smp ? smp->m_fMinDist : 0.0f;
    if (autoWet)
        *autoWet = smp ? smp->m_iAutoWet : 0;
}

// ---------------------------------------------------------------- streams

HSTREAM AIL_open_stream(HDIGDRIVER driver, const char* fileName, int32_t streamMemory)
{
    Guard g;
    Record(g.s, "AIL_open_stream", "%s, %d", fileName ? fileName : "", streamMemory);
    if (!Live(g.s, driver) || g.s.m_bFailStream || !fileName || !*fileName)
        return nullptr;
    std::unique_ptr<FileSource> source(new FileSource);
    if (!source->m_File.Open(fileName, "rb"))
        return nullptr;
    const uint64_t size = source->m_File.GetSize64();
    // Empty files and files whose positions wouldn't fit s32 are refused before libsndfile sees
    // them.
    if (size == 0 || size > (uint64_t)kMaxFileBytes)
        return nullptr;
    // libsndfile asks for the length while opening, so it has to be known before Decoder::Open.
    source->m_iSize = (sf_count_t)size;
    std::unique_ptr<Decoder> d = Decoder::Open(std::move(source));
    if (!d)
        return nullptr;
    tfMilesStream* stream = new tfMilesStream;
    stream->m_uId = g.s.m_uNextId++;
    stream->m_sFileName = fileName;
    // Created after the Decoder has succeeded, so a failed open leaves neither a sample nor a
    // stream behind.
    stream->m_pSample = NewSample(g.s, true);
    AttachDecoder(*stream->m_pSample, std::move(d));
    g.s.m_Streams.insert(stream);
    return stream;
}

void AIL_close_stream(HSTREAM stream)
{
    Guard g;
    Record(g.s, "AIL_close_stream", "%u", IdOf(stream));
    tfMilesStream* st = Live(g.s, stream);
    if (!st)
        return;
    // Erasing the sample from the set also ends the handle given out by AIL_stream_sample_handle;
    // used later, it counts as dead.
    g.s.m_Samples.erase(st->m_pSample);
    delete st->m_pSample;
    g.s.m_Streams.erase(st);
    delete st;
}

HSAMPLE AIL_stream_sample_handle(HSTREAM stream)
{
    Guard g;
    tfMilesStream* st = Live(g.s, stream);
    // The sample functions accept this handle, for example to set volume or a filter on the
    // stream. It stays owned by the stream.
    return st ? st->m_pSample : nullptr;
}

uint32_t AIL_stream_status(HSTREAM stream)
{
    Guard g;
    tfMilesStream* st = Live(g.s, stream);
    return st ? st->m_pSample->m_uStatus : SMP_FREE;
}

void AIL_set_stream_loop_count(HSTREAM stream, int32_t count)
{
    Guard g;
    Record(g.s, "AIL_set_stream_loop_count", "%u, %d", IdOf(stream), count);
    // Same rule as for samples: 0 or less loops endlessly, and the remaining plays are replaced at
    // once.
    if (tfMilesStream* st = Live(g.s, stream))
        st->m_pSample->m_iLoopCount = st->m_pSample->m_iLoopsLeft = std::max(0, count);
}

void AIL_start_stream(HSTREAM stream)
{
    Guard g;
    Record(g.s, "AIL_start_stream", "%u", IdOf(stream));
    if (tfMilesStream* st = Live(g.s, stream))
        StartSample(*st->m_pSample);
}

void AIL_pause_stream(HSTREAM stream, int32_t onOff)
{
    Guard g;
    Record(g.s, "AIL_pause_stream", "%u, %d", IdOf(stream), onOff);
    tfMilesStream* st = Live(g.s, stream);
    if (!st)
        return;
    tfMilesSample& smp = *st->m_pSample;
    // Pausing affects a playing stream, and unpausing needs one that was started and then stopped.
    // A finished or never started stream stays as it is.
    if (onOff && smp.m_uStatus == SMP_PLAYING)
        smp.m_uStatus = SMP_STOPPED;
    else if (!onOff && smp.m_uStatus == SMP_STOPPED && smp.m_bStarted)
        smp.m_uStatus = SMP_PLAYING;
}

void AIL_set_stream_position(HSTREAM stream, uint32_t bytes)
{
    Guard g;
    Record(g.s, "AIL_set_stream_position", "%u, %u", IdOf(stream), bytes);
    tfMilesStream* st = Live(g.s, stream);
    // Counts bytes of the decoded sound, not offsets in the file, and rounds down to a whole
    // frame.
    if (st && st->m_pSample->m_pDecoder)
        SetFramePosition(*st->m_pSample, (double)(bytes / st->m_pSample->m_pDecoder->BytesPerFrame()));
}

// There is no buffer to refill, since Decoder::Frame reads the file on demand. The call is
// counted, and 1 is returned for a live stream.
int32_t AIL_service_stream(HSTREAM stream, int32_t fillUp)
{
    Guard g;
    Record(g.s, "AIL_service_stream", "%u, %d", IdOf(stream), fillUp);
    tfMilesStream* st = Live(g.s, stream);
    if (!st)
        return 0;
    ++st->m_uServiceCalls;
    return 1;
}

void AIL_stream_ms_position(HSTREAM stream, int32_t* totalMs, int32_t* currentMs)
{
    Guard g;
    tfMilesStream* st = Live(g.s, stream);
    int32_t total = 0, current = 0;
    if (st && st->m_pSample->m_pDecoder)
    {
        const SF_INFO& i = st->m_pSample->m_pDecoder->m_Info;
        // Computed in 64 bits: 661500 frames at 44100 Hz give 661500000 / 44100 = 15000 ms.
        // Streams that aren't live report 0 for both values.
        total = (int32_t)(i.frames * 1000 / i.samplerate);
        current = (int32_t)((int64_t)st->m_pSample->m_dPos * 1000 / i.samplerate);
    }
    if (totalMs)
        *totalMs = total;
    if (currentMs)
        *currentMs = current;
}

void AIL_set_stream_ms_position(HSTREAM stream, int32_t ms)
{
    Guard g;
    Record(g.s, "AIL_set_stream_ms_position", "%u, %d", IdOf(stream), ms);
    tfMilesStream* st = Live(g.s, stream);
    // Negative times mean the start, and times past the end are clamped to it. The product is
    // taken in double, so long files don't overflow an int: 1500 ms at 22050 Hz is frame 33075.
    if (st && st->m_pSample->m_pDecoder)
        SetFramePosition(*st->m_pSample,
                         (double)std::max(0, ms) * st->m_pSample->m_pDecoder->m_Info.samplerate / 1000.0);
}

// ---------------------------------------------------------------- control

void tfMilesReset()
{
    // Done before taking the lock, for the callback's sake.
    CloseOutput();
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    s.m_sOutput = "none";
    s.m_bDeviceOpening = false;
    s.FreeAll();
    s.m_bStarted = false;
    s.m_uNextId = 1;
    s.m_Calls.clear();
    s.m_Preferences.clear();
    s.m_sRedist.clear();
    s.m_bFailStartup = s.m_bFailDriver = s.m_bFailStream = s.m_bFailSample = s.m_bFailFilter = false;
    // After a reset time stands still at 0 until tfMilesAdvance moves it, or until the steady
    // clock is chosen with tfMilesUseManualClock.
    s.m_bManual = true;
    s.m_iManualMs = 0;
    s.m_iLastMs = 0;
    s.m_iOutFramesDone = 0;
    s.m_aPeak[0] = s.m_aPeak[1] = 0;
}

void tfMilesUseManualClock(bool manual)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    s.m_bManual = manual;
    // The two clocks show unrelated times. Without this, going from 100 ms on the manual clock to
    // 60000 ms on the steady one would mix 59.9 seconds in the next Tick.
    s.m_iLastMs = Now(s);
    if (s.m_pDriver)
        s.m_iOutFramesDone = s.m_iLastMs * (int64_t)s.m_pDriver->m_uRate / 1000;
}

void tfMilesAdvance(uint32_t ms)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    // The steady clock can't be pushed forward, so the call has no effect while it is in use.
    if (!s.m_bManual)
        return;
    s.m_iManualMs += ms;
    // Mixes the added time as one block: 100 ms at 22050 Hz is 2205 frames, and the meter shows
    // the peak over them.
    Tick(s);
}

int64_t tfMilesNowMs()
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    return Now(s);
}

// A reference to the live log and not a copy. Recording another call may move or drop entries, so
// don't keep pointers into it across API calls.
const std::vector<tfMilesCall>& tfMilesCalls() { return S().m_Calls; }
void tfMilesClearCalls() { S().m_Calls.clear(); }

// Counts the entries still in the log, so calls that were trimmed or cleared don't appear.
size_t tfMilesCountCalls(const char* name)
{
    size_t n = 0;
    for (const tfMilesCall& c : S().m_Calls)
        n += c.m_sName == name ? 1 : 0;
    return n;
}

const tfMilesCall* tfMilesLastCall(const char* name)
{
    const std::vector<tfMilesCall>& calls = S().m_Calls;
    // Searches from the newest entry back. The index runs one ahead because a size_t can't go
    // below 0.
    for (size_t i = calls.size(); i > 0; --i)
        if (calls[i - 1].m_sName == name)
            return &calls[i - 1];
    return nullptr;
}

bool tfMilesIsStarted() { return S().m_bStarted; }
bool tfMilesHasDriver() { return S().m_pDriver != nullptr; }
uint32_t tfMilesLivePreference(uint32_t number)
{
    auto it = S().m_Preferences.find(number);
    // A number that was never set reads as 0, the same as one set to 0.
    return it == S().m_Preferences.end() ? 0 : (uint32_t)it->second;
}
const std::string& tfMilesRedistDirectory() { return S().m_sRedist; }

// A snapshot for checks, taken after the Guard has brought playback up to the clock. A dead handle
// gives a default-constructed state.
tfMilesSampleState tfMilesGetSample(HSAMPLE sample)
{
    Guard g;
    tfMilesSampleState out;
    tfMilesSample* smp = Live(g.s, sample);
    if (!smp)
        return out;
    out.m_bExists = true;
    out.m_uId = smp->m_uId;
    out.m_uStatus = smp->m_uStatus;
    out.m_bHasData = smp->m_pDecoder != nullptr;
    out.m_iLoopCount = smp->m_iLoopCount;
    if (smp->m_pDecoder)
    {
        out.m_iChannels = smp->m_pDecoder->m_Info.channels;
        out.m_iRate = smp->m_pDecoder->m_Info.samplerate;
        out.m_iFrames = smp->m_pDecoder->m_Info.frames;
    }
    out.m_iPlaybackRate = smp->m_iPlaybackRate;
    out.m_dFramePosition = smp->m_dPos;
    out.m_fVolume = smp->m_fVolume;
    out.m_fPan = smp->m_fPan;
    out.m_fLevelLeft = smp->m_fLevelL;
    out.m_fLevelRight = smp->m_fLevelR;
    out.m_uProcessor = smp->m_uProcessor;
    out.m_fRampAt = smp->m_fRampAt;
    out.m_fRampTo = smp->m_fRampTo;
    out.m_fRampTime = smp->m_fRampTime;
    // The sizes come from the destination arrays, so those must not grow beyond the three floats
    // held here.
    memcpy(out.m_aPosition, smp->m_aPos, sizeof(out.m_aPosition));
    memcpy(out.m_aVelocity, smp->m_aVel, sizeof(out.m_aVelocity));
    memcpy(out.m_aFace, smp->m_aFace, sizeof(out.m_aFace));
    memcpy(out.m_aUp, smp->m_aUp, sizeof(out.m_aUp));
    out.m_fConeInner = smp->m_fConeInner;
    out.m_fConeOuter = smp->m_fConeOuter;
    out.m_fConeOuterVolume = smp->m_fConeOuterVolume;
    out.m_fMinDistance = smp->m_fMinDist;
    out.m_fMaxDistance = smp->m_fMaxDist;
    out.m_iAutoWet = smp->m_iAutoWet;
    out.m_bOfStream = smp->m_bOfStream;
    return out;
}

tfMilesStreamState tfMilesGetStream(HSTREAM stream)
{
    Guard g;
    tfMilesStreamState out;
    tfMilesStream* st = Live(g.s, stream);
    if (!st)
        return out;
    out.m_bExists = true;
    out.m_sFileName = st->m_sFileName;
    out.m_hSample = st->m_pSample;
    out.m_uServiceCalls = st->m_uServiceCalls;
    // Takes the lock a second time on the same thread, which works because the mutex is recursive.
    // Null skips the current position.
    AIL_stream_ms_position(stream, &out.m_iTotalMs, nullptr);
    return out;
}

// Needs no handle, as there is at most one driver. Without one, the default state is returned.
tfMilesListenerState tfMilesGetListener()
{
    Guard g;
    tfMilesListenerState out;
    if (!g.s.m_pDriver)
        return out;
    const Listener& l = g.s.m_pDriver->m_Listener;
    memcpy(out.m_aPosition, l.m_aPos, sizeof(out.m_aPosition));
    memcpy(out.m_aVelocity, l.m_aVel, sizeof(out.m_aVelocity));
    memcpy(out.m_aFace, l.m_aFace, sizeof(out.m_aFace));
    memcpy(out.m_aUp, l.m_aUp, sizeof(out.m_aUp));
    out.m_fDistanceFactor = l.m_fDistance;
    out.m_fRolloffFactor = l.m_fRolloff;
    out.m_fDopplerFactor = l.m_fDoppler;
    return out;
}

size_t tfMilesLiveSamples() { return S().m_Samples.size(); }
size_t tfMilesLiveStreams() { return S().m_Streams.size(); }

// Doesn't advance playback; it reports what the last mix left behind. A channel other than 0 and 1
// gives 0.
float tfMilesMeterPeak(int channel)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    return channel == 0 || channel == 1 ? s.m_aPeak[channel] : 0.0f;
}

// Takes effect the next time a driver is opened; a device already in use keeps running. Null or
// empty text means "auto", while the state starts out with "none" until this is called.
void tfMilesSetOutput(const char* mode)
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    const std::string wanted = mode && *mode ? mode : "auto";
    std::string lower;
    for (char c : wanted)
        lower.push_back((char)std::tolower((unsigned char)c));
    if (lower != "auto" && lower != "sdl" && lower != "none")
    {
        OX_WARNING("SOUND", "Platform/Sound: '%s' is not auto, sdl or none; no sound device", wanted.c_str());
        lower = "none";
    }
    s.m_sOutput = lower;
}

// Picks SDL's audio driver through the environment, so call it before AIL_open_digital_driver. No
// name means no device. It asks for "sdl" and not "auto", so the probe is skipped and a failed
// open is logged as an error.
void tfMilesUseDevice(const char* driver, const char* diskFile)
{
    if (!driver || !*driver)
    {
        unsetenv("SDL_AUDIODRIVER");
        tfMilesSetOutput("none");
        return;
    }
    setenv("SDL_AUDIODRIVER", driver, 1);
    if (diskFile && *diskFile)
        setenv("SDL_DISKAUDIOFILE", diskFile, 1);
    tfMilesSetOutput("sdl");
}

bool tfMilesHasDevice()
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    return s.m_uDevice != 0;
}

int64_t tfMilesDeviceFrames()
{
    State& s = S();
    std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
    return s.m_iDeviceFrames;
}

// The switches stay in force until they are turned off or tfMilesReset clears them. The calls they
// affect are still recorded before they fail.
void tfMilesFailStartup(bool fail) { S().m_bFailStartup = fail; }
void tfMilesFailDriver(bool fail) { S().m_bFailDriver = fail; }
void tfMilesFailStreamOpen(bool fail) { S().m_bFailStream = fail; }
void tfMilesFailSampleAllocation(bool fail) { S().m_bFailSample = fail; }
void tfMilesFailFilterLookup(bool fail) { S().m_bFailFilter = fail; }
