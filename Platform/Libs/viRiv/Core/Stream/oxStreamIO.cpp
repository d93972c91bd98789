#include "oxStreamIO.h"

#include "oxLog.h"

u32 oxStreamIO::Serialize(void* data, u32 elementSize, u32 count)
{
    if (GetSerializeMode() == E_IO_READ)
        return Read(data, elementSize, count);
    return Write(data, elementSize, count);
}

void oxStreamIO::SetSerializeMode(u32 mode) { m_uSerializeMode = mode; }

u32 oxStreamIO::GetSerializeMode() const { return m_uSerializeMode; }

bool oxStreamIO::Close(bool discard) { return true; }

bool oxStreamIO::IsReading() const
{
    const u32 mode = GetSerializeMode();
    return mode == E_IO_READ || mode == E_IO_READWRITE;
}

bool oxStreamIO::IsWriteMode() const
{
    const u32 mode = GetSerializeMode();
    return mode == E_IO_WRITE || mode == E_IO_READWRITE;
}

u32 oxStreamIO::GetBytesLeft()
{
    const u32 size = GetSize();
    const u32 pos = Tell();
    return size > pos ? size - pos : 0;
}

void oxStreamIO::ReportObjectFailure(u32 w)
{
    OX_ASSERT(w == 1, "CORE", "size_t w = Serialize(&_Object, sizeof(_Object), 1) has failed");
}

bool oxStreamIO::SerializeModuleHeader(u32& version, u32 minimumVersion, char c0, char c1, char c2, char c3,
                                       const char* moduleName)
{
    const u32 tag = (u32)(u8)c0 | ((u32)(u8)c1 << 8) | ((u32)(u8)c2 << 16) | ((u32)(u8)c3 << 24);
    const char* name = moduleName ? moduleName : "";

    // A short read leaves the value as it was, so the count is checked as well as the value.
    u32 value = tag;
    if (SerializeU32(value) != 1 || value != tag)
    {
        OX_ERROR("CORE", "Serialize Error : Stream content is not a <%s>", name);
        return false;
    }
    u32 stored = version;
    if (SerializeU32(stored) != 1)
    {
        OX_ERROR("CORE", "Serialize Error : module <%s> header is truncated", name);
        return false;
    }
    version = stored;
    if (version >= minimumVersion)
        return true;
    OX_ERROR("CORE", "Serialize Error : module <%s> version is too old (%d) expected (%d)", name, (s32)version,
             (s32)minimumVersion);
    return false;
}
