#include "dtJunctionDeckPiece.h"

#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxStreamIO.h"

void dtJunctionDeckPiece::SetOutline(const oxVector<P2f>& outline, f32 z, dtPsDeckMeshModel* deckModel)
{
    m_vOutline = outline;
    m_fZ = z;
    m_pDeckModel = deckModel;
    P2f sum(0.0f, 0.0f);
    for (const P2f& p : m_vOutline)
        sum = P2f(sum.x + p.x, sum.y + p.y);
    if (!m_vOutline.empty())
        m_Centre = P2f(sum.x / m_vOutline.size(), sum.y / m_vOutline.size());
}

void dtJunctionDeckPiece::WriteInstanceRecord(u8* destination) const
{
    f32* out = reinterpret_cast<f32*>(destination);
    for (const P2f& p : m_vOutline)
    {
        const f32 values[4] = {p.x, p.y, 0.0f, 0.0f};
        std::memcpy(out, values, sizeof(values));
        out += 4;
    }
    // The centre register's z and w carry nothing.
    std::memcpy(out, &m_Centre.x, 4);
    std::memcpy(out + 1, &m_Centre.y, 4);
    out += 4;
    const f32 info[4] = {m_fZ, m_fHighlightCoordinate, 0.0f, 0.0f};
    std::memcpy(out, info, sizeof(info));
}

bool dtJunctionDeckPiece::Contains(const P2f& point) const
{
    const u32 n = (u32)m_vOutline.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (u32 i = 0, j = n - 1; i < n; j = i++)
    {
        const P2f& a = m_vOutline[i];
        const P2f& b = m_vOutline[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool dtJunctionDeckPiece::RayPick(const P3f& origin, const P3f& direction, P3f* hit)
{
    if (!(std::fabs(direction.z) >= 1.1920929e-7f))
        return false;
    const f32 k = (m_fZ - origin.z) / direction.z;
    const P3f at(origin.x + direction.x * k, origin.y + direction.y * k, m_fZ);
    if (!Contains(P2f(at.x, at.y)))
        return false;
    if (hit)
        *hit = at;
    return true;
}

bool dtJunctionDeckPiece::ProbeHeight(P3f& point)
{
    if (!Contains(P2f(point.x, point.y)))
        return false;
    point.z = m_fZ;
    return true;
}

bool dtJunctionDeckPiece::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, k_ChunkVersion);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool ok = true;
    if (version >= 2)
        ok = dtRoadPiece::Serialize(stream);
    bool read =
        stream.SerializeF32(m_Centre.x) != 0 && stream.SerializeF32(m_Centre.y) != 0 && stream.SerializeF32(m_fZ) != 0;
    u32 count = (u32)m_vOutline.size();
    read = read && stream.SerializeU32(count) != 0;
    if (read && stream.IsLoading())
    {
        const u32 left = tag.GetBytesLeft();
        if (count > k_MaxSavedPoints || (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left / 8))
        {
            OX_ERROR("DisplayTransport", "Junction deck outline of %u points does not fit its chunk", count);
            return false;
        }
        m_vOutline.resize(count);
    }
    for (u32 i = 0; read && i < count; ++i)
        read = stream.SerializeF32(m_vOutline[i].x) != 0 && stream.SerializeF32(m_vOutline[i].y) != 0;
    u32 reserved[2] = {0, 0};
    read = read && stream.SerializeU32(reserved[0]) != 0 && stream.SerializeU32(reserved[1]) != 0;
    if (version < 2)
        read = read && stream.SerializeF32(m_fTextureTranslation) != 0;
    u32 padding = 0;
    read = read && stream.SerializeU32(padding) != 0;
    if (read && version < 2)
    {
        u8 hasModel = m_pModel ? 1 : 0;
        read = stream.SerializeU8(hasModel) != 0;
        if (read && hasModel == 1)
        {
            oxFixedString name = m_pModel ? m_pModel->GetKey().m_Name : oxFixedString();
            read = name.Serialize(stream);
            if (read && stream.IsLoading())
            {
                const dtTransportManager* manager = dtTransportManager::s_FindInstance();
                m_pModel = manager ? manager->FindRoadMeshModel(name) : nullptr;
                ok = ok && m_pModel != nullptr;
            }
        }
        else if (read && stream.IsLoading())
            m_pModel = nullptr;
        if (read && stream.IsLoading() && version == 0)
            m_fZ += 0.4f;
    }
    return ok && read;
}
