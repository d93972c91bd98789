#pragma once
// The cube kind: six quads of a coloured vertex with a normal, one per face, in the order and
// with the normals and colours its owner writes.
#include <cstddef>

#include "dgTQuadGeometry.h"
#include "mpColor.h"

struct mmMatrix44;

struct dgCubeVertex
{
    P3f m_Position;
    mgColor m_Color;
    P3f m_Normal;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgCubeVertex) == 28 && offsetof(dgCubeVertex, m_Color) == 12 &&
              offsetof(dgCubeVertex, m_Normal) == 16);

typedef dgTQuadGeometry<dgCubeVertex> dgCubeFace;

struct dgCubeGeometry
{
    typedef dgCubeVertex Vertex;
    static constexpr s32 k_iVertexCount = 36;
    static constexpr s32 k_iPrimitiveCount = 12;
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
    {
        return dgCubeVertex::BuildVertexDeclaration(declaration);
    }

    dgCubeGeometry() = default;
    // The box WriteBox writes, each face made in place: a batch appends it without clearing its
    // record first.
    dgCubeGeometry(const mmMatrix44& transform, const P3f& size, const mgColor& colour);

    // The transform's unit box (-0.5 to 0.5 on each axis) scaled per axis by size, centred on
    // the transform's origin: faces top, bottom, -x, +x, +y, -y in one colour, each with its
    // normal turned by the transform's 3 x 3 part (not normalised).
    void WriteBox(const mmMatrix44& transform, const P3f& size, const mgColor& colour);

    dgCubeFace m_aFaces[6];
};
static_assert(sizeof(dgCubeGeometry) == 1008);
