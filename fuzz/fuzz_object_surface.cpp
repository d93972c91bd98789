// The object placement surface's chunk (version 2 with the single-surface flag,
// version 1 without), the owner reference read through the save's table or
// plainly: a chunk cut short or of an unknown version fails; one that reads is
// written again at both versions, reads back to the same mode and rewrites to
// the same bytes.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "tfFuzzProperties.h"
#include "vplObjectPlacementSurface.h"

namespace
{
std::string Bytes(vplObjectPlacementSurface& surface, u16 version)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(surface.SerializeAs(*out, nullptr, version));
    return std::string((const char*)out->GetBuffer(), out->GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    // The first byte picks whether the save's reference table reads the owner.
    const bool throughSave = size > 0 && (data[0] & 1);
    if (size > 0)
    {
        ++data;
        --size;
    }
    vplObjectPlacementSurface surface(nullptr, true);
    auto in = tfFuzzReadStream(data, size);
    cbSave save(30, 0);
    if (throughSave)
        save.SetStream(in);
    const bool read = surface.Serialize(*in, throughSave ? &save : nullptr);
    if (throughSave)
        save.SetStream(nullptr);
    if (!read)
        return 0;
    for (u16 version : {(u16)1, (u16)2})
    {
        const std::string first = Bytes(surface, version);
        vplObjectPlacementSurface again(nullptr, !surface.IsSingleSurface());
        auto back = tfFuzzReadStream(first.data(), first.size());
        TF_FUZZ_CHECK(again.Serialize(*back, nullptr));
        if (version >= 2)
            TF_FUZZ_CHECK(again.IsSingleSurface() == surface.IsSingleSurface());
        again.SetSingleSurface(surface.IsSingleSurface());
        TF_FUZZ_CHECK(Bytes(again, version) == first);
    }
    return 0;
}
