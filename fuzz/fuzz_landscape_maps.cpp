// The terrain map readers: the height map's raw record (read whole or with its samples
// skipped), its difference record and the offset map's record, and the records of the terrain
// vertex and index buffer pools (on the headless engine). The first byte chooses the reader. A
// record that reads is written again and that reads back to the same bytes (the difference
// record: to the same size, after being applied to a flat reference); a map record that does
// not read leaves the map as it was, a pool record that does not read leaves the pool empty.
// The engine keeps its objects in pools the leak checker does not scan: the leak check is off
// while a pool record is handled (memory errors are still caught).
#include <string>

#include <sanitizer/lsan_interface.h>

#include "lndHeightMap.h"
#include "lndIndexBufferManager.h"
#include "lndOffsetMap.h"
#include "lndVertexBufferManager.h"
#include "tfFuzzMesh.h"
#include "tfFuzzSupport.h"

namespace
{
std::string FuzzMapBytes(oxStreamBin& out) { return std::string((const char*)out.GetBuffer(), out.GetSize()); }

template <class TWrite>
std::string FuzzMapWrite(TWrite write)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(write(out));
    return FuzzMapBytes(out);
}

void FuzzRaw(const uint8_t* data, size_t size, bool skip)
{
    lndHeightMap map;
    map.SetRawHeight(3, 3, 5.0f);
    auto in = tfFuzzReadStream(data, size);
    if (!(skip ? map.SkipRaw(*in) : map.SerializeRaw(*in)))
    {
        TF_FUZZ_CHECK(map.GetGridSize().x == 32 && map.GetRawHeight(3, 3) == 5.0f);
        return;
    }
    const P2u32 grid = map.GetGridSize();
    TF_FUZZ_CHECK(map.GetFloatMap().GetSampleCount() == grid.x * grid.y);
    if (skip)
        TF_FUZZ_CHECK(grid.x == 1 && grid.y == 1);
    const std::string first = FuzzMapWrite([&](oxStreamIO& s) { return map.SerializeRaw(s); });
    lndHeightMap back;
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back.SerializeRaw(*again));
    TF_FUZZ_CHECK(FuzzMapWrite([&](oxStreamIO& s) { return back.SerializeRaw(s); }) == first);
}

void FuzzDifference(const uint8_t* data, size_t size)
{
    lndHeightMap map;
    lndFloatMap differences;
    differences.Set(1, 1, 4.0f);
    auto in = tfFuzzReadStream(data, size);
    if (!map.ReadDifference(*in, differences))
    {
        TF_FUZZ_CHECK(differences.GetWidth() == 32 && differences.Get(1, 1) == 4.0f);
        return;
    }
    // A flat reference of the record's size; the map takes its size, then the differences.
    lndHeightMap reference;
    reference.SetScale(map.GetScale());
    TF_FUZZ_CHECK(reference.GetFloatMap().Resize(differences.GetWidth(), differences.GetHeight()));
    TF_FUZZ_CHECK(map.GetFloatMap().CopyFrom(reference.GetFloatMap()));
    const bool applied = map.ApplyDifference(differences, reference.GetFloatMap());
    TF_FUZZ_CHECK(applied == (map.GetScale() != 0.0f));
    const std::string first = FuzzMapWrite([&](oxStreamIO& s) { return map.WriteDifference(s, reference); });
    lndHeightMap back;
    lndFloatMap read;
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back.ReadDifference(*again, read));
    TF_FUZZ_CHECK(read.HasSizeOf(differences));
}

void FuzzOffsets(const uint8_t* data, size_t size)
{
    lndOffsetMap offsets;
    offsets.Set(2, 2, 77);
    auto in = tfFuzzReadStream(data, size);
    if (!offsets.Serialize(*in))
    {
        TF_FUZZ_CHECK(offsets.GetWidth() == 32 && offsets.Get(2, 2) == 77);
        return;
    }
    const std::string first = FuzzMapWrite([&](oxStreamIO& s) { return offsets.Serialize(s); });
    lndOffsetMap back;
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back.Serialize(*again));
    TF_FUZZ_CHECK(FuzzMapWrite([&](oxStreamIO& s) { return back.Serialize(s); }) == first);
}

// A pool record: what reads is written, read into a fresh pool and written to the same bytes.
template <class TPool>
void FuzzPool(const uint8_t* data, size_t size, u32 (TPool::*count)() const)
{
    __lsan::ScopedDisabler unseen;
    tfFuzzStartEngine();
    TPool pool;
    auto in = tfFuzzReadStream(data, size);
    if (!pool.Serialize(*in))
    {
        TF_FUZZ_CHECK((pool.*count)() == 0);
        return;
    }
    const std::string first = FuzzMapWrite([&](oxStreamIO& s) { return pool.Serialize(s); });
    TPool back;
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back.Serialize(*again));
    TF_FUZZ_CHECK((back.*count)() == (pool.*count)());
    TF_FUZZ_CHECK(FuzzMapWrite([&](oxStreamIO& s) { return back.Serialize(s); }) == first);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    switch (data[0] % 6)
    {
    case 0:
        FuzzRaw(data + 1, size - 1, false);
        break;
    case 1:
        FuzzRaw(data + 1, size - 1, true);
        break;
    case 2:
        FuzzDifference(data + 1, size - 1);
        break;
    case 3:
        FuzzOffsets(data + 1, size - 1);
        break;
    case 4:
        FuzzPool<lndVertexBufferManager>(data + 1, size - 1, &lndVertexBufferManager::GetGridBufferCount);
        break;
    default:
        FuzzPool<lndIndexBufferManager>(data + 1, size - 1, &lndIndexBufferManager::GetBufferCount);
        break;
    }
    return 0;
}
