/*
 * Keeps the emitters of one system in order and reads or writes them as one record. Start-after
 * links hold list positions rather than pointers, so loading, removing and swapping emitters also
 * check or renumber those links. The bounds precede the emitters in the record, which lets a
 * bounds-only read skip the rest. ComputeBounds rebuilds the box from the emitters' own boxes and
 * has to be called explicitly, as adding or removing an emitter does not do it.
 */
#include "psSystem.h"

#include <strings.h>

#include "oxLog.h"
#include "oxMem.h"
#include "psChunk.h"
#include "psManager.h"

psSystem::~psSystem() = default;

bool psSystem::Serialize(oxStreamIO& stream, bool boundsOnly)
{
    const bool loading = stream.IsLoading();
    bool ok = false;
    {
        psChunk chunk(stream, k_RecordVersion);
        if (chunk.IsOpen())
        {
            ok = psField(stream, m_oBounds.p0) && psField(stream, m_oBounds.p1);
            if (ok && loading && boundsOnly)
            {
                // The end marker is the record's last two bytes; it must lie after the bounds.
                const u32 at = stream.Tell();
                const u32 size = stream.GetSize();
                // The size is tested first because the unsigned subtraction would wrap below 2.
                // With 1000 bytes and the position at 40, the stream moves to 998.
                ok = size >= 2 && size - 2 >= at && stream.Seek((s32)(size - 2), oxStream::E_SEEK_BEGIN) == 0;
            }
            else if (ok && loading)
            {
                m_oRangeReport = psRangeReport();
                ok = ReadEmitters(stream);
                m_oRangeReport.Flush(GetSource());
            }
            else if (ok)
            {
                u32 count = (u32)m_vEmitters.size();
                ok = psField(stream, count);
                for (u32 i = 0; ok && i < count; ++i)
                    ok = m_vEmitters[i]->Serialize(stream);
            }
            ok = chunk.Close(ok);
        }
    }
    // A failed read leaves nothing half loaded; a failed write keeps the box and the list.
    if (!ok && loading)
    {
        m_oBounds.Reset();
        m_vEmitters.clear();
    }
    return ok;
}

bool psSystem::ReadEmitters(oxStreamIO& stream)
{
    u32 count = 0;
    if (!psField(stream, count))
        return false;
    const u32 left = stream.GetBytesLeft();
    // 0xFFFFFFFF is taken as an unknown length: the count is then not checked, nothing is
    // reserved, and a failing emitter read ends the loop.
    if (left != 0xFFFFFFFFu)
    {
        // Dividing avoids the overflow a multiplication could have. With 1000 bytes left, 1000 /
        // 128 is 7, so a count of 8 is refused before memory is reserved for it.
        if (count > left / k_MinEmitterRecordBytes)
        {
            OX_ERROR("GRAPH3D", "psSystem: %u emitters do not fit in the %u bytes left", count, left);
            return false;
        }
        m_vEmitters.reserve(count);
    }
    m_vEmitters.clear();
    for (u32 i = 0; i < count; ++i)
    {
        psEmitterPtr emitter(OX_NEW(0) psEmitter(this, psEType_GPU_STATIC_PARTICLES));
        if (!emitter->Serialize(stream))
            return false;
        m_vEmitters.push_back(emitter);
    }
    // The links wait until the list is complete, since one may point to an emitter read later.
    CheckStartAfterLinks();
    return true;
}

u64 psSystem::GetAtlasBytes(const psEmitter* except) const
{
    u64 bytes = 0;
    for (const psEmitterPtr& emitter : m_vEmitters)
        if (emitter.Get() != except)
            bytes += emitter->GetAtlasBytes();
    return bytes;
}

void psSystem::CheckStartAfterLinks()
{
    const s32 count = (s32)m_vEmitters.size();
    for (s32 i = 0; i < count; ++i)
    {
        psEmitter& emitter = *m_vEmitters[i];
        const s32 link = emitter.GetStartAfter();
        // -1 means no link. With three emitters, emitter 1 may hold -1, 0 or 2, while 1, 3 or -2
        // is reset.
        if (link == -1 || (link >= 0 && link < count && link != i))
            continue;
        OX_ERROR("GRAPH3D", "Emitter %s starts after emitter %d, which is not another emitter of its system",
                 emitter.GetName().c_str(), link);
        emitter.SetStartAfter(-1);
    }
}

void psSystem::AddEmitter(const psEmitterPtr& emitter)
{
    if (!emitter)
        return;
    m_vEmitters.push_back(emitter);
    emitter->SetSystem(this);
}

s32 psSystem::FindEmitterIndex(const psEmitter* emitter) const
{
    for (u32 i = 0; i < m_vEmitters.size(); ++i)
        if (m_vEmitters[i].Get() == emitter)
            return (s32)i;
    return -1;
}

void psSystem::RemoveEmitter(const psEmitterPtr& emitter)
{
    const s32 index = FindEmitterIndex(emitter.Get());
    if (index < 0)
        return;
    // The argument may refer to the very list entry erased below; this copy keeps the emitter
    // alive until the method ends.
    psEmitterPtr held = emitter;
    // Removing index 1 of four turns links 1, 2 and 3 into -1, 1 and 2, and leaves 0 alone.
    for (const psEmitterPtr& e : m_vEmitters)
    {
        const s32 link = e->GetStartAfter();
        if (link == index)
            e->SetStartAfter(-1);
        else if (link > index)
            e->SetStartAfter(link - 1); // the emitters after the removed one move down
    }
    m_vEmitters.erase(m_vEmitters.begin() + index);
}

void psSystem::SwapEmitters(u32 i, u32 j)
{
    if (i >= m_vEmitters.size() || j >= m_vEmitters.size())
    {
        OX_ERROR("GRAPH3D", "psSystem::SwapEmitters : %u and %u are not both below %u", i, j, (u32)m_vEmitters.size());
        return;
    }
    for (const psEmitterPtr& e : m_vEmitters)
    {
        const s32 link = e->GetStartAfter();
        if (link == (s32)i)
            e->SetStartAfter((s32)j);
        else if (link == (s32)j)
            e->SetStartAfter((s32)i);
    }
    std::swap(m_vEmitters[i], m_vEmitters[j]);
    if (psManager::ms_pInstance)
        psManager::ms_pInstance->SwapEmitterOrder(*this, i, j);
}

void psSystem::ComputeBounds()
{
    m_oBounds.Reset();
    for (const psEmitterPtr& e : m_vEmitters)
    {
        // An emitter without particles yet has the empty box, which would make this one endless.
        if (e->GetBounds().IsEmpty())
            continue;
        // Two opposite corners are enough to make the box cover the whole emitter box.
        m_oBounds.AddPoint(e->GetBounds().GetMin());
        m_oBounds.AddPoint(e->GetBounds().GetMax());
    }
}

psEmitterPtr psSystem::FindEmitter(const char* name) const
{
    // A null name is searched as an empty one, so it can match an emitter without a name.
    const char* wanted = name ? name : "";
    for (const psEmitterPtr& e : m_vEmitters)
        if (strcasecmp(e->GetName().c_str(), wanted) == 0)
            return e;
    return psEmitterPtr();
}
