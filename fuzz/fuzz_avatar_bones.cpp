// The bone record of an avatar head: a constraint count, then one value per constraint, read
// into a bone of three constraints. A record whose count is not three reads nothing more and
// leaves the values as they were; one that reads is written again and reads back the same.
#include <cstring>
#include <string>

#include "ggAvatarHeadBone.h"
#include "oxMem.h"
#include "tfFuzzSupport.h"

namespace
{
void FuzzAddConstraints(ggAvatarHeadBone& bone, const sgNodePtr& node)
{
    for (s32 mode : {0, 3, 6})
        bone.AddConstraint(OX_NEW(25) ggAvatarHeadBoneConstraint(ggEAvatarBoneConstraintKind_TRANSLATION, mode, node));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    sgNodePtr node = sgNode::s_Create();
    ggAvatarHeadBone bone(oxString("Jaw"), sgNodePtr());
    FuzzAddConstraints(bone, node);
    auto in = tfFuzzReadStream(data, size);
    if (!bone.Serialize(*in))
    {
        u32 count = 0;
        if (size >= 4)
            std::memcpy(&count, data, 4);
        if (count != 3)
            for (u32 i = 0; i < 3; ++i)
                TF_FUZZ_CHECK(bone.GetConstraintValue(i) == 0.f);
        return 0;
    }
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(bone.Serialize(out));
    ggAvatarHeadBone again(oxString("Jaw"), sgNodePtr());
    FuzzAddConstraints(again, node);
    auto back = tfFuzzReadStream(out.GetBuffer(), out.GetSize());
    TF_FUZZ_CHECK(again.Serialize(*back));
    oxStreamBin twice;
    twice.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(again.Serialize(twice));
    TF_FUZZ_CHECK(std::string((const char*)out.GetBuffer(), out.GetSize()) ==
                  std::string((const char*)twice.GetBuffer(), twice.GetSize()));
    return 0;
}
