// Light streams (the scene graph's light nodes store them): the input is read as a light
// chunk; a light that reads is written again, read back and rewritten to the same bytes.
#include <vector>

#include "mgLight.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
std::vector<uint8_t> Write(mgLight& light)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(light.Serialize(out));
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    oxStreamBin in;
    in.CopyFromBuffer(data, (u32)size);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    mgLight light;
    if (!light.Serialize(in))
        return 0;
    const std::vector<uint8_t> written = Write(light);
    oxStreamBin again;
    again.CopyFromBuffer(written.data(), (u32)written.size());
    again.SetSerializeMode(oxStreamIO::E_IO_READ);
    mgLight back;
    TF_FUZZ_CHECK(back.Serialize(again));
    TF_FUZZ_CHECK(Write(back) == written);
    return 0;
}
