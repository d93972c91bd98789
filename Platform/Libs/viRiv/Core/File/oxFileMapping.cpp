/*
 * Opens regular files read-only and gives access to byte ranges, either as mapped views or as
 * copies through Read. Open has to succeed first; until then both refuse. The object does not keep
 * track of its views: the caller passes base and length back to UnmapView, and a view stays valid
 * after Close, which only gives up the descriptor.
 */
#include "oxFileMapping.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxUtils.h"

u32 oxFileMap::ms_uSystemAllocationGranularity = 0;

namespace
{
u32 ComputeGranularity()
{
    // 64 KiB, or the page size when pages are larger, so views stay page aligned.
    u32 granularity = 65536;
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0 && (u32)page > granularity)
        granularity = (u32)page;
    return granularity;
}

oxString LastErrorText()
{
    oxString text;
    oxUtils::GetLastErrorText(text);
    return text;
}
} // namespace

oxFileMap::oxFileMap() : m_Fd(-1)
{
    if (ms_uSystemAllocationGranularity == 0)
        ms_uSystemAllocationGranularity = ComputeGranularity();
}

oxFileMap::oxFileMap(const oxString& name, const oxString& mode) : oxFileMap() { Open(name, mode, 0); }

oxFileMap::~oxFileMap() { Close(); }

u32 oxFileMap::GetAllocationGranularity()
{
    if (ms_uSystemAllocationGranularity == 0)
        ms_uSystemAllocationGranularity = ComputeGranularity();
    return ms_uSystemAllocationGranularity;
}

bool oxFileMap::Open(const oxString& name, const oxString& mode, oxEPathType type)
{
    OX_ASSERT(name != "", "CORE", "oxFileMap::Open() has failed. Empty string used as filename");
    // A file opened earlier is closed before the new name is checked, so a failed Open leaves the
    // object closed.
    Close();
    std::string diskPath;
    if (name.IsEmpty() || !oxFileFunc::GetDiskPath(name, type, diskPath))
    {
        OX_ERROR("CORE", "oxFileMap::Open() FAILED! GetLastError = %s", "path refused");
        return false;
    }
    // O_CLOEXEC keeps the descriptor from passing to programs started with exec.
    m_Fd = open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_Fd < 0)
    {
        OX_ERROR("CORE", "oxFileMap::Open() FAILED! GetLastError = %s", LastErrorText().c_str());
        return false;
    }
    struct stat st;
    // A read-only open succeeds on directories too, so the type is checked separately.
    if (fstat(m_Fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        OX_ERROR("CORE", "CreateFileMapping FAILED! GetLastError = %s", "not a regular file");
        close(m_Fd);
        m_Fd = -1;
        return false;
    }
    return true;
}

void* oxFileMap::MapView(u32 offset, u32 size, void** bytes, u32* viewLength)
{
    OX_ASSERT(ms_uSystemAllocationGranularity, "CORE", "ms_uSystemAllocationGranularity == 0 !");
    // Both outputs are cleared first, so every failing return leaves null and 0 behind.
    if (bytes)
        *bytes = nullptr;
    if (viewLength)
        *viewLength = 0;
    const u32 granularity = GetAllocationGranularity();
    // The file may have shrunk since it was opened: never map past its current end,
    // a read there would fault.
    const u64 fileSize = GetFileSize64();
    // The sum is made in 64 bits: offset 0xFFFFFFFF with size 1 would wrap to 0 in 32 bits and
    // pass. An empty range exactly at the end of the file is accepted.
    if (m_Fd < 0 || (u64)offset + size > fileSize)
    {
        OX_ERROR("CORE", "Can't map a view: last error: %s", "range outside the file");
        return nullptr;
    }
    // mmap needs a page-aligned offset, so the view starts at the boundary below. With a
    // granularity of 65536, offset 70000 and size 1000 give d = 4464: the map starts at 65536, is
    // 5464 bytes long, and the wanted bytes begin at base + 4464.
    const u32 d = offset % granularity;
    u64 length = (u64)size + d;
    if (length == 0)
        length = 1; // an empty entry still gets a valid address
    // The length is handed back as a u32, and the added d can push it past that range.
    if (length > 0xFFFFFFFFull)
    {
        OX_ERROR("CORE", "Can't map a view: last error: %s", "view too large");
        return nullptr;
    }
    void* base = mmap(nullptr, (size_t)length, PROT_READ, MAP_SHARED, m_Fd, (off_t)(offset - d));
    if (base == MAP_FAILED)
    {
        OX_ERROR("CORE", "Can't map a view: last error: %s", LastErrorText().c_str());
        return nullptr;
    }
    if (bytes)
        *bytes = (u8*)base + d;
    if (viewLength)
        *viewLength = (u32)length;
    return base;
}

void oxFileMap::UnmapView(void* viewBase, u32 viewLength)
{
    if (!viewBase)
        return;
    if (munmap(viewBase, viewLength) != 0)
        OX_ERROR("CORE", "UnmapViewOfFile FAILED! GetLastError() = %s", LastErrorText().c_str());
}

bool oxFileMap::Read(u32 offset, u32 size, void* out) const
{
    if (m_Fd < 0 || (size && !out) || (u64)offset + size > GetFileSize64())
        return false;
    u8* dest = (u8*)out;
    u64 at = offset;
    u32 left = size;
    while (left > 0)
    {
        // pread takes its own offset and leaves the descriptor's position alone, so reads do not
        // depend on one another. It may deliver less than asked, hence the loop.
        const ssize_t got = pread(m_Fd, dest, left, (off_t)at);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended after the size check above; the part already copied stays in
        // out.
        if (got <= 0)
            return false;
        dest += got;
        at += (u64)got;
        left -= (u32)got;
    }
    return true;
}

u64 oxFileMap::GetFileSize64() const
{
    struct stat st;
    // A closed or unreadable file counts as size 0, so MapView and Read refuse every non-empty
    // range.
    if (m_Fd < 0 || fstat(m_Fd, &st) != 0)
        return 0;
    return (u64)st.st_size;
}

u32 oxFileMap::GetFileSize() const { return (u32)GetFileSize64(); }

void oxFileMap::Close()
{
    if (m_Fd < 0)
        return;
    if (close(m_Fd) != 0)
        OX_ERROR("CORE", "Error %s occurred closing the file!", LastErrorText().c_str());
    // The descriptor is forgotten even when close reports an error, so it is not closed a second
    // time.
    m_Fd = -1;
}
