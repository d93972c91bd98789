#include "stoRecordChunk.h"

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

bool stoChunkIO::Flag(bool& value)
{
    u8 byte = value ? 1 : 0;
    if (!Bytes(&byte, 1))
        return false;
    if (m_bLoading)
        value = byte != 0;
    return true;
}

void stoChunkIO::ReportNotFinite()
{
    if (m_bReportedNotFinite)
        return;
    m_bReportedNotFinite = true;
    OX_ERROR(kstoRecordModule, "%s: a saved value is not a finite number, read as its initial value", m_pWho);
}

bool stoChunkIO::F32(f32& value, f32 initial)
{
    f32 read = value;
    if (!Bytes(&read, 4))
        return false;
    if (!m_bLoading)
        return true;
    if (!std::isfinite(read))
    {
        ReportNotFinite();
        read = initial;
    }
    value = read;
    return true;
}

bool stoChunkIO::F64(f64& value, f64 initial)
{
    f64 read = value;
    if (!Bytes(&read, 8))
        return false;
    if (!m_bLoading)
        return true;
    if (!std::isfinite(read))
    {
        ReportNotFinite();
        read = initial;
    }
    value = read;
    return true;
}

bool stoChunkIO::CountFits(u32 count, u32 leastBytes, const char* what)
{
    if (!m_bOk)
        return false;
    if (!m_bLoading)
        return true;
    u32 left = m_rTag.GetBytesLeft();
    if (left == cbSerializeTag::E_SIZE_UNKNOWN)
        left = m_rStream.GetBytesLeft();
    if (left == 0xFFFFFFFFu || (u64)count * leastBytes <= left)
        return true;
    OX_ERROR(kstoRecordModule, "%s: %u %s cannot fit in the %u bytes left", m_pWho, count, what, left);
    m_rTag.Skip();
    m_bOk = false;
    return false;
}
