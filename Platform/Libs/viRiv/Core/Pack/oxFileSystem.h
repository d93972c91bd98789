#pragma once
// The registry of pack files (*.pak and their *.patch updates) whose entries are
// read as if they were files under the installation folder.
//
// For every registered key (lower case, '/', relative to the working directory)
// it keeps the pack that holds it and the entry. Later registrations replace
// earlier ones, and their deleted entries hide earlier keys, so *.patch files
// registered after the *.pak files win. The mode decides whether packs or the
// disk come first for oxFile (packs first, disk only, disk first).
#include <memory>
#include <unordered_map>

#include "oxCriticalSection.h"
#include "oxFilePack.h"
#include "oxFileUtils.h"

class oxDate;
class oxStreamBin;
class oxStringList;

enum oxEFileSystemMode : u32
{
    oxEFileSystemMode_PAKFIRST = 0,
    oxEFileSystemMode_DISKONLY = 1,
    oxEFileSystemMode_DISKFIRST = 2,
};

class oxFileSystem : public oxPackedFiles
{
public:
    explicit oxFileSystem(u32 mode);
    ~oxFileSystem() override;
    oxFileSystem(const oxFileSystem&) = delete;
    oxFileSystem& operator=(const oxFileSystem&) = delete;

    static oxFileSystem* GetInstance();
    static bool HasInstance() { return ms_pInstance != nullptr; }
    // The instance made on demand (RegisterPack), destroyed with the global objects at core
    // shutdown, or earlier by DestroyOwnedInstance.
    static oxFileSystem* CreateOwnedInstance(u32 mode);
    static void DestroyOwnedInstance();

    u32 GetMode() const override { return m_uMode; }

    // Opens the pack, indexes its entries and closes its file again. A *.patch is
    // registered only when its digest matches its content.
    bool AddPack(const oxString& packPath, const oxEPathType& type, const oxString& rootFolder, bool useFileMap);
    bool RemovePack(const oxString& packPath, const oxString& rootFolder);
    bool IsPackRegistered(const oxString& packPath, const oxString& rootFolder);
    void RemoveFile(const oxString& path);

    // The record of a key; the pointer is valid until the index changes (use GetFileRef
    // when other threads may register packs).
    const oxPackedFileRef* FindFile(const oxString& path);
    bool GetFileRef(const oxString& path, oxPackedFileRef& out);
    bool HasFile(const oxString& path) override;
    u32 GetFileSize(const oxString& path) override;
    // Packed files carry no date: the empty date.
    bool GetFileDate(const oxString& path, oxDate& out);
    bool ExtractFile(const oxString& path, oxStreamBin* stream, bool binary);
    bool ExtractFile(const oxString& path, oxStreamBin& out) override;
    void ListFiles(oxStringList& list, const oxString& folder, const oxString& pattern, bool recursive,
                   bool foldersOnly) override;
    // Logs the entries that own no bytes at all.
    void CheckFiles();

    // File title of a pack; for a *.patch the part before its last "_" (name_3.patch gives name).
    static void GetPatchBaseName(oxString& out, const oxString& packPath);

    u32 GetPackCount();
    u32 GetFileCount();

private:
    typedef std::unordered_map<oxString, std::shared_ptr<oxFilePack>, oxPackKeyHash> PackMap;
    typedef std::unordered_map<oxString, oxPackedFileRef, oxPackKeyHash> FileMap;

    void RemoveKeyNoLock(const oxString& key);

    u32 m_uMode;
    PackMap m_Packs;
    FileMap m_Files;
    oxCriticalSection m_Lock;

    static oxFileSystem* ms_pInstance;
};
