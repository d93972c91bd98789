// Saving a city whose scene stream is 64 MiB of generated data: the streamed save
// (chunks through the 256 KiB buffer, deflated into the pack, chunk table, temporary
// file committed) against zlib deflating the same bytes at the pack's level and
// writing them to a file. The "ratio" counter is the first time over the second.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "amaSceneFile.h"
#include "cbSave.h"
#include "cmBaseManager.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamIO.h"

namespace
{
// A multiple of both kBlock and the 256 KiB pieces of the plain deflate, so the loops over the
// bytes need no short last block: 64 MiB is 1024 blocks of 64 KiB or 256 pieces.
constexpr size_t kStreamBytes = 64u << 20;
constexpr size_t kBlock = 64u << 10;

// Drops what is posted, so that log output does not add to the measured times.
class QuietLog : public oxLog
{
public:
    void Post(const oxLogMessage&, bool) override {}
    bool PostAssert(const oxLogMessage&) override { return true; }
};

// Words of a city-like spread: small counters, ids and some noise.
const std::vector<u8>& CityBytes()
{
    // Built on the first call and kept for the process, so both measurements read the same bytes
    // and later calls cost nothing.
    static std::vector<u8> s_Bytes = [] {
        std::vector<u8> bytes(kStreamBytes);
        u32 x = 12345;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            x = x * 1664525u + 1013904223u;
            // The word's index modulo 3 picks its kind: 0 takes the top 12 bits of x (below 4096),
            // 1 a counter that grows by one every 16 words, 2 the top 4 bits (0 to 15). At i = 64
            // the index is 16, 16 % 3 is 1 and the word is 64 / 64 = 1.
            const u32 word = (i / 4) % 3 == 0 ? (x >> 20) : ((i / 4) % 3 == 1 ? (u32)(i / 64) : (x >> 28));
            memcpy(&bytes[i], &word, 4);
        }
        return bytes;
    }();
    return s_Bytes;
}

// The whole city in one scene chunk, written block by block.
class BenchWorld : public cmBaseManager
{
public:
    bool SceneSerialize(oxStreamIO& stream, cbSave&) override
    {
        // Constructed before the first write and alive until the function returns, so its scope
        // spans all the blocks.
        cbSerializeTag tag(stream, 1);
        const std::vector<u8>& bytes = CityBytes();
        for (size_t at = 0; at < bytes.size(); at += kBlock)
            if (stream.Write(&bytes[at], 1, (u32)kBlock) != kBlock)
                return false;
        return true;
    }
};

struct BenchFolder
{
    BenchFolder()
    {
        // mkdtemp replaces the X characters in place, which needs a writable array and not a
        // string literal.
        char templ[] = "/tmp/tfsavebench.XXXXXX";
        m_sRoot = mkdtemp(templ);
        // Set before any folder is asked for, so that the local application data folder resolves
        // below the temporary root.
        setenv("XDG_STATE_HOME", m_sRoot.c_str(), 1);
        oxUniFileFunc::StoreApplicationDirName();
        static QuietLog* s_pLog = new QuietLog();
        (void)s_pLog;
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
    ~BenchFolder()
    {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::error_code error;
        std::filesystem::remove_all(m_sRoot, error);
    }
    std::string m_sRoot;
};

BenchFolder& Folder()
{
    // Made on first use and destroyed at process exit, so the folder outlasts all the iterations.
    static BenchFolder s_Folder;
    return s_Folder;
}

// Returns the elapsed seconds, or -1.0 on failure, a value no steady clock interval can give.
double SaveSeconds()
{
    BenchWorld world;
    amaSceneFile file;
    // The hook holds a plain pointer to a local, so world is declared before file and is destroyed
    // after it.
    file.GetHooks().m_pWorld = &world;
    const auto start = std::chrono::steady_clock::now();
    if (!file.SaveScene("bench.sav", 0, true, nullptr, oxPathTypeValues::E_LOCAL_APPDATA))
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opening and closing the file lie inside the measured span. Its folder must exist already, which
// the benchmark sees to before the loop.
double DeflateSeconds()
{
    const std::vector<u8>& bytes = CityBytes();
    const std::string path = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA) + "/plain.z";
    const auto start = std::chrono::steady_clock::now();
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        return -1.0;
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::vector<u8> piece(256u << 10);
    for (size_t at = 0; at < bytes.size(); at += piece.size())
    {
        const size_t n = std::min(piece.size(), bytes.size() - at);
        z.next_in = const_cast<u8*>(&bytes[at]);
        z.avail_in = (uInt)n;
        // Z_FINISH goes with the last piece alone, at = 255 * 256 KiB here, and makes zlib write
        // out all it still holds.
        const int flush = at + n == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean that more output is pending, so deflate is called again
        // until it leaves room. If 100000 of the 262144 bytes stay free, 162144 are written and
        // the loop ends.
        do
        {
            z.next_out = piece.data();
            z.avail_out = (uInt)piece.size();
            deflate(&z, flush);
            fwrite(piece.data(), 1, piece.size() - z.avail_out, out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    fclose(out);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveSceneAgainstDeflate(benchmark::State& state)
{
    // Comes first, because the folder lookup on the next line depends on the environment it sets.
    Folder();
    std::filesystem::create_directories(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA));
    // Generates the bytes ahead of the loop, which keeps that cost out of the first save.
    CityBytes();
    double save = 0.0, plain = 0.0;
    for (auto _ : state)
    {
        // In turn, so both see the same machine load.
        const double s = SaveSeconds();
        const double p = DeflateSeconds();
        if (s < 0.0 || p < 0.0)
        {
            state.SkipWithError("a save or the plain write failed");
            return;
        }
        save += s;
        plain += p;
        state.SetIterationTime(s + p);
    }
    state.counters["save_s"] = save / (double)state.iterations();
    state.counters["deflate_s"] = plain / (double)state.iterations();
    // The quotient of the sums equals that of the averages: 3.0 s of saves over 2.0 s of deflating
    // gives 1.5. A zero sum gives 0 instead of a division by zero.
    state.counters["ratio"] = plain > 0.0 ? save / plain : 0.0;
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kStreamBytes);
}
// Manual time makes the library use the value given to SetIterationTime in place of its own clock.
BENCHMARK(BM_SaveSceneAgainstDeflate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
