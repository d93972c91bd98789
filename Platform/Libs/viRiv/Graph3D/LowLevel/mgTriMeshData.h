#pragma once
// The CPU copy of a triangle mesh: one vertex stream split into parallel arrays and a
// 16-bit triangle list. Stored quantised since the packed block was introduced.
#include <boost/shared_ptr.hpp>

#include "mmAABB.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxStreamIO;

class mgTriMeshData
{
public:
    enum : u32
    {
        k_TexChannelCount = 8,
        k_MaxIndex = 0xFFFE,
        k_CurrentVersion = 105,
    };

    static boost::shared_ptr<mgTriMeshData> s_Create();

    mgTriMeshData() = default;
    explicit mgTriMeshData(const char* path);
    mgTriMeshData(const mgTriMeshData&) = default;
    mgTriMeshData& operator=(const mgTriMeshData&) = default;

    void AddTriangle(u16 i0, u16 i1, u16 i2);
    // False when a shifted index passes 65534; the data is appended all the same.
    bool Append(const mgTriMeshData& other);
    mmAABB GetAABB() const;

    bool Serialize(oxStreamIO& stream);
    // False (with a report) when the file cannot be opened or its form is refused.
    bool LoadFromFile(const char* path);
    bool SaveToFile(const char* path);

    u32 GetVertexCount() const { return (u32)m_vPositions.size(); }
    u32 GetTriangleCount() const { return (u32)m_vIndices.size() / 3; }

    oxVector<u16> m_vIndices;
    oxVector<P3f> m_vPositions;
    oxVector<P3f> m_vNormals;
    oxVector<P3f> m_vBinormals;
    oxVector<P3f> m_vTangents;
    oxVector<P2f> m_avTexCoords[k_TexChannelCount];
    oxVector<mgColor> m_vColors;
    oxString m_Name;

private:
    bool SerializePacked(oxStreamIO& stream);
};
typedef boost::shared_ptr<mgTriMeshData> mgTriMeshDataPtr;
