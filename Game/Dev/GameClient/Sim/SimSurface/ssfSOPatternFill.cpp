/*
 * Keeps a pattern fill's geometry in a single vertex buffer, filled from an outline, another
 * vertex buffer or a saved chunk. Creating from an outline and loading both finish by widening the
 * height range, whereas copying a buffer leaves that to the caller.
 */
#include "ssfSOPatternFill.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "ssfPolygon.h"

void ssfSOPatternFill::WidenHeightRange()
{
    const f32 offsets[2] = {-20.0f, 20.0f};
    m_VertexBuffer.ComputeHeightRange(offsets);
}

bool ssfSOPatternFill::Create(const oxVector<P3f>& outline)
{
    if (!m_VertexBuffer.Create(outline))
        return false;
    WidenHeightRange();
    return true;
}

bool ssfSOPatternFill::Destroy()
{
    m_VertexBuffer.Destroy();
    return ssfSurfaceOperation::Destroy();
}

bool ssfSOPatternFill::CreateFromSurface(ssfSurface& surface)
{
    if (surface.IsKindOf(ssfESurfaceType_VERTEXBUFFER))
    {
        // The kind test above is what makes this cast valid.
        m_VertexBuffer = static_cast<ssfVertexBuffer&>(surface);
        return true;
    }
    return ssfSurfaceOperation::CreateFromSurface(surface);
}

bool ssfSOPatternFill::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfSOPatternFill::Serialize: damaged chunk");
        return false;
    }
    bool ok = true;
    if (stream.IsLoading() && tag.GetVersion() < 3)
    {
        // Older chunks hold a flat polygon, so each point gets height 0: (3, 4) becomes (3, 4, 0).
        // The buffer is emptied even if the polygon fails to read, so no earlier geometry
        // survives.
        ssfPolygon legacy;
        ok = legacy.Serialize(stream);
        oxVector<P3f> outline;
        outline.reserve(legacy.GetPointCount());
        for (const P2f& p : legacy.GetPoints())
            outline.push_back(P3f(p.x, p.y, 0.0f));
        m_VertexBuffer.Destroy();
        if (ok)
            m_VertexBuffer.Create(outline);
    }
    else
        ok = m_VertexBuffer.Serialize(stream, save);
    WidenHeightRange();
    return ok;
}
