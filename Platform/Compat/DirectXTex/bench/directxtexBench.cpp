// Block compression of a 1024x1024 image through Compress (images, edge masks, alpha reference,
// threads, counters) against libsquish's CompressImage with the same fixed flags. Reference 0.5
// is libsquish's own BC1 transparency rule, so both make the same bytes.
#include <benchmark/benchmark.h>

#include "TestSupport/tfBenchRatio.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tfDxtInternal.h"

#include <squish.h>

namespace
{
// Times DirectX::Compress and squish::CompressImage on the same generated image, then prints how
// they compare. The benchmark functions share the image from Source, and Reporter records their
// times under their function names while printing the usual table. After the run, main looks those
// times up by name, compresses once more with each library outside the timing to compare the
// bytes, and prints the speed ratio.
constexpr size_t kSide = 1024;

const DirectX::ScratchImage& Source()
{
    // Built on the first call and shared afterwards; callers get a const reference, so all runs
    // see identical pixels.
    static DirectX::ScratchImage s_Image = [] {
        DirectX::ScratchImage img;
        img.Initialize2D((DXGI_FORMAT)28, kSide, kSide, 1, 1);
        uint8_t* p = img.GetPixels();
        for (size_t i = 0; i < kSide * kSide; ++i)
        {
            const size_t x = i % kSide, y = i / kSide;
            // The casts wrap at 256, giving ramps in two channels and an XOR pattern in the third,
            // so blocks vary across the image.
            p[i * 4] = (uint8_t)(x * 3 + y), p[i * 4 + 1] = (uint8_t)(y * 5), p[i * 4 + 2] = (uint8_t)(x ^ y);
            // The right half's alpha climbs from 0 in the top rows to 255 in the bottom ones, so
            // it crosses the 0.5 reference halfway down.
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
        // Created anew in each iteration, so allocating and freeing the result is part of the
        // measured time; SquishImage reuses one buffer.
        DirectX::ScratchImage out;
        DirectX::Compress(src.GetImages(), 1, src.GetMetadata(), format, DirectX::TEX_COMPRESS_DEFAULT, 0.5f, out);
        benchmark::DoNotOptimize(out.GetPixels());
    }
}

void SquishImage(benchmark::State& state, tfdxt::Codec3 codec)
{
    const DirectX::Image& img = *Source().GetImages();
    // One byte per texel is exactly what BC3 needs, 16 bytes for each 4x4 block; BC1 fills only
    // half of it.
    std::vector<uint8_t> out(kSide * kSide);
    const int flags = tfdxt::SquishFlags(codec);
    for (auto _ : state)
    {
        squish::CompressImage(img.pixels, (int)kSide, (int)kSide, (int)img.rowPitch, out.data(), flags);
        benchmark::DoNotOptimize(out.data());
    }
}

// These function names are also lookup keys: main joins "Compress" or "Squish" with the codec
// name, so renaming one makes its ratio line vanish.
void SquishBC1(benchmark::State& s) { SquishImage(s, tfdxt::Codec3::BC1); }
void SquishBC3(benchmark::State& s) { SquishImage(s, tfdxt::Codec3::BC3); }
void CompressBC1(benchmark::State& s) { Compress(s, (DXGI_FORMAT)71); }
void CompressBC3(benchmark::State& s) { Compress(s, (DXGI_FORMAT)77); }
BENCHMARK(CompressBC1)->Unit(benchmark::kMillisecond);
BENCHMARK(SquishBC1)->Unit(benchmark::kMillisecond);
BENCHMARK(CompressBC3)->Unit(benchmark::kMillisecond);
BENCHMARK(SquishBC3)->Unit(benchmark::kMillisecond);

class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (tfBenchRunIsMeasure(run))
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
    // Must come before the loop, which reads the times that this call leaves in the reporter.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* codec : {"BC1", "BC3"})
    {
        const auto whole = reporter.m_Times.find(std::string("Compress") + codec);
        // Both sides must make the same blocks for the ratio to mean anything.
        const bool bc3 = codec[2] == '3';
        const DirectX::ScratchImage& src = Source();
        DirectX::ScratchImage ours;
        DirectX::Compress(src.GetImages(), 1, src.GetMetadata(), (DXGI_FORMAT)(bc3 ? 77 : 71),
                          DirectX::TEX_COMPRESS_DEFAULT, 0.5f, ours);
        std::vector<uint8_t> theirs(ours.GetPixelsSize());
        squish::CompressImage(src.GetPixels(), (int)kSide, (int)kSide, (int)src.GetImages()->rowPitch, theirs.data(),
                              tfdxt::SquishFlags(bc3 ? tfdxt::Codec3::BC3 : tfdxt::Codec3::BC1));
        const bool same =
            ours.GetPixelsSize() == theirs.size() && std::memcmp(ours.GetPixels(), theirs.data(), theirs.size()) == 0;
        std::printf("%s: Compress and libsquish make %s bytes\n", codec, same ? "the same" : "DIFFERENT");
        const auto squish = reporter.m_Times.find(std::string("Squish") + codec);
        // A benchmark filter on the command line can leave either time out; the ratio is then
        // skipped, though the byte comparison is still printed. Times are inverse to speed, so
        // libsquish's goes on top: 9 ms against 10 ms for Compress gives 0.90x.
        if (whole != reporter.m_Times.end() && squish != reporter.m_Times.end() && whole->second > 0)
            std::printf("%s: Compress runs at %.2fx the speed of libsquish (wanted: at least 0.90x)\n", codec,
                        squish->second / whole->second);
    }
    benchmark::Shutdown();
    return 0;
}
