#pragma once
// The billboard renderers: chunk renderers of billboard quads that draw only in render passes
// whose bits meet their pass mask (8192 from construction) and that know the icon atlas of
// their key. The plain kind draws quads of dgBillboardVertex, the XY kind of
// dgBillboardXYVertex; the billboard manager owns both.
#include "dgBillboard.h"
#include "dgChunkRendererBase.h"
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgTRenderChunk.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"

class taNamedAtlas;

class dgBillboardRendererBase : public dgPassChunkRendererBase
{
public:
    static constexpr u32 k_uDefaultPassMask = 8192;

    dgBillboardRendererBase() { SetPassMask(k_uDefaultPassMask); }

    void SetAtlas(taNamedAtlas* atlas) { m_pAtlas = atlas; }
    taNamedAtlas* GetAtlas() const { return m_pAtlas; }
    // Whether the quads are of the XY layout.
    virtual bool IsXY() const = 0;

private:
    taNamedAtlas* m_pAtlas = nullptr;
};

typedef dgTRenderChunk<dgTStaticBatch<dgBillboardQuad>, dgDynamicVertexBufferBatchRenderer> dgBillboardChunk;
typedef dgTRenderChunk<dgTStaticBatch<dgBillboardXYQuad>, dgDynamicVertexBufferBatchRenderer> dgBillboardXYChunk;

class dgBillboardRenderer : public dgTStaticBatchChunkRenderer<dgBillboardChunk, dgBillboardRendererBase>
{
public:
    bool IsXY() const override { return false; }
};

class dgBillboardXYRenderer : public dgTStaticBatchChunkRenderer<dgBillboardXYChunk, dgBillboardRendererBase>
{
public:
    bool IsXY() const override { return true; }
};
