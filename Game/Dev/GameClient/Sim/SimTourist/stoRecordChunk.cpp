/*
 * Moves record data between memory and one open save chunk, for loading and saving alike.
 * stoChunkIO keeps a single failure state: after the first error every later transfer returns
 * false without touching the stream, so callers can chain steps and test IsOk once at the end.
 * stoFieldBlock gathers pointers to fields and moves them through stoChunkIO as one packed block,
 * so the order of the Add calls is the saved layout.
 */
#include "stoRecordChunk.h"

#include <cstring>

#include "oxLog.h"

stoChunkIO::stoChunkIO(oxStreamIO& stream, cbSerializeTag& tag, const char* who)
    : m_rStream(stream)
    , m_rTag(tag)
    , m_pWho(who)
    , m_bLoading(stream.IsLoading())
    , m_bOk(tag.IsValid())
{
    if (!m_bOk)
        OX_ERROR(kstoRecordModule, "%s: damaged chunk", m_pWho);
}

bool stoChunkIO::Fail(const char* what)
{
    // Only the first failure is logged and skips the chunk; a later call just returns false.
    // Skipping applies to loading alone, as a chunk being written has no remainder to pass over.
    if (m_bOk)
    {
        OX_ERROR(kstoRecordModule, "%s: chunk of version %u %s", m_pWho, (u32)m_rTag.GetVersion(), what);
        if (m_bLoading)
            m_rTag.Skip();
    }
    m_bOk = false;
    return false;
}

bool stoChunkIO::Room(u32 size)
{
    if (!m_bOk)
        return false;
    if (!m_bLoading)
        return true;
    if (m_bTellEnd)
    {
        if (m_uEnd != E_END_UNKNOWN && (u64)m_rStream.Tell() + size > m_uEnd)
            return Fail("is cut off");
        return true;
    }
    const u32 left = m_rTag.GetBytesLeft();
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && left < size)
        return Fail("is cut off");
    return true;
}

bool stoChunkIO::Bytes(void* data, u32 size)
{
    if (!Room(size))
        return false;
    if (m_rStream.Serialize(data, size, 1) != 1)
        return Fail(m_bLoading ? "is cut off" : "cannot be written");
    return true;
}

void stoChunkIO::ReportNotFinite()
{
    // The chunk stays valid after this: the caller puts in the initial value and loading goes on.
    if (m_bReportedNotFinite)
        return;
    m_bReportedNotFinite = true;
    OX_ERROR(kstoRecordModule, "%s: a saved value is not a finite number, read as its initial value", m_pWho);
}

bool stoChunkIO::CountFits(u32 count, u32 leastBytes, const char* what)
{
    if (!m_bOk)
        return false;
    if (!m_bLoading)
        return true;
    // Without a known size for the chunk, the bytes left in the whole stream are the limit.
    u32 left = m_rTag.GetBytesLeft();
    if (left == cbSerializeTag::E_SIZE_UNKNOWN)
        left = m_rStream.GetBytesLeft();
    // The product needs 64 bits: 0x40000000 entries of 4 bytes would wrap to 0 in 32 bits and seem
    // to fit. The check comes before stoChunkIO::Entries sizes its list, so a damaged count cannot
    // ask for a huge allocation.
    if (left == 0xFFFFFFFFu || (u64)count * leastBytes <= left)
        return true;
    OX_ERROR(kstoRecordModule, "%s: %u %s cannot fit in the %u bytes left", m_pWho, count, what, left);
    m_rTag.Skip();
    m_bOk = false;
    return false;
}

namespace
{
// One field of 1, 4 or 8 bytes copied with a fixed width.
inline void stoCopyField(void* to, const void* from, u8 size)
{
    // Fields are packed without padding, so an 8-byte value can start at offset 12, after three
    // u32 values. memcpy copes with that where a direct f64 access might not.
    if (size == 8)
        std::memcpy(to, from, 8);
    else if (size == 4)
        std::memcpy(to, from, 4);
    else
        std::memcpy(to, from, 1);
}
} // namespace

bool stoFieldBlock::Transfer(stoChunkIO& io)
{
    if (m_uBytes == 0)
        return io.IsOk();
    u8 block[E_MAX_FIELDS * 8];
    u8* at = block;
    if (!io.IsLoading())
    {
        for (u32 i = 0; i < m_uCount; ++i)
        {
            const Field& f = m_aFields[i];
            if (f.m_uKind == E_KIND_FLAG)
                *at = *static_cast<bool*>(f.m_pField) ? 1 : 0;
            else
                stoCopyField(at, f.m_pField, f.m_uSize);
            at += f.m_uSize;
        }
        return io.Bytes(block, m_uBytes);
    }
    // The whole block is read before any field is assigned, so a failed read leaves all the fields
    // at their earlier values.
    if (!io.Bytes(block, m_uBytes))
        return false;
    for (u32 i = 0; i < m_uCount; ++i)
    {
        const Field& f = m_aFields[i];
        // Any nonzero byte counts as true; copying a byte such as 2 straight into a bool would be
        // undefined.
        if (f.m_uKind == E_KIND_FLAG)
            *static_cast<bool*>(f.m_pField) = *at != 0;
        else if (f.m_uKind == E_KIND_F32)
        {
            f32 value;
            std::memcpy(&value, at, 4);
            if (!std::isfinite(value))
            {
                io.ReportNotFinite();
                value = (f32)f.m_dInitial;
            }
            *static_cast<f32*>(f.m_pField) = value;
        }
        else if (f.m_uKind == E_KIND_F64)
        {
            f64 value;
            std::memcpy(&value, at, 8);
            if (!std::isfinite(value))
            {
                io.ReportNotFinite();
                value = f.m_dInitial;
            }
            *static_cast<f64*>(f.m_pField) = value;
        }
        else
            stoCopyField(f.m_pField, at, f.m_uSize);
        at += f.m_uSize;
    }
    return true;
}
