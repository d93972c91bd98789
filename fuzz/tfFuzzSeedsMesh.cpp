// Seeds of fuzz_mesh: meshes built from load contexts (one and two sub-meshes, a skinned one)
// and written by the mesh writer, plus the same files as versions 2 and 1. The effects are read
// from the source tree's Data folder.
#include <cstring>
#include <string>
#include <unistd.h>

#include "ShapeGeometry.h"
#include "mshMesh.h"
#include "mshSkin.h"
#include "oxStreamBin.h"
#include "shdStdmat.h"
#include "tfFuzzMesh.h"

namespace
{
mshLoadContext BoxContext(u32 subMeshes)
{
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    ShaderDx11::ShapeGeometry::MakeBox(*context.m_pTriMesh, 1, 2, 3);
    const u32 count = (u32)context.m_pTriMesh->m_vIndices.size();
    for (u32 i = 0; i < subMeshes; ++i)
    {
        ShaderDx11::GeometryRange range;
        range.m_Min = count * i / subMeshes;
        range.m_Max = count * (i + 1) / subMeshes;
        context.m_vIndexRanges.push_back(range);
        boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
        material->m_ShaderName = oxFixedString("Shape3D");
        context.m_vMaterials.push_back(material);
    }
    return context;
}
} // namespace

void tfFuzzMeshSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd)) || chdir(TF_SOURCE_DIR) != 0)
        return;
    tfFuzzStartEngine();
    mshSkinMdl skin;
    skin.m_vBones.resize(2);
    skin.m_vBones[0].m_Name = "root";
    skin.m_vBones[1].m_Name = "tip";
    skin.m_vWeights.resize(24);
    for (u32 v = 0; v < 24; ++v)
    {
        skin.m_vWeights[v].m_aInfluences[0].m_uBone = v % 2;
        skin.m_vWeights[v].m_aInfluences[0].m_fWeight = 1.f;
    }
    mshLoadContext skinned = BoxContext(1);
    skinned.m_pSkinMdl = &skin;
    int number = 0;
    for (const mshLoadContext& context : {BoxContext(1), BoxContext(2), skinned})
    {
        mshMesh mesh;
        mesh.InitFromLoadContext(oxString("Data/Mesh/Seed.msh"), context);
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        if (!mesh.Serialize(out))
            continue;
        const std::string v3((const char*)out.GetBuffer(), out.GetSize());
        seed("fuzz_mesh", number++, v3);
        // Older versions: no multiple-skinning flag byte after the tag.
        for (u32 version : {2u, 1u})
        {
            std::string old = v3;
            const u32 word = version | 0x80000000u;
            std::memcpy(&old[0], &word, 4);
            old.erase(6, 1);
            seed("fuzz_mesh", number++, old);
        }
    }
    if (chdir(cwd) != 0)
        return;
}
