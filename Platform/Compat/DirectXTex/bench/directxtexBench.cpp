// Block compression of a 1024x1024 image through Compress (images, edge handling, counters)
// against the bare per-block encoder over the same texels and, when it is installed, against
// libsquish's CompressImage with the matching flags (range fit: the endpoints from the
// colours' main axis, as our encoder does).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tfDxtInternal.h"

#ifdef TF_HAVE_SQUISH
#include <squish.h>
#endif

namespace
{
constexpr size_t kSide = 1024;

const DirectX::ScratchImage& Source()
{
    static DirectX::ScratchImage s_Image = [] {
        DirectX::ScratchImage img;
        img.Initialize2D((DXGI_FORMAT)28, kSide, kSide, 1, 1);
        uint8_t* p = img.GetPixels();
        for (size_t i = 0; i < kSide * kSide; ++i)
        {
            const size_t x = i % kSide, y = i / kSide;
            p[i * 4] = (uint8_t)(x * 3 + y), p[i * 4 + 1] = (uint8_t)(y * 5), p[i * 4 + 2] = (uint8_t)(x ^ y);
            p[i * 4 + 3] = x < kSide / 2 ? 255 : (uint8_t)(y / 4); // half opaque
        }
        return img;
    }();
    return s_Image;
}

void Compress(benchmark::State& state, DXGI_FORMAT format)
{
    const DirectX::ScratchImage& src = Source();
    for (auto _ : state)
    {
        DirectX::ScratchImage out;
        DirectX::Compress(src.GetImages(), 1, src.GetMetadata(), format, DirectX::TEX_COMPRESS_DEFAULT, 1.0f, out);
        benchmark::DoNotOptimize(out.GetPixels());
    }
}

void BareBlocks(benchmark::State& state, bool bc3)
{
    const DirectX::Image& img = *Source().GetImages();
    std::vector<uint8_t> out(kSide * kSide);
    uint8_t block[64];
    for (auto _ : state)
    {
        uint8_t* o = out.data();
        for (size_t by = 0; by < kSide / 4; ++by)
            for (size_t bx = 0; bx < kSide / 4; ++bx)
            {
                for (int r = 0; r < 4; ++r)
                    std::memcpy(block + r * 16, img.pixels + (by * 4 + r) * img.rowPitch + bx * 16, 16);
                if (bc3)
                    tfdxt::EncodeBC3(block, o), o += 16;
                else
                    tfdxt::EncodeBC1(block, o, true, 255), o += 8;
            }
        benchmark::DoNotOptimize(out.data());
    }
}

#ifdef TF_HAVE_SQUISH
void SquishBlocks(benchmark::State& state, bool bc3)
{
    const DirectX::Image& img = *Source().GetImages();
    std::vector<uint8_t> out(kSide * kSide);
    const int flags = (bc3 ? squish::kDxt5 : squish::kDxt1) | squish::kColourRangeFit;
    for (auto _ : state)
    {
        squish::CompressImage(img.pixels, (int)kSide, (int)kSide, (int)img.rowPitch, out.data(), flags);
        benchmark::DoNotOptimize(out.data());
    }
}
void SquishBC1(benchmark::State& s) { SquishBlocks(s, false); }
void SquishBC3(benchmark::State& s) { SquishBlocks(s, true); }
BENCHMARK(SquishBC1)->Unit(benchmark::kMillisecond);
BENCHMARK(SquishBC3)->Unit(benchmark::kMillisecond);
#endif

void CompressBC1(benchmark::State& s) { Compress(s, (DXGI_FORMAT)71); }
void CompressBC3(benchmark::State& s) { Compress(s, (DXGI_FORMAT)77); }
void BareBC1(benchmark::State& s) { BareBlocks(s, false); }
void BareBC3(benchmark::State& s) { BareBlocks(s, true); }
BENCHMARK(CompressBC1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBC1)->Unit(benchmark::kMillisecond);
BENCHMARK(CompressBC3)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBC3)->Unit(benchmark::kMillisecond);

class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0)
                m_Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_Times;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* codec : {"BC1", "BC3"})
    {
        const auto whole = reporter.m_Times.find(std::string("Compress") + codec);
        const auto bare = reporter.m_Times.find(std::string("Bare") + codec);
        if (whole != reporter.m_Times.end() && bare != reporter.m_Times.end() && whole->second > 0)
            std::printf("%s: Compress runs at %.2fx the speed of the bare block encoder\n", codec,
                        bare->second / whole->second);
        const auto squish = reporter.m_Times.find(std::string("Squish") + codec);
        if (whole != reporter.m_Times.end() && squish != reporter.m_Times.end() && whole->second > 0)
            std::printf("%s: Compress runs at %.2fx the speed of libsquish (wanted: at least 0.90x)\n", codec,
                        squish->second / whole->second);
    }
    benchmark::Shutdown();
    return 0;
}
