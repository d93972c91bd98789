#pragma once
// The instance kind: the matrix of one instanced object, one per-instance element set on
// stream 1 (its four rows as TEXCOORD4 to TEXCOORD7); it counts no triangles.
#include "mmMatrix44.h"
#include "oxTypes.h"

namespace WrapperDx11
{
class VertexDeclaration;
}

struct dgInstanceGeometry
{
    typedef mmMatrix44 Vertex;
    static constexpr s32 k_iVertexCount = 1;
    static constexpr s32 k_iPrimitiveCount = 0;
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);

    mmMatrix44 m_Matrix;
};
static_assert(sizeof(dgInstanceGeometry) == 64);
