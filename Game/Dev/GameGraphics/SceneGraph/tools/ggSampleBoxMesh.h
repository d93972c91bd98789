/*
 * Makes plain coloured boxes as engine meshes and hangs them under a model node. AddMesh builds
 * the mesh through BoxMesh and wraps it in a named child; a failed build gives an empty pointer
 * and leaves the holder unchanged, so callers can chain calls with &&.
 */
#pragma once
// The box meshes the sample model writers build their models from.
#include "ShapeGeometry.h"
#include "mgTriMeshData.h"
#include "mshLoadContext.h"
#include "mshMesh.h"
#include "oxFixedString.h"
#include "oxMem.h"
#include "sgMesh.h"
#include "shdStdmat.h"

// A box of that size standing on (x, y, z0), in one material of that colour.
inline mshMeshPtr BoxMesh(const char* name, const P3f& size, const P3f& at, const P4f& colour)
{
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, size.x, size.y, size.z);
    box.m_avTexCoords[0].clear();
    for (P3f& p : box.m_vPositions)
    {
        const P3f local = p;
        // MakeBox centres the box on the origin, so half the height lifts it onto its base: a
        // height of 1.5 turns z -0.75..0.75 into 0..1.5.
        p = P3f(p.x + at.x, p.y + at.y, p.z + size.z * 0.5f + at.z);
        // Taken from the unmoved corner, so the coordinates run 0..1 wherever the box stands, with
        // v 0 at the top. Width and height must not be zero.
        box.m_avTexCoords[0].push_back(P2f(local.x / size.x + 0.5f, 0.5f - local.z / size.z));
    }
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    *context.m_pTriMesh = box;
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = oxString(name);
    material->m_ShaderName = oxFixedString("Placeholder");
    material->m_Diffuse = colour;
    context.m_vMaterials.push_back(material);
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = (u32)box.m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    if (!mesh->InitFromLoadContext(oxString(name), context))
        return mshMeshPtr();
    return mesh;
}

inline sgMeshPtr AddMesh(sgNode& holder, const char* name, const P3f& size, const P3f& at, const P4f& colour)
{
    const mshMeshPtr mesh = BoxMesh(name, size, at, colour);
    if (!mesh)
        return sgMeshPtr();
    sgMeshPtr node = sgMesh::s_Create();
    node->SetMesh(oxString(name), mesh);
    holder.AddChild(sgNodePtr(node));
    return node;
}
