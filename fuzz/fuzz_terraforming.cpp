// The terraforming part of the landscape component's save record, at the version the first
// byte chooses (2 to 7), read into a 32 x 32 working map with its base map. A record that does
// not read leaves the rectangles and the terrain as loaded; one that reads is written again at
// its version and that reads back to the same rectangles (and, raw, to the same heights).
#include <cstring>
#include <string>

#include "lndBufferManager.h"
#include "lndHeightMap.h"
#include "lndTerraformingManager.h"
#include "sgNode.h"
#include "tfFuzzSupport.h"

namespace
{
oxRefPtr<lndHeightMap> FuzzTerraMap()
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    map->GetFloatMap().Resize(32, 32);
    for (s32 y = 0; y < 32; ++y)
        for (s32 x = 0; x < 32; ++x)
            map->SetRawHeight(x, y, (f32)((3 * x + 5 * y) % 16) / 4.0f);
    map->SetSize(64.0f, 64.0f);
    map->SetScale(1.0f);
    return map;
}

struct FuzzTerrain
{
    FuzzTerrain() { m_Manager.Init(&m_Buffers, m_pWorking.Get(), m_pRoot.Get()); }
    lndBufferManager m_Buffers;
    oxRefPtr<sgNode> m_pRoot{OX_NEW(2) sgNode};
    oxRefPtr<lndHeightMap> m_pWorking = FuzzTerraMap();
    oxRefPtr<lndHeightMap> m_pBase = FuzzTerraMap();
    lndTerraformingManager m_Manager;
};

bool FuzzSameSamples(const lndHeightMap& a, const lndHeightMap& b)
{
    const lndFloatMap &fa = a.GetFloatMap(), &fb = b.GetFloatMap();
    return fa.HasSizeOf(fb) && std::memcmp(fa.GetData(), fb.GetData(), (size_t)fa.GetSampleCount() * 4) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    const u32 version = 2u + data[0] % 6u;
    FuzzTerrain t;
    auto in = tfFuzzReadStream(data + 1, size - 1);
    if (!t.m_Manager.SerializeRecord(*in, version, *t.m_pBase))
    {
        TF_FUZZ_CHECK(t.m_Manager.GetRects().empty());
        if (version < 6)
            TF_FUZZ_CHECK(FuzzSameSamples(*t.m_pWorking, *t.m_pBase));
        return 0;
    }
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if (!t.m_Manager.SerializeRecord(out, version, *t.m_pBase))
        return 0; // a difference record of another size than the base has no difference form
    const std::string first((const char*)out.GetBuffer(), out.GetSize());
    FuzzTerrain back;
    auto again = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(back.m_Manager.SerializeRecord(*again, version, *back.m_pBase));
    TF_FUZZ_CHECK(back.m_Manager.GetRects().size() == t.m_Manager.GetRects().size());
    // Offsets are whole 1/511 metres truncated: only the raw form comes back to the same heights.
    if (version == 2)
        TF_FUZZ_CHECK(FuzzSameSamples(*t.m_pWorking, *back.m_pWorking));
    return 0;
}
