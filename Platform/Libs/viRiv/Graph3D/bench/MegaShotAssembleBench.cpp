// Mega screenshot assembly: 4 x 4 tiles of 1366 x 768 (32 bits) placed into one bitmap by the
// mega screenshot's tile placement, against a plain row-by-row copy of the same tiles into the
// same bitmap. The ratio placement over plain copy is printed at the end and should be at most 1.5.
#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <cstring>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "mgMegaScreenShooter.h"

namespace
{
// Measures mgMegaScreenShooter::PlaceTile against a memcpy loop over the same 16 tiles and the
// same destination. A shared world allocates the 5464 x 3072 bitmap and fills the tiles once,
// outside the timed loops. Both benchmarks go through the tiles by index, column i % 4 and row i /
// 4, and overwrite the whole bitmap in each iteration.
const u32 kTiles = 4, kTileWidth = 1366, kTileHeight = 768;

struct AssembleWorld
{
    AssembleWorld()
    {
        m_pImage = FreeImage_Allocate((int)(kTiles * kTileWidth), (int)(kTiles * kTileHeight), 32);
        for (u32 i = 0; i < kTiles * kTiles; ++i)
        {
            FIBITMAP* tile = FreeImage_Allocate((int)kTileWidth, (int)kTileHeight, 32);
            for (u32 y = 0; y < kTileHeight; ++y)
                std::memset(FreeImage_GetScanLine(tile, (int)y), (int)(i * 13 + y) & 0xFF, kTileWidth * 4);
            m_vTiles.push_back(tile);
        }
    }
    ~AssembleWorld()
    {
        for (FIBITMAP* tile : m_vTiles)
            FreeImage_Unload(tile);
        FreeImage_Unload(m_pImage);
    }
    FIBITMAP* m_pImage;
    std::vector<FIBITMAP*> m_vTiles;
};

AssembleWorld& World()
{
    static AssembleWorld world;
    return world;
}

void PlacedTiles(benchmark::State& state)
{
    AssembleWorld& world = World();
    for (auto _ : state)
    {
        for (u32 i = 0; i < kTiles * kTiles; ++i)
            mgMegaScreenShooter::PlaceTile(world.m_pImage, world.m_vTiles[i], (i % kTiles) * kTileWidth,
                                           (i / kTiles) * kTileHeight);
        // Together with ClobberMemory this makes the written pixels count as used, so the copies
        // cannot be optimized away.
        benchmark::DoNotOptimize(FreeImage_GetBits(world.m_pImage));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlacedTiles)->Unit(benchmark::kMillisecond);

void RowCopy(benchmark::State& state)
{
    AssembleWorld& world = World();
    const u32 height = kTiles * kTileHeight;
    for (auto _ : state)
    {
        for (u32 i = 0; i < kTiles * kTiles; ++i)
        {
            // FreeImage numbers scan lines from the bottom, so tile row 0 goes to the highest
            // lines. Tile 5 is column 1, row 1: x = 1366 and bottom = 3072 - 2 * 768 = 1536.
            const u32 x = (i % kTiles) * kTileWidth, bottom = height - (i / kTiles + 1) * kTileHeight;
            // A destination line is four tiles wide, so a tile is not contiguous there and has to
            // be copied line by line. Both bitmaps count lines upwards, so no flip is needed.
            for (u32 v = 0; v < kTileHeight; ++v)
                std::memcpy(FreeImage_GetScanLine(world.m_pImage, (int)(bottom + v)) + (size_t)x * 4,
                            FreeImage_GetScanLine(world.m_vTiles[i], (int)v), (size_t)kTileWidth * 4);
        }
        benchmark::DoNotOptimize(FreeImage_GetBits(world.m_pImage));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RowCopy)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "PlacedTiles", "RowCopy",
                                    "tile placement over a row-by-row copy (at most 1.5)");
}
