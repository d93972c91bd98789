// Headless movie library over our own container. Frames are read from the file as
// they are decoded (or all at once when preloading) through the core file layer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "oxFile.h"
#include "tfBink.h"
#include "tfBinkControl.h"
#include "tfMilesControl.h"

namespace
{
// With both sides capped at 8192, a frame takes at most 8192 x 8192 x 4 = 268435456 bytes, which
// fits the 32-bit size given to an allocation callback.
const uint32_t kMaxSide = 8192;
const uint32_t kMaxFrames = 1000000;
// Largest signed 32-bit offset. BinkOpen refuses bigger files, so the narrowing casts on seek
// offsets and read counts lose nothing.
const uint64_t kMaxFileBytes = 0x7FFFFFFF;

tfBinkAllocFn s_pfnAlloc = nullptr;
tfBinkFreeFn s_pfnFree = nullptr;
uintptr_t s_uSoundDriver = 0;
uint64_t s_uCallbackBytes = 0;
std::vector<tfBinkCopy> s_Copies;

// Uses the callbacks when both are set, else malloc. BinkOpen picks the movie's free function by
// the same test, so the two must change together. Bytes are counted before the call, so a request
// that fails is counted too.
void* Alloc(size_t bytes)
{
    if (s_pfnAlloc && s_pfnFree)
    {
        s_uCallbackBytes += bytes;
        return s_pfnAlloc((uint32_t)bytes);
    }
    return malloc(bytes);
}

// Takes the free function from the caller rather than from s_pfnFree, which may have changed since
// the block was allocated.
void Release(void* block, tfBinkFreeFn freeFn)
{
    if (!block)
        return;
    if (freeFn)
        freeFn(block);
    else
        free(block);
}

// The copy log is for tests; a long run keeps only the latest copies.
void KeepCopy(const tfBinkCopy& copy)
{
    // Dropping half the log at once pays for shifting the vector once in 32768 copies instead of
    // on each one.
    if (s_Copies.size() >= 65536)
        s_Copies.erase(s_Copies.begin(), s_Copies.begin() + 32768);
    s_Copies.push_back(copy);
}

// Built byte by byte, so neither the alignment of p nor the host's byte order matters: 1E 00 00 00
// gives 30.
uint32_t U32At(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
} // namespace

struct tfBinkMovie
{
    BINK m_Public{}; // first: the handle points here
    std::string m_sName;
    uint32_t m_uOpenFlags = 0;
    // Flags from the container header; m_uOpenFlags holds the ones the caller passed to BinkOpen.
    uint32_t m_uFlags = 0;
    bool m_bPattern = false;
    oxFile m_File;
    uint8_t* m_pAll = nullptr;        // preloaded pixels
    uint8_t* m_pFrame = nullptr;      // current frame
    tfBinkFreeFn m_pfnFree = nullptr; // how the buffers go back
    uint64_t m_uFrameBytes = 0;
    // Clock time at which frame 1 is due. BinkGoto moves it back so that the schedule fits the new
    // frame.
    double m_dStartMs = 0;
    uint32_t m_uDecoded = 0;
    int32_t m_iSoundOn = 1;

    // Also runs when BinkOpen gives up halfway, so a partly opened movie returns whatever it had
    // obtained.
    ~tfBinkMovie()
    {
        Release(m_pAll, m_pfnFree);
        Release(m_pFrame, m_pfnFree);
        m_File.Close();
    }
    // A rate of 30000/1001 gives about 33.37 ms. BinkOpen refuses a zero FrameRate, so the
    // division is defined.
    double PeriodMs() const { return 1000.0 * m_Public.FrameRateDiv / m_Public.FrameRate; }
};

namespace
{
// The set owns its movies: BinkOpen hands them in, and BinkClose or tfBinkReset deletes them.
std::set<tfBinkMovie*>& Movies()
{
    static std::set<tfBinkMovie*> s_Movies;
    return s_Movies;
}

// Looks the address up without dereferencing it, so a null or already closed handle yields null
// instead of a read of freed memory.
tfBinkMovie* Live(HBINK bink)
{
    tfBinkMovie* m = reinterpret_cast<tfBinkMovie*>(bink);
    return m && Movies().count(m) ? m : nullptr;
}

// Fills m_pFrame from the pattern, the preloaded block or the file. Frames count from 1: in a 2x2
// movie frame 3 starts at 2 x 16 = 32, which is file position 64 after the header.
bool ReadFrame(tfBinkMovie& m, uint32_t frame)
{
    const BINK& b = m.m_Public;
    if (m.m_bPattern)
    {
        uint32_t* out = reinterpret_cast<uint32_t*>(m.m_pFrame);
        for (uint32_t y = 0; y < b.Height; ++y)
            for (uint32_t x = 0; x < b.Width; ++x)
                out[(size_t)y * b.Width + x] = tfBinkPatternPixel(x, y, frame);
        return true;
    }
    const uint64_t offset = (uint64_t)(frame - 1) * m.m_uFrameBytes;
    if (m.m_pAll)
    {
        memcpy(m.m_pFrame, m.m_pAll + offset, (size_t)m.m_uFrameBytes);
        return true;
    }
    if (m.m_File.Seek((s32)(TF_BINK_HEADER_BYTES + offset), 0) != 0)
        return false;
    return m.m_File.Read(m.m_pFrame, 1, (u32)m.m_uFrameBytes) == (u32)m.m_uFrameBytes;
}
} // namespace

HBINK BinkOpen(const char* name, uint32_t flags)
{
    if (!name || !*name)
        return nullptr;
    std::unique_ptr<tfBinkMovie> m(new tfBinkMovie);
    m->m_sName = name;
    m->m_uOpenFlags = flags;
    if (!m->m_File.Open(name, "rb"))
        return nullptr;
    const uint64_t size = m->m_File.GetSize64();
    if (size < TF_BINK_HEADER_BYTES || size > kMaxFileBytes)
        return nullptr;
    uint8_t header[TF_BINK_HEADER_BYTES];
    if (m->m_File.Read(header, 1, TF_BINK_HEADER_BYTES) != TF_BINK_HEADER_BYTES || memcmp(header, "TFMV", 4) != 0)
        return nullptr;
    BINK& b = m->m_Public;
    const uint32_t version = U32At(header + 4);
    b.Width = U32At(header + 8);
    b.Height = U32At(header + 12);
    b.Frames = U32At(header + 16);
    b.FrameRate = U32At(header + 20);
    b.FrameRateDiv = U32At(header + 24);
    m->m_uFlags = U32At(header + 28);
    m->m_bPattern = (m->m_uFlags & TF_BINK_PATTERN) != 0;
    // These limits come before the size arithmetic, which therefore cannot overflow 64 bits.
    if (version != TF_BINK_VERSION || b.Width == 0 || b.Height == 0 || b.Width > kMaxSide || b.Height > kMaxSide ||
        b.Frames == 0 || b.Frames > kMaxFrames || b.FrameRate == 0 || b.FrameRateDiv == 0)
        return nullptr;
    m->m_uFrameBytes = (uint64_t)b.Width * b.Height * 4;
    // The size must match exactly: three 2x2 frames need 32 + 48 = 80 bytes, a pattern movie just
    // the 32 of its header.
    const uint64_t expected = TF_BINK_HEADER_BYTES + (m->m_bPattern ? 0 : m->m_uFrameBytes * b.Frames);
    if (size != expected)
        return nullptr;
    // Fixed per movie, so a later BinkSetMemory does not change how these buffers are freed.
    m->m_pfnFree = s_pfnAlloc && s_pfnFree ? s_pfnFree : nullptr;
    m->m_pFrame = static_cast<uint8_t*>(Alloc((size_t)m->m_uFrameBytes));
    if (!m->m_pFrame)
        return nullptr;
    // A copy made before the first BinkDoFrame then yields zeros rather than stray memory.
    memset(m->m_pFrame, 0, (size_t)m->m_uFrameBytes);
    // The read goes on from the end of the header, so no seek is needed.
    if ((flags & BINKPRELOADALL) && !m->m_bPattern)
    {
        const uint64_t all = m->m_uFrameBytes * b.Frames;
        m->m_pAll = static_cast<uint8_t*>(Alloc((size_t)all));
        if (!m->m_pAll || m->m_File.Read(m->m_pAll, 1, (u32)all) != (u32)all)
            return nullptr;
        m->m_File.Close();
    }
    b.FrameNum = 1;
    b.LastFrameNum = 0;
    // Taken after preloading, so the loading time does not make the first frames late.
    m->m_dStartMs = (double)tfMilesNowMs();
    tfBinkMovie* raw = m.release();
    Movies().insert(raw);
    return &raw->m_Public;
}

void BinkClose(HBINK bink)
{
    tfBinkMovie* m = Live(bink);
    if (!m)
        return;
    Movies().erase(m);
    delete m;
}

// Frame 4 at 25 frames per second is due 3 x 40 = 120 ms after the start. An unknown handle
// reports 1, not due.
int32_t BinkWait(HBINK bink)
{
    tfBinkMovie* m = Live(bink);
    if (!m)
        return 1;
    const double due = m->m_dStartMs + (m->m_Public.FrameNum - 1) * m->PeriodMs();
    return (double)tfMilesNowMs() + 1e-9 >= due ? 0 : 1;
}

// Decodes FrameNum without advancing it; BinkNextFrame does that. After a failed read LastFrameNum
// and the decode count stay as they were.
int32_t BinkDoFrame(HBINK bink)
{
    tfBinkMovie* m = Live(bink);
    if (!m || !ReadFrame(*m, m->m_Public.FrameNum))
        return 0;
    m->m_Public.LastFrameNum = m->m_Public.FrameNum;
    ++m->m_uDecoded;
    return 1;
}

// Stops at the last frame; looping takes a BinkGoto.
void BinkNextFrame(HBINK bink)
{
    tfBinkMovie* m = Live(bink);
    if (m && m->m_Public.FrameNum < m->m_Public.Frames)
        ++m->m_Public.FrameNum;
}

void BinkGoto(HBINK bink, uint32_t frame, int32_t)
{
    tfBinkMovie* m = Live(bink);
    if (!m)
        return;
    frame = std::clamp<uint32_t>(frame, 1, m->m_Public.Frames);
    m->m_Public.FrameNum = frame;
    // Makes the chosen frame due now: going to frame 31 at 30 per second puts the start 1000 ms
    // back. The picture stays the old one until BinkDoFrame.
    m->m_dStartMs = (double)tfMilesNowMs() - (frame - 1) * m->PeriodMs();
}

int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t destX, uint32_t destY,
                         uint32_t flags)
{
    tfBinkMovie* m = Live(bink);
    if (!m || !dest || destPitch <= 0)
        return -1;
    const BINK& b = m->m_Public;
    const uint32_t destWidth = (uint32_t)destPitch / 4;
    // The comparison guards the unsigned subtraction from wrapping. With a pitch of 400 bytes and
    // destX 90, a 64-pixel-wide movie is cut to 10 pixels.
    const uint32_t w = destX < destWidth ? std::min(b.Width, destWidth - destX) : 0;
    const uint32_t h = destY < destHeight ? std::min(b.Height, destHeight - destY) : 0;
    KeepCopy(tfBinkCopy{destPitch, destHeight, destX, destY, w, h, flags});
    uint8_t* out = static_cast<uint8_t*>(dest);
    // Whole rows on both sides are one block: one copy instead of one per row.
    if (destX == 0 && w == b.Width && (size_t)destPitch == (size_t)b.Width * 4)
    {
        memcpy(out + (size_t)destY * destPitch, m->m_pFrame, (size_t)h * destPitch);
        return 0;
    }
    for (uint32_t y = 0; y < h; ++y)
        memcpy(out + (size_t)(destY + y) * destPitch + (size_t)destX * 4, m->m_pFrame + (size_t)y * b.Width * 4,
               (size_t)w * 4);
    return 0;
}

void BinkSetMemory(tfBinkAllocFn alloc, tfBinkFreeFn freeFn)
{
    s_pfnAlloc = alloc;
    s_pfnFree = freeFn;
}

int32_t BinkSetSoundSystem(tfBinkSoundOpenFn open, uintptr_t param)
{
    if (!open)
        return 0;
    return open(param) != nullptr ? 1 : 0;
}

void* BinkOpenMiles(uintptr_t driver)
{
    s_uSoundDriver = driver;
    return driver ? reinterpret_cast<void*>(driver) : nullptr;
}

int32_t BinkSetSoundOnOff(HBINK bink, int32_t on)
{
    tfBinkMovie* m = Live(bink);
    if (!m)
        return 0;
    m->m_iSoundOn = on ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------- control

std::vector<uint8_t> tfBinkContainer(const tfBinkMovieHeader& h, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> out = {'T', 'F', 'M', 'V'};
    auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back((uint8_t)(v >> (8 * i)));
    };
    for (uint32_t v : {h.version, h.width, h.height, h.frames, h.rateNumerator, h.rateDivisor, h.flags})
        put(v);
    // The pixel count is not compared with the header here; BinkOpen refuses a file whose size
    // disagrees.
    if (!(h.flags & TF_BINK_PATTERN))
        for (uint32_t p : pixels)
            put(p);
    return out;
}

bool tfBinkWriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write,
    // and its result reports a failed flush.
    return fclose(f) == 0 && ok;
}

void tfBinkReset()
{
    for (tfBinkMovie* m : Movies())
        delete m;
    Movies().clear();
    s_Copies.clear();
    s_pfnAlloc = nullptr;
    s_pfnFree = nullptr;
    s_uSoundDriver = 0;
    s_uCallbackBytes = 0;
}

tfBinkState tfBinkGetState(HBINK bink)
{
    tfBinkState out;
    tfBinkMovie* m = Live(bink);
    if (!m)
        return out;
    out.m_bExists = true;
    out.m_uOpenFlags = m->m_uOpenFlags;
    out.m_uFramesDecoded = m->m_uDecoded;
    out.m_iSoundOn = m->m_iSoundOn;
    out.m_sName = m->m_sName;
    return out;
}

// Refers to the live log, so a later copy or tfBinkReset can invalidate references to its
// elements.
const std::vector<tfBinkCopy>& tfBinkCopies() { return s_Copies; }

size_t tfBinkOpenMovies() { return Movies().size(); }

uintptr_t tfBinkSoundDriver() { return s_uSoundDriver; }

uint64_t tfBinkAllocatedThroughCallbacks() { return s_uCallbackBytes; }
