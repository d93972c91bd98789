// Reading deflated pack entries against inflating the same bytes with zlib
// directly. The pack layer adds the key look-up, the mapped view of the stored
// bytes and the entry digest check (on an entry's first read; a fresh pack object
// checks every entry again).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "oxFile.h"
#include "oxFilePack.h"
#include "oxFileSystem.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamBin.h"

namespace
{
const int s_EntryCount = 96;

struct BenchPack
{
    std::string folder;
    std::string path;
    std::vector<std::string> keys; // as stored, relative to the working directory
    std::vector<std::string> contents;
    std::vector<std::string> deflated; // the same bytes zlib produces for the entries
    u64 totalBytes = 0;

    BenchPack()
    {
        char templ[] = "/tmp/oxpackbench.XXXXXX";
        if (!mkdtemp(templ))
        {
            perror("mkdtemp");
            std::exit(2);
        }
        folder = templ;
        path = folder + "/bench.pak";
        // Text-like content of game data files: words from a small vocabulary with
        // numbers, 16 KiB to 1 MiB, about 4:1 under deflate.
        static const char* const words[] = {"building", "road", "citizen", "<entry", "name=", "\"value\"", "texture",
                                            "lod",      "0.25", "mesh",    "/>",     "\n",    "transport", "layer"};
        u32 x = 12345;
        oxFilePack pack;
        pack.Open(oxString(path.c_str()), oxString("wb"));
        for (int i = 0; i < s_EntryCount; ++i)
        {
            const size_t size = (size_t)16384 << (i % 7);
            std::string s;
            s.reserve(size + 32);
            while (s.size() < size)
            {
                x = x * 1103515245u + 12345u;
                s += words[(x >> 16) % (sizeof(words) / sizeof(words[0]))];
                if ((x >> 8) % 5 == 0)
                    s += std::to_string((x >> 4) % 100000);
                s += ' ';
            }
            s.resize(size);
            const std::string key = "benchdata/entry" + std::to_string(i) + ".xml";
            oxStreamBin source;
            source.CopyFromBuffer(s.data(), (u32)s.size());
            pack.AddFile(oxString(key.c_str()), &source, (u32)s.size(), false);
            uLongf len = compressBound((uLong)s.size());
            std::string z(len, '\0');
            compress2((Bytef*)z.data(), &len, (const Bytef*)s.data(), (uLong)s.size(), Z_DEFAULT_COMPRESSION);
            z.resize(len);
            keys.push_back(key);
            contents.push_back(std::move(s));
            deflated.push_back(std::move(z));
            totalBytes += contents.back().size();
        }
        pack.Close();
    }
    ~BenchPack()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

BenchPack& Pack()
{
    static BenchPack s_Pack;
    return s_Pack;
}

// Baseline: zlib inflating the deflated bytes, already in memory, into a buffer of the content size.
void BM_ZlibInflate(benchmark::State& state)
{
    BenchPack& p = Pack();
    std::vector<u8> out;
    for (auto _ : state)
        for (size_t i = 0; i < p.deflated.size(); ++i)
        {
            out.resize(p.contents[i].size());
            uLongf len = (uLongf)out.size();
            uncompress(out.data(), &len, (const Bytef*)p.deflated[i].data(), (uLong)p.deflated[i].size());
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(state.iterations() * p.totalBytes);
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

// Baseline of a loader that hands out the content: a new block per entry, as the pack layer gives.
void BM_ZlibInflateNewBlock(benchmark::State& state)
{
    BenchPack& p = Pack();
    for (auto _ : state)
        for (size_t i = 0; i < p.deflated.size(); ++i)
        {
            u8* out = (u8*)OX_MALLOC(p.contents[i].size(), 0);
            uLongf len = (uLongf)p.contents[i].size();
            uncompress(out, &len, (const Bytef*)p.deflated[i].data(), (uLong)p.deflated[i].size());
            benchmark::DoNotOptimize(out);
            OX_FREE(out);
        }
    state.SetBytesProcessed(state.iterations() * p.totalBytes);
}
BENCHMARK(BM_ZlibInflateNewBlock)->Unit(benchmark::kMillisecond);

// Every entry through a fresh pack object: table read and deciphered, every
// entry's digest checked.
void BM_PackFirstRead(benchmark::State& state)
{
    BenchPack& p = Pack();
    oxStreamBin out;
    for (auto _ : state)
    {
        oxFilePack pack;
        pack.Open(oxString(p.path.c_str()), oxString("rb"), true);
        pack.Close();
        for (const std::string& key : p.keys)
        {
            pack.ExtractFile(oxString(key.c_str()), out, true);
            benchmark::DoNotOptimize(out.GetBuffer());
        }
    }
    state.SetBytesProcessed(state.iterations() * p.totalBytes);
}
BENCHMARK(BM_PackFirstRead)->Unit(benchmark::kMillisecond);

// Steady state through the file system in packs-first mode: look-up and extraction
// by name (digests were checked on the first pass).
void BM_PackRead(benchmark::State& state)
{
    BenchPack& p = Pack();
    oxUniFileFunc::StoreDirName(oxString("Kestrel Softworks/Townforge"));
    oxFileSystem fs(oxEFileSystemMode_PAKFIRST);
    fs.AddPack(oxString(p.path.c_str()), 0, oxString(), true);
    for (auto _ : state)
        for (const std::string& key : p.keys)
        {
            oxFile file;
            file.Open(oxString(key.c_str()), oxString("rb"));
            benchmark::DoNotOptimize(file.GetData());
        }
    state.SetBytesProcessed(state.iterations() * p.totalBytes);
}
BENCHMARK(BM_PackRead)->Unit(benchmark::kMillisecond);

// The game's mode, disk first: every open probes the disk before the pack.
void BM_FileOpenDiskFirst(benchmark::State& state)
{
    BenchPack& p = Pack();
    oxUniFileFunc::StoreDirName(oxString("Kestrel Softworks/Townforge"));
    oxFileSystem fs(oxEFileSystemMode_DISKFIRST);
    fs.AddPack(oxString(p.path.c_str()), 0, oxString(), true);
    for (auto _ : state)
        for (const std::string& key : p.keys)
        {
            oxFile file;
            file.Open(oxString(key.c_str()), oxString("rb"));
            benchmark::DoNotOptimize(file.GetData());
        }
    state.SetBytesProcessed(state.iterations() * p.totalBytes);
}
BENCHMARK(BM_FileOpenDiskFirst)->Unit(benchmark::kMillisecond);
} // namespace
