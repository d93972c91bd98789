/*
 * Opens a name as a disk stream or a memory stream and forwards the stream calls to it through
 * m_pCurrent, which owns nothing. Open picks the source by mode and type; OpenFromPack first tries
 * a mapped view and then extraction. For a mapped entry m_pMemory works directly on the bytes of
 * the view, so the stream has to go before the view is unmapped. After a failed Open no stream is
 * left, and reads and writes return 0.
 */
#include "oxFile.h"

#include <cstring>

#include "oxFileMapping.h"
#include "oxFileSystem.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "oxUtils.h"

namespace
{
template <class T>
std::shared_ptr<T> MakeOwned()
{
    // Objects made with OX_NEW must go back through OX_DELETE, so the shared pointer carries its
    // own deleter.
    T* p = OX_NEW(0) T();
    return std::shared_ptr<T>(p, [](T* q) { OX_DELETE(q); });
}

bool IsPackName(const oxString& name)
{
    // Open uses this to take the packs themselves from disk and never look them up inside another
    // pack. Upper and lower case count as equal.
    const oxString ext = oxFileFunc::GetExtension(name);
    return ext.EqualsNoCase("pak") || ext.EqualsNoCase("patch");
}
} // namespace

oxFile::oxFile() : m_pCurrent(nullptr), m_bDiskAllowed(false), m_pViewBase(nullptr), m_uViewLength(0) {}

oxFile::~oxFile() { Close(false); }

void oxFile::ReleaseStreams()
{
    m_pCurrent = nullptr;
    m_pMemory.reset();
    m_pDisk.reset();
    if (m_pViewBase)
    {
        oxFileMap::UnmapView(m_pViewBase, m_uViewLength);
        m_pViewBase = nullptr;
        m_uViewLength = 0;
    }
}

bool oxFile::Close(bool discard)
{
    bool ok = true;
    // Only a disk stream can make Close fail; a memory-backed or unopened file reports true.
    if (m_pDisk)
        ok = m_pDisk->Close(discard);
    ReleaseStreams();
    return ok;
}

bool oxFile::IsOpen() const
{
    if (m_pDisk)
        return m_pDisk->IsOpen();
    return m_pMemory != nullptr;
}

bool oxFile::OpenWithFileMapping(const oxString& name, bool& success)
{
    success = false;
    if (!oxFileSystem::HasInstance())
        return false;
    oxFileSystem* fs = oxFileSystem::GetInstance();
    if (fs->GetMode() == oxEFileSystemMode_DISKONLY)
        return false;
    oxPackedFileRef ref;
    if (!fs->GetFileRef(name, ref) || !ref.m_pPack)
        return false;
    const oxFileInfoBlock& info = ref.m_FileInfo.m_Info;
    // A compressed entry cannot be read in place; false sends OpenFromPack on to ExtractFile.
    if (info.m_CompressionMethod != oxFileInfo::E_COMPRESSION_NONE)
        return false;
    std::shared_ptr<oxFileMap> map = ref.m_pPack->GetFileMap(); // held while the view is made
    if (!map || !map->IsOpen())
        return false;

    void* bytes = nullptr;
    u32 viewLength = 0;
    // Two addresses come back: base is what UnmapView needs later, bytes is where the entry itself
    // begins. The view stays valid after the map's descriptor is closed, so the map need not be
    // kept.
    void* base = map->MapView(info.m_OffsetInPak, info.m_UncompressedSize, &bytes, &viewLength);
    if (!base)
    {
        oxString text;
        oxUtils::GetLastErrorText(text);
        OX_ERROR("CORE", "MapView FAILED! GetLastError() = %s", text.c_str());
        // True with success still false ends the attempt: OpenFromPack reports failure and does
        // not try extraction.
        return true;
    }
    // Stored entries are checked against their digest too (once per entry).
    if (!ref.m_pPack->VerifyEntry(ref.m_FileInfo, bytes, info.m_UncompressedSize))
    {
        oxFileMap::UnmapView(base, viewLength);
        return true;
    }
    // The previous stream is closed only now, so a failure up to this point leaves it and its view
    // untouched.
    Close(false);
    m_pViewBase = base;
    m_uViewLength = viewLength;
    m_pMemory = MakeOwned<oxStreamBin>();
    if (!m_pMemory->UseBuffer(bytes, info.m_UncompressedSize))
    {
        OX_ERROR("CORE", "OpenWithFileMapping FAILED!");
        ReleaseStreams();
        return true;
    }
    m_pCurrent = m_pMemory.get();
    success = true;
    return true;
}

bool oxFile::OpenFromPack(const oxString& name, bool binary)
{
    bool success = false;
    if (OpenWithFileMapping(name, success))
        return success;
    // Extraction fills a local stream, which replaces the current one only once it has succeeded.
    auto memory = MakeOwned<oxStreamBin>();
    if (!oxFileSystem::HasInstance() || !oxFileSystem::GetInstance()->ExtractFile(name, memory.get(), binary))
        return false;
    Close(false);
    m_pMemory = memory;
    m_pCurrent = m_pMemory.get();
    return true;
}

bool oxFile::Open(const oxString& name, const oxString& mode, const oxEPathType& type)
{
    OX_ASSERT(name != "", "CORE", "oxFile::Open() has failed. Empty string used as filename");
    Close(false);
    if (name.IsEmpty())
        return false;

    // The comparison is exact: any other mode string goes straight to disk without asking the
    // packs.
    const bool reading = mode == "rb" || mode == "rt";
    if (!reading)
    {
        m_pDisk = MakeOwned<oxHDFile>();
        if (!m_pDisk->Open(name, mode, type))
        {
            m_pDisk.reset();
            return false;
        }
        m_pCurrent = m_pDisk.get();
        return true;
    }

    const bool binary = mode == "rb";
    const bool packName = IsPackName(name);
    oxFileSystem* fs = oxFileSystem::HasInstance() ? oxFileSystem::GetInstance() : nullptr;
    if (type == 0 && !packName && fs && fs->GetMode() == oxEFileSystemMode_PAKFIRST)
    {
        if (fs->HasFile(name))
        {
            if (OpenFromPack(name, binary))
                return true;
            // An entry that a pack holds but cannot deliver fails the open. The disk is not tried,
            // even when m_bDiskAllowed is set.
            ReleaseStreams();
            return false;
        }
        if (!m_bDiskAllowed)
        {
            OX_ERROR("CORE", "Can't open file %s from pak", name.c_str());
            return false;
        }
    }

    m_pDisk = MakeOwned<oxHDFile>();
    if (m_pDisk->Open(name, mode, type))
    {
        m_pCurrent = m_pDisk.get();
        return true;
    }
    // The failed stream must go, because a non-null m_pDisk makes IsFromDisk, Seek and Tell treat
    // the file as a disk file.
    m_pDisk.reset();

    // In disk-first mode the packs are asked only after the disk has failed.
    if (!packName && fs && fs->GetMode() == oxEFileSystemMode_DISKFIRST && fs->HasFile(name) &&
        OpenFromPack(name, binary))
        return true;

    OX_ERROR("CORE", "can't open file %s", name.c_str());
    ReleaseStreams();
    return false;
}

u32 oxFile::Serialize(void* data, u32 elementSize, u32 count)
{
    return m_pCurrent ? m_pCurrent->Serialize(data, elementSize, count) : 0;
}

u32 oxFile::Read(void* data, u32 elementSize, u32 count)
{
    return m_pCurrent ? m_pCurrent->Read(data, elementSize, count) : 0;
}

u32 oxFile::Write(const void* data, u32 elementSize, u32 count)
{
    return m_pCurrent ? m_pCurrent->Write(data, elementSize, count) : 0;
}

void oxFile::SetSerializeMode(u32 mode)
{
    if (m_pCurrent)
        m_pCurrent->SetSerializeMode(mode);
}

u32 oxFile::GetSerializeMode() const { return m_pCurrent ? m_pCurrent->GetSerializeMode() : 0; }

int oxFile::Seek(s32 offset, s32 origin)
{
    if (m_pDisk)
        return m_pDisk->Seek(offset, origin);
    if (m_pMemory)
        return m_pMemory->Seek(offset, origin);
    return 0;
}

bool oxFile::SeekAbsolute(u32 position)
{
    if (m_pDisk)
        return m_pDisk->SeekAbsolute(position);
    // The memory stream seeks with a signed 32-bit offset, so positions from 0x80000000 up would
    // turn negative and are refused.
    if (m_pMemory)
        return position <= 0x7FFFFFFFu && m_pMemory->Seek((s32)position, oxStream::E_SEEK_BEGIN) == 0;
    return false;
}

u32 oxFile::Tell()
{
    if (m_pDisk)
        return m_pDisk->Tell();
    if (m_pMemory)
        return m_pMemory->Tell();
    return 0;
}

u32 oxFile::GetSize()
{
    if (m_pDisk)
        return m_pDisk->GetFileSize();
    if (m_pMemory)
        return m_pMemory->GetSize();
    return 0;
}

u64 oxFile::GetSize64()
{
    if (m_pDisk)
        return m_pDisk->GetFileSize64();
    return GetSize();
}

void* oxFile::GetData() { return m_pMemory ? m_pMemory->GetData() : nullptr; }

// False also for a memory-backed or closed file, since there is nothing to flush.
bool oxFile::Flush() { return m_pDisk && m_pDisk->Flush(); }

s32 oxFile::Printf(const char* format, ...)
{
    OX_ERROR_BUILD("CORE", "Not implemented. Use a oxHDFile");
    return 0;
}
