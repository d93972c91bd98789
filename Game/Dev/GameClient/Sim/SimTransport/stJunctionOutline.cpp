#include "stJunctionOutline.h"

#include "cbSave.h"
#include "mmGeom2D.h"
#include "oxLog.h"
#include "oxStreamIO.h"

void stJunctionOutline::GetEdge(u32 index, P2f& a, P2f& b) const
{
    const u32 n = (u32)m_aPoints.size();
    if (n == 0)
    {
        a = b = P2f();
        return;
    }
    a = m_aPoints[index % n];
    b = m_aPoints[(index + 1) % n];
}

bool stJunctionOutline::ContainsPoint(const P2f& p) const { return mmGeom2D::IsPointInPolygon(m_aPoints, p); }

bool stJunctionOutline::SerializePolygon(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    cbSerializeTag tag(stream, E_POLYGON_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (reading && version > E_POLYGON_CHUNK_VERSION)
    {
        OX_ERROR("SimTransport", "Junction outline chunk version %u is unknown", (u32)version);
        tag.Skip();
        return false;
    }
    u32 count = (u32)m_aPoints.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR("SimTransport", "Junction outline is truncated");
        return false;
    }
    if (reading)
    {
        const u32 left = stream.GetBytesLeft();
        if ((u64)count * 8 > left)
        {
            OX_ERROR("SimTransport", "Junction outline point count %u does not fit the %u bytes left", count, left);
            m_aPoints.clear();
            return false;
        }
        m_aPoints.clear();
        m_aPoints.resize(count);
    }
    bool ok = true;
    for (P2f& p : m_aPoints)
        ok = ok && stream.SerializeF32(p.x) == 1 && stream.SerializeF32(p.y) == 1;
    if (version >= 1)
        ok = ok && stream.SerializeF32(m_fMinHeight) == 1 && stream.SerializeF32(m_fMaxHeight) == 1;
    else if (reading)
    {
        m_fMinHeight = -FLT_MAX;
        m_fMaxHeight = FLT_MAX;
    }
    if (!ok)
        OX_ERROR("SimTransport", "Junction outline is truncated");
    return ok;
}
