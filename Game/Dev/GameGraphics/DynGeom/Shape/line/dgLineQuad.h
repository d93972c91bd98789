#pragma once
// The line quad: one straight piece of a line drawn as four vertices, corners 0 to 3 in order
// (the triangles 0-1-2 and 0-2-3 through the owner's shared index buffer), each vertex with its
// corner position, the colour of its end of the line, its corner of the texture rectangle and
// the length of the line. The line renderer draws chunks of 50 of them.
#include <cstddef>

#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"
#include "mpColor.h"
#include "dgTRenderChunk.h"
#include "mmPnt.h"

namespace WrapperDx11
{
class VertexDeclaration;
}

struct dgLineVertex
{
    P3f m_Position;
    mgColor m_Color;
    P2f m_TexCoord;
    // The distance from the start point to the end point, the same on all four vertices.
    f32 m_fLength = 0.f;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgLineVertex) == 28 && offsetof(dgLineVertex, m_Color) == 12 &&
              offsetof(dgLineVertex, m_TexCoord) == 16 && offsetof(dgLineVertex, m_fLength) == 24);

struct dgLineQuad
{
    typedef dgLineVertex Vertex;
    static constexpr s32 k_iVertexCount = 4;
    static constexpr s32 k_iPrimitiveCount = 2;
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
    {
        return dgLineVertex::BuildVertexDeclaration(declaration);
    }

    dgLineVertex m_aVertices[4];
};
static_assert(sizeof(dgLineQuad) == 112);

// A chunk of line quads and the chunk renderer over them: a quad goes to the first chunk from
// the current one on that is not full, a new chunk is appended when all are full; Reset empties
// the chunks for the next frame. It draws in every pass its owner renders it in.
typedef dgTRenderChunk<dgTStaticBatch<dgLineQuad>, dgDynamicVertexBufferBatchRenderer> dgLineChunk;
typedef dgTStaticBatchChunkRenderer<dgLineChunk> dgLineRenderer;
