// The water record of the map data read by ggWaterState::Serialize: a record that reads holds
// texture names below "Data/" only, flags of one byte, and writes back to bytes that read again
// to the same bytes; one that does not read leaves the record as it was.
#include <string>

#include "ggWaterState.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
std::string WrittenWater(ggWaterState& state)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(state.Serialize(out));
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    oxRefPtr<ggWaterState> state(OX_NEW(0) ggWaterState());
    const std::string before = WrittenWater(*state);
    auto in = tfFuzzReadStream(data, size);
    if (!state->Serialize(*in))
    {
        TF_FUZZ_CHECK(WrittenWater(*state) == before);
        return 0;
    }
    TF_FUZZ_CHECK(ggWaterState::s_IsAcceptedTextureName(state->m_sNormalFile));
    TF_FUZZ_CHECK(ggWaterState::s_IsAcceptedTextureName(state->m_sUnderwaterFile));
    TF_FUZZ_CHECK(state->m_uExtensionFlags <= 0xff);
    TF_FUZZ_CHECK(state->m_uFoamDirty == 1);
    const std::string written = WrittenWater(*state);
    oxRefPtr<ggWaterState> again(OX_NEW(0) ggWaterState());
    auto back = tfFuzzReadStream((const uint8_t*)written.data(), written.size());
    TF_FUZZ_CHECK(again->Serialize(*back));
    TF_FUZZ_CHECK(WrittenWater(*again) == written);
    return 0;
}
