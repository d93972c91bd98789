// Motion files (".motion"): the input is read as a whole motion; a motion that reads has every
// bone evaluated at a few times and is written again, read back and rewritten to the same bytes.
#include <vector>

#include "motActorMotion.h"
#include "motMotion.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
std::vector<uint8_t> Write(motActorMotion& motion)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(motion.Serialize(out));
    return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

void Evaluate(motActorMotion& motion)
{
    for (const oxString& bone : motion.GetBoneNames())
        for (f32 time : {-1.f, 0.f, 0.37f, 1e9f})
        {
            motion.EvaluateBone(bone, time);
            mmMatrix44 m;
            motion.GetBoneMatrix(m, bone, time);
        }
    for (u32 i = 0; i < motion.GetNbChannels(); ++i)
        if (auto* uv = dynamic_cast<motUVMotion*>(motion.GetChannel(i).get()))
        {
            mmMatrix44 m;
            uv->GetMatrix(m);
        }
    motion.CountBipedBones();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    oxStreamBin in;
    in.CopyFromBuffer(size ? (const void*)data : "", (u32)size);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    motActorMotion motion;
    if (!motion.Serialize(in))
        return 0;
    Evaluate(motion);
    const std::vector<uint8_t> written = Write(motion);
    oxStreamBin again;
    again.CopyFromBuffer(written.data(), (u32)written.size());
    again.SetSerializeMode(oxStreamIO::E_IO_READ);
    motActorMotion back;
    TF_FUZZ_CHECK(back.Serialize(again));
    TF_FUZZ_CHECK(Write(back) == written);
    return 0;
}
