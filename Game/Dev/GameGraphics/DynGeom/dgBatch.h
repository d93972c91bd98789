#pragma once
// The interface every batch of geometry records answers to its renderer: how its vertices
// look, how many vertices and triangles it holds and can hold, and the bytes to upload.
#include "oxTypes.h"

namespace WrapperDx11
{
class VertexDeclaration;
}
class dgBatchRenderer;

class dgBatch
{
public:
    dgBatch() = default;
    virtual ~dgBatch() = default;
    dgBatch(const dgBatch&) = delete;
    dgBatch& operator=(const dgBatch&) = delete;

    // Does nothing in any batch; kept so the operations after it stay in their places.
    virtual void OnHook() {}
    // Clears the declaration, adds the elements of the kind and answers true.
    virtual bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration) = 0;
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool IsFull() const = 0;
    virtual const void* GetData() const { return nullptr; }
    virtual s32 GetDataSize() const { return 0; }
    virtual s32 GetPrimitiveCount() const = 0;
    virtual s32 GetMaxPrimitiveCount() const = 0;
    virtual s32 GetVertexCount() const = 0;
    virtual s32 GetVertexSize() const = 0;
    virtual s32 GetGeometryCount() const = 0;
    virtual s32 GetGeometrySize() const = 0;
    virtual s32 GetVertexCapacity() const = 0;
    virtual void Reserve(s32 geometryCount) = 0;
    virtual s32 GetGeometryCapacity() const = 0;

    dgBatchRenderer* GetRenderer() const { return m_pRenderer; }
    // Written by the renderer that binds the batch.
    void SetRenderer(dgBatchRenderer* renderer) { m_pRenderer = renderer; }

private:
    dgBatchRenderer* m_pRenderer = nullptr;
};
