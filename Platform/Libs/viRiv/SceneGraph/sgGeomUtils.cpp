// Quad and grid meshes.
#include "sgGeomUtils.h"

#include <cmath>

#include "mshBank.h"
#include "mshLoadContext.h"
#include "oxLog.h"
#include "shdStdmat.h"

namespace
{
// Builds flat quads and grids as vertex and index lists, then wraps them in a material, a mesh and
// a mesh node. The two Create calls first run the matching Build call, which checks the sizes and
// fills the lists; MakeNode is reached only when that succeeds. Both shapes are centred on the
// origin, and with positive sizes their triangles run counter-clockwise seen from +Z.
bool GeomSizeUsable(const P2f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && v.x != 0.f && v.y != 0.f; }

bool GeomCheckSizes(const char* what, const P2f& size, const P2f& repeat)
{
    if (GeomSizeUsable(size) && GeomSizeUsable(repeat))
        return true;
    OX_ERROR("SCENEGRAPH", "sgGeomUtils::%s: size (%g, %g) and repeat size (%g, %g) must be finite and not 0", what,
             (double)size.x, (double)size.y, (double)repeat.x, (double)repeat.y);
    return false;
}

void GeomAddVertex(mgTriMeshData& out, f32 x, f32 y, f32 u, f32 v)
{
    out.m_vPositions.push_back(P3f(x, y, 0.f));
    out.m_vNormals.push_back(P3f(0.f, 0.f, 1.f));
    out.m_avTexCoords[0].push_back(P2f(u, v));
}
} // namespace

bool sgGeomUtils::BuildQuad(mgTriMeshData& out, const P2f& size, const P2f& repeat)
{
    // Emptied before the checks, so a refused call leaves no old vertices or indices in the
    // caller's lists.
    out = mgTriMeshData();
    if (!GeomCheckSizes("CreateQuad", size, repeat))
        return false;
    const f32 w = size.x, h = size.y;
    // With a width of 4 and a repeat size of 2, u is 2 on this left edge and 0 on the right one;
    // the index list below relies on this vertex order.
    GeomAddVertex(out, -w / 2, -h / 2, w / repeat.x, 0.f);
    GeomAddVertex(out, -w / 2, h / 2, w / repeat.x, h / repeat.y);
    GeomAddVertex(out, w / 2, -h / 2, 0.f, 0.f);
    GeomAddVertex(out, w / 2, h / 2, 0.f, h / repeat.y);
    for (u16 i : {1, 0, 2, 3, 1, 2})
        out.m_vIndices.push_back(i);
    return true;
}

bool sgGeomUtils::BuildGrid(mgTriMeshData& out, const P2f& size, const P2f& repeat, u32 rows, u32 columns)
{
    out = mgTriMeshData();
    if (!GeomCheckSizes("CreateGrid", size, repeat))
        return false;
    // 16-bit indices: at most 65536 vertices.
    if (rows < 2 || columns < 2 || (u64)rows * columns > 65536u)
    {
        OX_ERROR("SCENEGRAPH", "sgGeomUtils::CreateGrid: %u x %u vertices; 2 to 65536 in each direction, 65536 in all",
                 rows, columns);
        return false;
    }
    const f32 w = size.x, h = size.y;
    // With 3 columns, a width of 4 and a repeat size of 2, x runs -2, 0, 2 and u runs 0, 1, 2. The
    // division by columns - 1 and rows - 1 is why at least 2 of each are required.
    for (u32 j = 0; j < rows; ++j)
        for (u32 i = 0; i < columns; ++i)
            GeomAddVertex(out, ((f32)i / (f32)(columns - 1) - 0.5f) * w, ((f32)j / (f32)(rows - 1) - 0.5f) * h,
                          (f32)i * w / ((f32)(columns - 1) * repeat.x), (f32)j * h / ((f32)(rows - 1) * repeat.y));
    for (u32 j = 0; j + 1 < rows; ++j)
        for (u32 i = 0; i + 1 < columns; ++i)
        {
            // Vertex a is the cell's corner at the lowest row and column and b the one a row
            // further. With 3 columns, cell (0, 0) has a = 0 and b = 3, giving triangles 0, 1, 3
            // and 3, 1, 4.
            const u16 a = (u16)(j * columns + i), b = (u16)((j + 1) * columns + i);
            for (u16 index : {a, (u16)(a + 1), b, b, (u16)(a + 1), (u16)(b + 1)})
                out.m_vIndices.push_back(index);
        }
    return true;
}

sgMeshPtr sgGeomUtils::MakeNode(const oxString& name, const oxString& texture, const oxString& shader,
                                const mgTriMeshData& lists)
{
    shdStdmatPtr material = shdStdmat::s_Create();
    material->m_Name = name;
    if (!shader.IsEmpty())
        material->m_ShaderName = oxFixedString(shader.c_str());
    if (!texture.IsEmpty())
    {
        boost::shared_ptr<shdTexture> map(new shdTexture());
        map->m_FileName = texture;
        material->m_aSlots[shdESlot_DIFFUSE].m_pTexmap = map;
    }
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    *context.m_pTriMesh = lists;
    context.m_vMaterials.push_back(material);
    // One range over the whole index list, matching the single material.
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = (u32)lists.m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    const mshMeshIndirectPtr indirect = mshBank::GetInstance()->GetOrCreate(name, context);
    sgMeshPtr node = sgMesh::s_Create();
    // When the bank gives nothing, the node is still returned, named but with a null mesh.
    node->SetMesh(name, indirect ? indirect->GetMesh() : mshMeshPtr());
    return node;
}

sgMeshPtr sgGeomUtils::CreateQuad(const oxString& name, const oxString& texture, const P2f& size, const P2f& repeat,
                                  const oxString& shader)
{
    mgTriMeshData lists;
    return BuildQuad(lists, size, repeat) ? MakeNode(name, texture, shader, lists) : sgMeshPtr();
}

sgMeshPtr sgGeomUtils::CreateGrid(const oxString& name, const oxString& texture, const P2f& size, const P2f& repeat,
                                  u32 rows, u32 columns, const oxString& shader)
{
    mgTriMeshData lists;
    return BuildGrid(lists, size, repeat, rows, columns) ? MakeNode(name, texture, shader, lists) : sgMeshPtr();
}
