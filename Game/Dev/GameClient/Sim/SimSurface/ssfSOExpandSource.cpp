/*
 * Two surface operations that make an outline part from a list of points. ssfSOExpandSource passes
 * the points on as they are, while ssfSOBrush uses them as a frame in which it places the outline
 * stored in its info. Both depend on an info of the right kind, so it has to be set before Create.
 */
#include "ssfSOExpandSource.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "ssfSOInfo.h"

bool ssfSOExpandSource::Create(const oxVector<P3f>& outline) { return m_pSourceInfo && m_OutlinePart.Create(outline); }

void ssfSOExpandSource::SetInfo(ssfSOInfo* info)
{
    // An info of another kind becomes null here and in the base class, and Create then refuses.
    m_pSourceInfo =
        info && info->IsKindOf(ssfESOInfoType_EXPANDSOURCE) ? static_cast<ssfSOInfoExpandSource*>(info) : nullptr;
    ssfSurfaceOperation::SetInfo(m_pSourceInfo);
}

bool ssfSOExpandSource::Serialize(oxStreamIO& stream, cbSave* /*save*/)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfSOExpandSource::Serialize: damaged chunk");
        return false;
    }
    return m_OutlinePart.Serialize(stream);
}

ssfSOInfoBrush* ssfSOBrush::GetBrushInfo() const
{
    ssfSOInfo* info = GetInfo();
    return info && info->IsKindOf(ssfESOInfoType_BRUSH) ? static_cast<ssfSOInfoBrush*>(info) : nullptr;
}

bool ssfSOBrush::Create(const oxVector<P3f>& outline)
{
    m_vpParts.clear();
    ssfSOInfoBrush* brush = GetBrushInfo();
    if (outline.empty() || !brush)
        return false;
    const P3f origin = outline[0];
    P3f u(1.0f, 0.0f, 0.0f), v(0.0f, 1.0f, 0.0f);
    if (outline.size() >= 2)
    {
        // With two points, v is u turned a quarter left in plan. From (5,5) and (7,5), u is (2,0)
        // and v is (0,2), so brush point (1,1) lands at (7,7). A third point replaces v.
        u = P3f(outline[1].x - origin.x, outline[1].y - origin.y, outline[1].z - origin.z);
        v = P3f(-u.y, u.x, 0.0f);
    }
    if (outline.size() >= 3)
        v = P3f(outline[2].x - origin.x, outline[2].y - origin.y, outline[2].z - origin.z);
    oxVector<P3f> stamped;
    stamped.reserve(brush->GetOutline().size());
    for (const P3f& q : brush->GetOutline())
        stamped.push_back(
            P3f(origin.x + u.x * q.x + v.x * q.y, origin.y + u.y * q.x + v.y * q.y, origin.z + u.z * q.x + v.z * q.y));
    if (m_OutlinePart.Create(stamped))
        m_vpParts.push_back(&m_OutlinePart);
    return false;
}

bool ssfSOBrush::Serialize(oxStreamIO& stream, cbSave* /*save*/)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfSOBrush::Serialize: damaged chunk");
        return false;
    }
    return true;
}
