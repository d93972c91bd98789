/*
 * Keeps textures as DDS entries of a zip archive that several threads share. The read calls hold a
 * slot of m_WriteLock, take the calling thread's reader from GetReader and look the entry up by
 * its bare file name; StoreEntry holds the same lock exclusively, empties the reader map and adds
 * its entry through a fresh writer. Load only records the path and has to come first, since Open
 * refuses an empty one. The manager keeps one archive object per path, so users of a folder meet
 * at the same locks.
 */
#include "mgTextureCache.h"

#include <string>

#include "mgSharedCreate.h"
#include "oxDate.h"
#include "oxFileUtils.h"
#include "oxFileZipDir.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "oxThread.h"

namespace
{
constexpr s32 s_ReaderSlots = 8;

// Holds one reader slot of the write lock.
class ReadSlot
{
public:
    explicit ReadSlot(oxSharedLock& lock) : m_Lock(lock) { m_Lock.AcquireShared(); }
    ~ReadSlot() { m_Lock.ReleaseShared(); }

private:
    oxSharedLock& m_Lock;
};
} // namespace

boost::shared_ptr<mgTextureCache> mgTextureCache::s_Create()
{
    return mgCreateShared<mgTextureCache>("Graph3D/LowLevel/mgTextureCache");
}

mgTextureCache::mgTextureCache() : m_WriteLock(s_ReaderSlots) {}

mgTextureCache::~mgTextureCache() = default;

bool mgTextureCache::Load(const oxString& path)
{
    m_Filename = path;
    return true;
}

oxString mgTextureCache::EntryName(const oxString& entry)
{
    const std::string s = entry.c_str();
    // "textures/stone.dds" becomes "stone.dds", and a name without a separator stays whole.
    // Entries that differ only by folder are therefore one entry.
    const size_t cut = s.find_last_of("/\\");
    return oxString(cut == std::string::npos ? s.c_str() : s.c_str() + cut + 1);
}

std::shared_ptr<oxFileZipDir> mgTextureCache::Open(bool forReading)
{
    if (m_Filename.IsEmpty())
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "m_Filename.empty() == false", "call Load() first");
        return nullptr;
    }
    if (forReading && !oxFileFunc::IsRegularFile(m_Filename))
        return nullptr;
    auto zip = std::make_shared<oxFileZipDir>();
    if (!zip->Open(m_Filename, forReading ? "r" : "wa"))
    {
        // A damaged archive behaves as a missing one.
        OX_ERROR("GRAPH3D", "failed to open texture cache archive : <%s>", m_Filename.c_str());
        return nullptr;
    }
    if (forReading)
        zip->BuildFat();
    return zip;
}

std::shared_ptr<oxFileZipDir> mgTextureCache::GetReader()
{
    OX_CRITICAL_SECTION_SCOPE(&m_ReadersLock);
    const u32 thread = oxGetCurrentThreadId();
    auto it = m_Readers.find(thread);
    if (it != m_Readers.end())
        return it->second;
    std::shared_ptr<oxFileZipDir> reader = Open(true);
    // An empty result is stored too: a thread that found no archive gets null again without a new
    // look at the disk, until StoreEntry clears the map.
    m_Readers[thread] = reader;
    return reader;
}

bool mgTextureCache::HasEntry(const oxString& entry)
{
    // Declared before the reader, so the local reference is released first and the slot last. When
    // StoreEntry gets the exclusive lock, the map holds the last references of these calls, and
    // clearing it closes the readers.
    ReadSlot slot(m_WriteLock);
    std::shared_ptr<oxFileZipDir> reader = GetReader();
    return reader && reader->HasFile(EntryName(entry));
}

bool mgTextureCache::GetEntryDate(const oxString& entry, oxDate& out)
{
    ReadSlot slot(m_WriteLock);
    std::shared_ptr<oxFileZipDir> reader = GetReader();
    const oxString name = EntryName(entry);
    if (!reader || !reader->HasFile(name))
        return false;
    reader->GetFileDate(out, name);
    return true;
}

bool mgTextureCache::LoadEntry(const oxString& entry, WrapperDx11::Texture& target)
{
    std::shared_ptr<oxStreamBin> stream;
    {
        ReadSlot slot(m_WriteLock);
        std::shared_ptr<oxFileZipDir> reader = GetReader();
        const oxString name = EntryName(entry);
        if (reader && reader->HasFile(name))
            stream = reader->ExtractFile(name);
    }
    if (!stream)
        return false;
    // Runs after the slot is given back: the extracted stream needs no archive, so a store need
    // not wait for the texture's creation.
    target.CreateFromStream(*stream, 0);
    return true;
}

bool mgTextureCache::StoreEntry(const oxString& entry, WrapperDx11::Texture& texture, const oxDate& date)
{
    oxStreamBin dds;
    texture.SaveDDS(dds);
    oxDate stamp = date;
    // A default date means that the caller has none; the entry then gets the current local time.
    if (stamp == oxDate())
        stamp.SetNowLocal();
    m_WriteLock.LockExclusive();
    {
        OX_CRITICAL_SECTION_SCOPE(&m_ReadersLock);
        m_Readers.clear();
    }
    std::shared_ptr<oxFileZipDir> writer = Open(false);
    if (writer)
    {
        dds.Seek(0, oxStream::E_SEEK_BEGIN);
        writer->AddFile(EntryName(entry), dds, dds.GetSize(), stamp, true);
        // Closed by hand because the writer variable lives to the end of the function, past the
        // unlock that lets readers open the file again.
        writer->Close();
    }
    m_WriteLock.UnlockExclusive();
    return true;
}

oxString mgTextureCacheManager::ArchivePath(const oxString& folder)
{
    std::string path = folder.c_str();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (!path.empty() && path.back() != '/')
        path += '/';
    return oxString((path + "Cache.pak").c_str());
}

boost::shared_ptr<mgTextureCache> mgTextureCacheManager::GetArchive(const oxString& folder)
{
    OX_CRITICAL_SECTION_SCOPE(&m_Lock);
    // The path is the map key, so spellings must agree: "a\b" and "a/b/" both give
    // "a/b/Cache.pak". Letter case is left as it is.
    const oxString path = ArchivePath(folder);
    auto it = m_Archives.find(path.c_str());
    if (it != m_Archives.end())
        return it->second;
    boost::shared_ptr<mgTextureCache> archive = mgTextureCache::s_Create();
    if (!archive)
        return archive;
    archive->Load(path);
    m_Archives[path.c_str()] = archive;
    oxFileFunc::CreateDirectory(folder);
    return archive;
}
