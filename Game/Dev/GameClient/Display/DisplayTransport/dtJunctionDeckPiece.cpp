#include "dtJunctionDeckPiece.h"

#include <cstring>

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
