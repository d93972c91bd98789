#pragma once
// The pattern-fill operation: the outline tessellated into one vertex buffer
// whose height range reaches 20 below and above its vertices.
#include "ssfSurfaceOperation.h"
#include "ssfVertexBuffer.h"

class ssfSOPatternFill : public ssfSurfaceOperation
{
public:
    enum : u16
    {
        // 3: the vertex buffer itself; older chunks hold the outline polygon.
        E_CHUNK_VERSION = 3,
    };

    ssfSOPatternFill() = default;
    ~ssfSOPatternFill() override = default;

    bool Create(const oxVector<P3f>& outline) override;
    bool Destroy() override;
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_VertexBuffer.GetParts(); }
    const ssfPolygon& GetOutline() override { return m_VertexBuffer.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_VertexBuffer.GetVertices(); }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SO_PATTERNFILL; }
    bool IsKindOf(s32 type) const override
    {
        return type == ssfESurfaceType_SO_PATTERNFILL || ssfSurfaceOperation::IsKindOf(type);
    }
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    bool GetHeight(P3f& position, const P2f& point, P3f& normal) override
    {
        return m_VertexBuffer.GetHeight(position, point, normal);
    }
    f32 ComputeArea() override { return m_VertexBuffer.ComputeArea(); }
    // A vertex buffer is copied; any other surface gives its vertices to Create.
    bool CreateFromSurface(ssfSurface& surface) override;
    s32 GetIndexCount() const override { return 1; }

    ssfVertexBuffer& GetVertexBuffer() { return m_VertexBuffer; }

private:
    void WidenHeightRange();

    ssfVertexBuffer m_VertexBuffer;
};
