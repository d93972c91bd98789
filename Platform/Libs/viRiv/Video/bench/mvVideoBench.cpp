// Speed of putting a 1920 x 1200 movie frame into a texture, against a plain memcpy of
// the same bytes (target: at most twice the memcpy time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mvEngineLink.h"
#include "mvMovieTexture.h"
#include "mvVideoEngine.h"
#include "tfBink.h"
#include "tfBinkControl.h"

namespace
{
// At 4 bytes a pixel one frame is 1920 × 1200 × 4 = 9,216,000 bytes, the amount each benchmark
// counts per pass.
const u32 kW = 1920, kH = 1200;

// A texture held in ordinary memory, so the benchmarks time copying and no graphics device. Rows
// are packed without padding, and the buffer keeps its size after construction, so a mapped
// pointer stays good and Unmap has nothing to do.
class FlatTexture : public mvTexture
{
public:
    FlatTexture(u32 w, u32 h) : m_uW(w), m_uH(h), m_Bytes((size_t)w * h * 4) {}
    u32 GetWidth() const override { return m_uW; }
    u32 GetHeight() const override { return m_uH; }
    // The level is ignored: the result is a new, zeroed texture of the same size that shares no
    // bytes with this one.
    std::shared_ptr<mvTexture> ExtractMipLevel(u32) override { return std::make_shared<FlatTexture>(m_uW, m_uH); }
    bool Map(void*& data, u32& rowPitch, u32& depthPitch) override
    {
        data = m_Bytes.data();
        rowPitch = m_uW * 4;
        depthPitch = rowPitch * m_uH;
        return true;
    }
    void Unmap() override {}
    void CopyInto(mvTexture& destination) override
    {
        // The cast is unchecked, so the destination has to be a FlatTexture too. The smaller of
        // the two sizes limits the copy when they differ.
        FlatTexture& d = static_cast<FlatTexture&>(destination);
        memcpy(d.m_Bytes.data(), m_Bytes.data(), std::min(m_Bytes.size(), d.m_Bytes.size()));
    }
    u32 m_uW, m_uH;
    std::vector<unsigned char> m_Bytes;
};

std::string MovieFile()
{
    tfBinkMovieHeader h;
    h.width = kW, h.height = kH, h.frames = 1, h.flags = TF_BINK_PATTERN;
    const std::string path = "/tmp/tf_video_bench.tfmv";
    tfBinkWriteFile(path, tfBinkContainer(h));
    return path;
}

void BM_Memcpy(benchmark::State& state)
{
    // Filling both buffers here touches their memory before the timed loop begins.
    std::vector<unsigned char> from((size_t)kW * kH * 4, 1), to(from.size());
    for (auto _ : state)
    {
        memcpy(to.data(), from.data(), from.size());
        // Without these two calls the compiler could drop a copy whose result is never read.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)from.size());
}
BENCHMARK(BM_Memcpy);

void BM_FrameIntoTexture(benchmark::State& state)
{
    HBINK bink = BinkOpen(MovieFile().c_str(), 0);
    // Decoded once before the loop, so only the copy into the texture is timed.
    BinkDoFrame(bink);
    FlatTexture texture(kW, kH);
    for (auto _ : state)
    {
        void* data = nullptr;
        u32 pitch = 0, depth = 0;
        texture.Map(data, pitch, depth);
        BinkCopyToBuffer(bink, data, (int32_t)pitch, kH, 0, 0, BINKCOPYALL | BINKSURFACE32A);
        texture.Unmap();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kW * kH * 4);
    BinkClose(bink);
}
BENCHMARK(BM_FrameIntoTexture);

// The whole render of a texture movie: into the staging copy, then into the target.
void BM_TextureMovieRender(benchmark::State& state)
{
    mvVideoEngine engine;
    engine.Init(false, nullptr);
    auto target = std::make_shared<FlatTexture>(kW, kH);
    mvMovie* movie = engine.CreateMovieTexture(MovieFile().c_str(), target, false);
    movie->SetPaused(false);
    movie->Update(); // the first frame is due at once and stays ready
    for (auto _ : state)
    {
        movie->Render();
        benchmark::ClobberMemory();
    }
    // Counts one frame per pass although the bytes are copied twice, so the rate compares directly
    // with the other two.
    state.SetBytesProcessed((int64_t)state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_TextureMovieRender);
} // namespace
