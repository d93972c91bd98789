#pragma once
// Cache archives of prepared textures: one zip file "Cache.pak" per cache folder, each
// entry a DDS stamped with its source file's time. Any thread may read through its own
// reader; a store waits for the readers, drops them all and appends one entry.
#include <map>
#include <memory>
#include <unordered_map>

#include <boost/shared_ptr.hpp>

#include "Texture.h"
#include "oxCriticalSection.h"
#include "oxSharedLock.h"
#include "oxString.h"

class oxDate;
class oxFileZipDir;

class mgTextureCache
{
public:
    static boost::shared_ptr<mgTextureCache> s_Create();

    mgTextureCache();
    ~mgTextureCache();
    mgTextureCache(const mgTextureCache&) = delete;
    mgTextureCache& operator=(const mgTextureCache&) = delete;

    bool Load(const oxString& path);
    // Reading: empty without an archive file; writing appends or creates it.
    std::shared_ptr<oxFileZipDir> Open(bool forReading);
    std::shared_ptr<oxFileZipDir> GetReader();

    bool HasEntry(const oxString& entry);
    bool GetEntryDate(const oxString& entry, oxDate& out);
    bool LoadEntry(const oxString& entry, WrapperDx11::Texture& target);
    bool StoreEntry(const oxString& entry, WrapperDx11::Texture& texture, const oxDate& date);

    const oxString& GetFilename() const { return m_Filename; }
    // The entry name kept in the archive: the part after the last separator.
    static oxString EntryName(const oxString& entry);

private:
    oxString m_Filename;
    oxSharedLock m_WriteLock;
    oxCriticalSection m_ReadersLock;
    std::map<u32, std::shared_ptr<oxFileZipDir>> m_Readers;
};

class mgTextureCacheManager
{
public:
    mgTextureCacheManager() = default;
    mgTextureCacheManager(const mgTextureCacheManager&) = delete;
    mgTextureCacheManager& operator=(const mgTextureCacheManager&) = delete;

    // The archive of a folder, made (with the folder) on first request.
    boost::shared_ptr<mgTextureCache> GetArchive(const oxString& folder);
    static oxString ArchivePath(const oxString& folder);

private:
    std::unordered_map<std::string, boost::shared_ptr<mgTextureCache>> m_Archives;
    oxCriticalSection m_Lock;
};
