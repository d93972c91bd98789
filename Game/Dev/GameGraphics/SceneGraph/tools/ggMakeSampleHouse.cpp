// Writes the sample building: a model whose four mesh children are its levels SampleHouse_L1 to
// SampleHouse_L4, each a box 10 x 10 x 20 standing on the origin drawn by "BuildingInstanced" in
// one material of its level's colour (L1 red, L2 green, L3 blue, L4 yellow) over the level-1
// texture, 1024 x 1024 white (block-compressed, full mip chain), which the coarser levels'
// down-sampling reduces. Saved through the graph engine's model writer (meshes and texture in the
// model's pack).
//     ggMakeSampleHouse <relative output path>
// Runs on the engine's headless back end.
#include <cstdio>
#include <string>
#include <vector>

#include "DeviceContext.h"
#include "ShapeGeometry.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "mgHeadlessEngine.h"
#include "mgTextureCtrl.h"
#include "mgTriMeshData.h"
#include "mshLoadContext.h"
#include "mshMesh.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "shdStdmat.h"

namespace
{
constexpr u32 k_TextureWidth = 1024;
const char* const k_TextureName = "SampleHouse_Wall_L1";

struct Level
{
    const char* m_szName;
    P4f m_Colour;
};
const Level k_Levels[] = {
    {"SampleHouse_L1", P4f(220.f / 255.f, 40.f / 255.f, 40.f / 255.f, 1.f)},
    {"SampleHouse_L2", P4f(40.f / 255.f, 200.f / 255.f, 60.f / 255.f, 1.f)},
    {"SampleHouse_L3", P4f(50.f / 255.f, 80.f / 255.f, 230.f / 255.f, 1.f)},
    {"SampleHouse_L4", P4f(230.f / 255.f, 200.f / 255.f, 40.f / 255.f, 1.f)},
};

// A white block-compressed texture of the width with its full mip chain, in the texture cache
// under its name so that the material finds it.
WrapperDx11::TexturePtr WhiteTexture()
{
    u32 levels = 1;
    for (u32 w = k_TextureWidth; w > 1; w /= 2)
        ++levels;
    WrapperDx11::TexturePtr texture = WrapperDx11::Texture::s_Create();
    DeviceContext* context = mgDevCtx();
    if (!texture || !context ||
        !texture->Create(k_TextureWidth, k_TextureWidth, DXGI_FORMAT_BC1_UNORM, levels,
                         WrapperDx11::TextureUsage_DEFAULT))
        return WrapperDx11::TexturePtr();
    // One 4 x 4 block: both end colours white, every texel the first.
    const u8 block[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    for (u32 level = 0, w = k_TextureWidth; level<levels; ++level, w = w> 1 ? w / 2 : 1)
    {
        const u32 blocks = (w + 3) / 4;
        std::vector<u8> data((size_t)blocks * blocks * 8);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = block[i % 8];
        context->GetDX11DeviceContext()->UpdateSubresource(texture->GetResource(), level, nullptr, data.data(),
                                                           blocks * 8, 0);
    }
    texture->SetName(oxString(k_TextureName));
    mgTextureCtrl* textures = mgEngineDx::s_GetInstance()->GetTextureCtrl();
    return textures ? textures->InsertTexture(oxString(k_TextureName), texture) : texture;
}

mshMeshPtr LevelMesh(const Level& level)
{
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, 10.f, 10.f, 20.f);
    // Standing on the origin; the walls' texture coordinates run along x and y, up along z.
    box.m_avTexCoords[0].clear();
    for (P3f& p : box.m_vPositions)
    {
        p.z += 10.f;
        box.m_avTexCoords[0].push_back(P2f((p.x + p.y) / 10.f, p.z / 10.f));
    }
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    *context.m_pTriMesh = box;
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = oxString(level.m_szName);
    material->m_ShaderName = oxFixedString("BuildingInstanced");
    material->m_Diffuse = level.m_Colour;
    boost::shared_ptr<shdTexture> map(OX_NEW(22) shdTexture(), [](shdTexture* p) { OX_DELETE(p); });
    map->m_Name = oxString(k_TextureName);
    map->m_FileName = oxString(k_TextureName);
    material->m_aSlots[shdESlot_DIFFUSE].m_pTexmap = map;
    context.m_vMaterials.push_back(material);
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = (u32)box.m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    if (!mesh->InitFromLoadContext(oxString(level.m_szName), context))
        return mshMeshPtr();
    return mesh;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !oxIsConfinedPath(argv[1]))
    {
        std::fprintf(stderr, "usage: ggMakeSampleHouse <relative path>\n");
        return 2;
    }
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"ggMakeSampleHouse", 16, 16, nullptr, &started);
    int result = 1;
    {
        const WrapperDx11::TexturePtr texture = started ? WhiteTexture() : WrapperDx11::TexturePtr();
        sgGraphEnginePtr graph(OX_NEW(20) sgGraphEngine());
        sgNodePtr holder = sgNode::s_Create();
        holder->SetName("SampleHouse");
        bool built = texture != nullptr;
        for (const Level& level : k_Levels)
        {
            const mshMeshPtr mesh = built ? LevelMesh(level) : mshMeshPtr();
            built = mesh != nullptr;
            if (!built)
                break;
            sgMeshPtr node = sgMesh::s_Create();
            node->SetMesh(oxString(level.m_szName), mesh);
            holder->AddChild(sgNodePtr(node));
        }
        if (!built)
            std::fprintf(stderr, "ggMakeSampleHouse: the engine, the texture or a level could not be made\n");
        else if (graph->SaveGraph(oxString(argv[1]), holder))
        {
            std::printf("ggMakeSampleHouse: wrote %s\n", argv[1]);
            result = 0;
        }
    }
    OX_DELETE(engine);
    return result;
}
