// Writes the placeholder male avatar the game ships and its tests read: the body model
// "Z_MA_Avatar01.sgbin" (a skeleton whose bones MA_Avatar.xml names, a head skin part, eyes,
// three jackets, pants and shoes, each a box skinned to one bone), the mesh accessory
// "Accessories/Hat/X_MA_Hat01.sgbin" and the colourised mesh accessory
// "Colorized_Accessories/Hair/X_MA_Hair01.sgbin", into Data/Gfx/Avatar/Male (or the folder
// given); and the avatar streams of versions 1, 2 and 3 of one dressed avatar of that body into
// Game/Dev/GameGraphics/Avatar/tests/data (or the second folder given), written field by field
// from the stream's layout, not by the avatar class. Run from the repository root; the engine
// runs on the headless stand-ins.
#include <cstdio>
#include <string>
#include <vector>

#include "ShapeGeometry.h"
#include "mgHeadlessEngine.h"
#include "mshLoadContext.h"
#include "mshMesh.h"
#include "mshSkin.h"
#include "oxFileUtils.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "shdStdmat.h"

namespace
{
// A box at x skinned wholly to one bone, with the skin both as the mesh's skin and as its
// multiple skinning.
sgNodePtr SkinnedBox(const char* name, f32 x, f32 size, const char* bone)
{
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, size, size, size);
    for (P3f& p : box.m_vPositions)
        p.x += x;
    mshSkinMdl model;
    mshBone b;
    b.m_Name = bone;
    model.m_vBones.push_back(b);
    for (u32 v = 0; v < (u32)box.m_vPositions.size(); ++v)
    {
        mshVertexWeights weights;
        weights.m_aInfluences[0].m_fWeight = 1.f;
        weights.m_aInfluences[0].m_uBone = 0;
        model.m_vWeights.push_back(weights);
    }
    model.m_pInput = mgTriMeshData::s_Create();
    *model.m_pInput = box;
    auto* multipleModel = OX_NEW(0) mshSkinMdl(model);
    auto* skin = OX_NEW(0) mshSkin();
    skin->SetSkinMdl(multipleModel);
    auto* skinning = OX_NEW(0) mshMultipleSkinning();
    skinning->AddSkin(skin);

    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    *context.m_pTriMesh = box;
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = "material";
    material->m_ShaderName = oxFixedString("AvatarAccessory");
    context.m_vMaterials.push_back(material);
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = (u32)box.m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    context.m_pSkinMdl = &model;
    context.SetMultipleSkinning(skinning);
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    if (!mesh->InitFromLoadContext(oxString(name), context))
        return sgNodePtr();
    sgMeshPtr node = sgMesh::s_Create();
    node->SetMesh(oxString(name), mesh);
    node->SetName(name);
    return sgNodePtr(node);
}

sgNodePtr Add(const sgNodePtr& parent, const char* name)
{
    sgNodePtr node = sgNode::s_Create();
    node->SetName(name);
    parent->AddChild(node);
    return node;
}

bool WriteBody(sgGraphEngine& engine, const std::string& path)
{
    sgNodePtr root = sgNode::s_Create();
    root->SetName("Z_MA_Avatar01");
    const sgNodePtr bip = Add(root, "Bip01");
    const sgNodePtr head = Add(bip, "Bip01_Head");
    for (const char* bone : {"Bip01_L_Eye", "Bip01_R_Eye", "Bip01_Nose"})
        Add(head, bone);
    Add(bip, "Bip01_L_Hand");
    Add(bip, "Bip01_R_Hand");
    struct Part
    {
        const char* m_pName;
        const char* m_pBone;
    };
    const Part parts[] = {{"Z_MA_Head01", "Bip01_Head"},   {"Y_MA_Eyes01", "Bip01_L_Eye"}, {"Y_MA_Jacket01", "Bip01"},
                          {"Y_MA_Jacket02", "Bip01"},      {"Y_MA_Jacket03", "Bip01"},     {"Y_MA_Pants01", "Bip01"},
                          {"Y_MA_Shoes01", "Bip01_R_Hand"}};
    f32 x = 0.f;
    for (const Part& part : parts)
    {
        sgNodePtr mesh = SkinnedBox(part.m_pName, x, 0.5f, part.m_pBone);
        if (!mesh)
            return false;
        root->AddChild(mesh);
        x += 1.f;
    }
    engine.AddToRoot(root);
    const bool ok = engine.SaveGraph(oxString(path.c_str()), root);
    engine.ResetRoot();
    return ok;
}

bool WriteAccessory(sgGraphEngine& engine, const std::string& path, const char* name)
{
    sgNodePtr root = sgNode::s_Create();
    root->SetName(name);
    sgNodePtr mesh = SkinnedBox(name, 0.f, 0.3f, "Bip01_Head");
    if (!mesh)
        return false;
    root->AddChild(mesh);
    engine.AddToRoot(root);
    const bool ok = engine.SaveGraph(oxString(path.c_str()), root);
    engine.ResetRoot();
    return ok;
}

// ---- The avatar stream, field by field

class Writer
{
public:
    Writer() { m_Stream.SetSerializeMode(oxStreamIO::E_IO_WRITE); }
    void U8(u8 v) { m_Stream.SerializeU8(v); }
    void U16(u16 v) { m_Stream.SerializeU16(v); }
    void U32(u32 v) { m_Stream.SerializeU32(v); }
    void F32(f32 v) { m_Stream.SerializeF32(v); }
    void Str(const char* text)
    {
        const std::string s(text);
        U32((u32)s.size() + 1);
        m_Stream.Serialize((void*)s.c_str(), 1, (u32)s.size() + 1);
    }
    void Strings(const std::vector<const char*>& list)
    {
        U32((u32)list.size());
        for (const char* s : list)
            Str(s);
    }
    void U16s(const std::vector<u16>& list)
    {
        U32((u32)list.size());
        for (u16 v : list)
            U16(v);
    }
    void Begin(u32 version)
    {
        U32(version | 0x80000000u);
        U16(0xBEBE);
    }
    void End() { U16(0xEDED); }
    bool Save(const std::string& path)
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        bool ok = out && std::fwrite(m_Stream.GetBuffer(), 1, m_Stream.GetSize(), out) == m_Stream.GetSize();
        if (out)
            ok = std::fclose(out) == 0 && ok;
        return ok;
    }

private:
    oxStreamBin m_Stream;
};

// The male avatar: hair colour (0x80, 0x40, 0xC0), the colourised hair 1, bones reshaped, skin
// "Asian", morphology 15, the third jacket, pants and shoes, and the hat 1.
bool WriteStream(const std::string& path, u32 version)
{
    Writer w;
    w.Begin(version);
    w.U8(1);
    if (version < 3)
        for (u8 c : {0x80, 0x40, 0xC0})
            w.U8(c);
    if (version > 1)
    {
        w.Strings({"Hair"});
        w.U16s({1});
        if (version > 2)
        {
            w.U32(1);
            w.U32(0xFF8040C0u);
        }
    }
    // The bone block: Eye_L and its mirror (turn, spread, height, size), Nose, Hand_L and its
    // mirror.
    w.Begin(0);
    w.U32(5);
    const std::vector<std::vector<f32>> bones = {
        {0.25f, 0.05f, 0.f, 1.1f}, {-0.25f, -0.05f, 0.f, 1.1f}, {1.f}, {0.2f}, {0.2f}};
    for (const std::vector<f32>& values : bones)
    {
        w.U32((u32)values.size());
        for (f32 v : values)
            w.F32(v);
    }
    w.End();
    w.Str("Asian");
    w.U16(15);
    w.Strings({"Eyes", "Jacket", "Pants", "Shoes"});
    w.U16s({0, 2, 0, 0});
    w.U16s({0, 0, 0, 0});
    w.Strings({"Hat"});
    w.U16s({1});
    w.End();
    return w.Save(path);
}
} // namespace

int main(int argc, char** argv)
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    const std::string folder = argc > 1 ? argv[1] : "Data/Gfx/Avatar/Male";
    const std::string tests = argc > 2 ? argv[2] : "Game/Dev/GameGraphics/Avatar/tests/data";
    mgEngineDx* engine = mgStartHeadlessEngine(u"ggMakeAvatarData", 64, 32);
    if (!engine)
    {
        std::fprintf(stderr, "ggMakeAvatarData: the engine does not start\n");
        return 1;
    }
    bool ok = true;
    {
        sgGraphEnginePtr graph(OX_NEW(20) sgGraphEngine());
        oxFileFunc::CreateDirectory(oxString((folder + "/Accessories/Hat").c_str()));
        oxFileFunc::CreateDirectory(oxString((folder + "/Colorized_Accessories/Hair").c_str()));
        ok = WriteBody(*graph, folder + "/Z_MA_Avatar01.sgbin");
        ok = ok && WriteAccessory(*graph, folder + "/Accessories/Hat/X_MA_Hat01.sgbin", "X_MA_Hat01");
        ok = ok && WriteAccessory(*graph, folder + "/Colorized_Accessories/Hair/X_MA_Hair01.sgbin", "X_MA_Hair01");
    }
    for (u32 version = 1; ok && version <= 3; ++version)
        ok = WriteStream(tests + "/avatar_v" + std::to_string(version) + ".avatar", version);
    OX_DELETE(engine);
    if (!ok)
    {
        std::fprintf(stderr, "ggMakeAvatarData: %s or %s cannot be written\n", folder.c_str(), tests.c_str());
        return 1;
    }
    std::printf("ggMakeAvatarData: wrote the male body, the hat and the hair in %s and avatar_v1-v3 in %s\n",
                folder.c_str(), tests.c_str());
    return 0;
}
