/*
 * Stores the job and freight cursors and carries them through the scene chunk. Loading checks the
 * version and the size before reading, so a refused chunk leaves both cursors as they were.
 */
#include "pesManagerPathfinding.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

pesManagerPathfinding::pesManagerPathfinding() { m_sName = s_szInstanceName; }

pesManagerPathfinding::~pesManagerPathfinding() = default;

bool pesManagerPathfinding::Init()
{
    const bool result = cmBaseManager::Init();
    // Done whatever the base Init returned.
    SetCursors(0, 0);
    return result;
}

bool pesManagerPathfinding::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    // A newer version, such as 2, is refused on loading because its layout is unknown here.
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
    {
        OX_ERROR(s_szInstanceModule, "pesManagerPathfinding::SceneSerialize : damaged chunk (version %u)",
                 (unsigned)version);
        if (loading)
            tag.Skip();
        return false;
    }
    // Other scenes carry no cursors, so success is reported with the current values kept.
    if (save.GetHeaderId() != 0)
        return true;
    // Four bytes per cursor: a version 1 chunk with 6 bytes left is refused, while version 0 needs
    // only 4.
    const u32 needed = version >= 1 ? 8u : 4u;
    if (loading && tag.GetBytesLeft() < needed)
    {
        OX_ERROR(s_szInstanceModule, "pesManagerPathfinding::SceneSerialize : chunk too short for its cursors");
        tag.Skip();
        return false;
    }
    u32 job = m_uJobCursor;
    u32 freight = m_uFreightCursor;
    stream.SerializeU32(job);
    if (version >= 1)
        stream.SerializeU32(freight);
    // A version 0 chunk has no freight cursor, so the current one stays.
    if (loading)
        SetCursors(job, version >= 1 ? freight : m_uFreightCursor);
    return true;
}

bool pesManagerPathfinding::CanSave(s32 arg)
{
    // A write that follows CanSave(0) stores zeros unless SetCursors is called in between; other
    // arguments leave the cursors alone.
    if (arg == 0)
        SetCursors(0, 0);
    return true;
}

bool pesManagerPathfinding::Reset(s32 arg)
{
    if (arg == 0)
        SetCursors(0, 0);
    return true;
}
