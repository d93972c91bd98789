// The avatar stream (".avatar", versions 0 to 3) read into an avatar built over a fixed body: a
// skeleton with both eyes, the nose and both hands, the male bone constraints (written into the
// scratch folder's data folder), a head skin part, eyes and three jackets. No accessory file
// exists, so the accessory lists only pass through. A stream that reads is written again; that
// stream read into a second avatar of the same body writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "ggAvatarHead.h"
#include "oxStreamBin.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "tfFuzzSupport.h"

namespace
{
const char kConstraints[] =
    "<AvatarBones><Face>"
    "<Bone Name=\"Bip01_L_Eye\" Comment=\"Eye_L_Size\"><Constraints>"
    "<Constraint Type=\"Rotation\" Axis=\"Z\"><Min>-0.5</Min><Max>0.5</Max></Constraint>"
    "<Constraint Type=\"Position\" Axis=\"X\"><Min>-0.1</Min><Max>0.1</Max></Constraint>"
    "<Constraint Type=\"Position\" Axis=\"Y\"><Min>-0.1</Min><Max>0.1</Max></Constraint>"
    "<Constraint Type=\"Scale\" Axis=\"XYZ\"><Min>0.8</Min><Max>1.2</Max></Constraint>"
    "</Constraints></Bone>"
    "<Bone Name=\"Bip01_Nose\" Comment=\"Nose_Size\"><Constraints>"
    "<Constraint Type=\"Scale\" Axis=\"X\"><Min>0.8</Min><Max>1.2</Max></Constraint></Constraints></Bone>"
    "</Face><Body>"
    "<Bone Name=\"Bip01_L_Hand\" Comment=\"Hand_L_Size\"><Constraints>"
    "<Constraint Type=\"Position\" Axis=\"XY\"><Min>0</Min><Max>0.3</Max></Constraint></Constraints></Bone>"
    "</Body></AvatarBones>";

void FuzzWriteConstraints()
{
    static bool s_bWritten = false;
    if (s_bWritten)
        return;
    std::filesystem::create_directories("data/gfx/avatar/Male");
    if (FILE* out = std::fopen("data/gfx/avatar/Male/MA_Avatar.xml", "wb"))
    {
        std::fwrite(kConstraints, 1, sizeof(kConstraints) - 1, out);
        std::fclose(out);
    }
    s_bWritten = true;
}

sgNodePtr FuzzAdd(const sgNodePtr& parent, const sgNodePtr& node, const char* name)
{
    node->SetName(name);
    parent->AddChild(node);
    return node;
}

ggAvatarHeadPtr FuzzAvatar(sgGraphEngine& engine)
{
    const sgNodePtr root = sgNode::s_Create();
    root->SetName("Z_MA_Avatar01");
    const sgNodePtr bip = FuzzAdd(root, sgNode::s_Create(), "Bip01");
    for (const char* bone : {"Bip01_L_Eye", "Bip01_R_Eye", "Bip01_Nose", "Bip01_L_Hand", "Bip01_R_Hand"})
        FuzzAdd(bip, sgNode::s_Create(), bone);
    for (const char* part : {"Z_MA_Head01", "Y_MA_Eyes01", "Y_MA_Jacket01", "Y_MA_Jacket02", "Y_MA_Jacket03"})
        FuzzAdd(root, sgNodePtr(sgMesh::s_Create()), part);
    ggAvatarHeadPtr avatar(OX_NEW(20) ggAvatarHead());
    avatar->SetGraphEngine(&engine);
    avatar->LoadFromNode(root, engine);
    return avatar;
}

bool FuzzWrite(ggAvatarHead& avatar, std::vector<u8>& out)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if (!avatar.SerializeAvatar(stream))
        return false;
    out.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    FuzzWriteConstraints();
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
    {
        ggAvatarHeadPtr avatar = FuzzAvatar(*engine);
        oxStreamBin in;
        in.CopyFromBuffer(size ? (const void*)data : "", (u32)size);
        u8 sex = 0;
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        const bool peeked = ggAvatarHead::PeekSex(in, sex);
        TF_FUZZ_CHECK(in.Tell() == 0);
        const bool read = avatar->Load(in);
        // A stream that reads has a readable head.
        TF_FUZZ_CHECK(!read || peeked);
        // The stream's sex 0 is the female body, which the scratch folder lacks.
        if (read && avatar->IsLoaded())
        {
            std::vector<u8> first;
            TF_FUZZ_CHECK(FuzzWrite(*avatar, first));
            ggAvatarHeadPtr again = FuzzAvatar(*engine);
            oxStreamBin second;
            second.CopyFromBuffer(first.data(), (u32)first.size());
            TF_FUZZ_CHECK(again->Load(second));
            std::vector<u8> rewritten;
            TF_FUZZ_CHECK(FuzzWrite(*again, rewritten));
            TF_FUZZ_CHECK(rewritten == first);
        }
    }
    engine = sgGraphEnginePtr();
    return 0;
}
