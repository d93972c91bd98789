#pragma once
// One triangle of a vertex buffer as a surface part; every query goes to the buffer.
#include "ssfSurfacePart.h"

class ssfVertexBuffer;

class ssfTrianglePart : public ssfSurfacePart
{
public:
    ssfTrianglePart(ssfVertexBuffer* buffer, u16 index) : m_uIndex(index), m_pBuffer(buffer) {}
    ~ssfTrianglePart() override = default;

    const oxVector<P3f>& GetVertices() override;
    const P3f& GetCentroid() override;
    const P3f& GetNormal() override;
    bool GetHeight(P3f& position, const P2f& point, P3f& normal) override;
    const ssfPolygon& GetOutline() override;
    f32 ComputeArea() override { return 0.0f; }
    // Nothing of its own to save.
    bool Serialize(oxStreamIO& stream) override
    {
        (void)stream;
        return false;
    }

    u16 GetIndex() const { return m_uIndex; }
    ssfVertexBuffer* GetBuffer() const { return m_pBuffer; }

private:
    u16 m_uIndex;
    ssfVertexBuffer* m_pBuffer;
};
