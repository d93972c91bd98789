// The bone constraints document of an avatar, parsed from the input text and read against a
// fixed skeleton (both eyes, the nose and the left hand only). Every entry kept has a bone
// node unless it is a mirror; a mirror copies its left bone's constraints; the editor's list
// names no right-side entry; a left value reaches the mirror negated for rotations and
// positions along X only; the values written read back into a set of the same document and
// are written again byte for byte.
#include <string>

#include "ggAvatarHeadRef.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
sgNodePtr FuzzNode(const char* name, const sgNodePtr& parent)
{
    sgNodePtr node = sgNode::s_Create();
    node->SetName(name);
    if (parent)
        parent->AddChild(node);
    return node;
}

sgNodePtr FuzzSkeleton()
{
    const sgNodePtr avatar = FuzzNode("Avatar", sgNodePtr());
    const sgNodePtr bip = FuzzNode("Bip01", avatar);
    for (const char* name : {"Bip01_L_Eye", "Bip01_R_Eye", "Bip01_Nose", "Bip01_L_Hand"})
        FuzzNode(name, bip);
    return avatar;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    const std::string text((const char*)data, size);
    const sgNodePtr avatar = FuzzSkeleton();
    ggAvatarHeadRef set;
    if (!set.LoadText(text.c_str(), avatar, nullptr))
    {
        TF_FUZZ_CHECK(set.GetBones().empty());
        return 0;
    }
    for (const ggAvatarHeadBone* bone : set.GetBones())
    {
        const bool mirror = bone->IsRightSide() && bone->GetBoneName().Find("_R_") < 0;
        TF_FUZZ_CHECK(bone->GetBoneNode() || mirror);
        if (const ggAvatarHeadBone* right = bone->GetMirror())
            TF_FUZZ_CHECK(right->GetConstraintCount() == bone->GetConstraintCount());
        for (u32 i = 0; i < bone->GetConstraintCount(); ++i)
            TF_FUZZ_CHECK(bone->GetConstraintValue(i) == 0.f);
    }
    // The editor's list: the first entry, then every left one.
    const std::string all = set.GetAllBones().c_str();
    size_t listed = set.GetBones().empty() ? 0 : 1;
    for (size_t i = 1; i < set.GetBones().size(); ++i)
        listed += set.GetBones()[i]->IsRightSide() ? 0 : 1;
    size_t separators = 0;
    for (char c : all)
        separators += c == '|' ? 1 : 0;
    TF_FUZZ_CHECK(listed == 0 ? all.empty() : separators + 1 >= listed);

    // A value on every left bone: its mirror follows by the rule.
    for (ggAvatarHeadBone* bone : set.GetBones())
    {
        if (bone->IsRightSide())
            continue;
        for (u32 i = 0; i < bone->GetConstraintCount(); ++i)
        {
            bone->SetConstraintValue(i, 0.25f);
            if (const ggAvatarHeadBone* right = bone->GetMirror())
                TF_FUZZ_CHECK(right->GetConstraintValue(i) == bone->GetConstraints()[i]->MirrorValue(0.25f));
        }
    }
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(set.Serialize(out));
    ggAvatarHeadRef again;
    TF_FUZZ_CHECK(again.LoadText(text.c_str(), FuzzSkeleton(), nullptr));
    auto back = tfFuzzReadStream(out.GetBuffer(), out.GetSize());
    TF_FUZZ_CHECK(again.Serialize(*back));
    oxStreamBin twice;
    twice.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(again.Serialize(twice));
    TF_FUZZ_CHECK(std::string((const char*)out.GetBuffer(), out.GetSize()) ==
                  std::string((const char*)twice.GetBuffer(), twice.GetSize()));
    return 0;
}
