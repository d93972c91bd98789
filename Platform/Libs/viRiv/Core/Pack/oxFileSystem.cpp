/*
 * Keeps an index from file key to the pack and entry that serve it, for lookups, listings and
 * extraction. AddPack walks a pack's table: a live entry replaces what the index held for its key
 * and a deleted one removes it, so the order of registration decides which pack wins. The instance
 * registers itself with oxFileFunc as the source of packed files. m_Lock guards the index and the
 * pack list, and a pack's own lock is taken inside it. In disk-only mode packs are refused and
 * path lookups find nothing.
 */
#include "oxFileSystem.h"

#include <string>

#include "oxDate.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "oxStringMap.h"

oxFileSystem* oxFileSystem::ms_pInstance = nullptr;

namespace
{
// The instance made on demand by pack registration.
oxFileSystem* s_pOwned = nullptr;
bool s_bKeeperRegistered = false;

// Destroys that instance with the other global objects at core shutdown.
class oxFileSystemKeeper : public oxGlobalObject
{
public:
    ~oxFileSystemKeeper() override { oxFileSystem::DestroyOwnedInstance(); }
};

oxString CleanCopy(const oxString& path)
{
    oxString out;
    oxFileFunc::CleanPathCopy(out, path);
    return out;
}

// Folds ASCII letters only; other bytes pass unchanged, and null gives an empty string.
std::string BackslashLower(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
    {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return out;
}
} // namespace

oxFileSystem::oxFileSystem(u32 mode) : m_uMode(mode)
{
    OX_ASSERT(!ms_pInstance, "CORE", "oxFileSystem: an instance exists already");
    ms_pInstance = this;
    oxFileFunc::SetPackedFiles(this);
}

oxFileSystem::~oxFileSystem()
{
    // Lookups through oxFileFunc are detached before the index is emptied, and only if they still
    // point to this instance.
    if (ms_pInstance == this)
    {
        ms_pInstance = nullptr;
        if (oxFileFunc::GetPackedFiles() == this)
            oxFileFunc::SetPackedFiles(nullptr);
    }
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    m_Files.clear();
    m_Packs.clear();
}

oxFileSystem* oxFileSystem::GetInstance()
{
    OX_ASSERT(ms_pInstance, "CORE", "no oxFileSystem instance created");
    return ms_pInstance;
}

// An existing instance is returned whatever its mode, so mode counts only when one is created
// here.
oxFileSystem* oxFileSystem::CreateOwnedInstance(u32 mode)
{
    if (ms_pInstance)
        return ms_pInstance;
    if (!s_bKeeperRegistered)
    {
        // The flag is not reset when the instance goes, so an instance made later on demand adds
        // no second keeper.
        s_bKeeperRegistered = true;
        oxGlobals::Register(OX_NEW(0) oxFileSystemKeeper());
    }
    s_pOwned = OX_NEW(0) oxFileSystem(mode);
    return s_pOwned;
}

void oxFileSystem::DestroyOwnedInstance()
{
    // The pointer is cleared first, which makes a second call do nothing. An instance constructed
    // directly is not in s_pOwned and is left to its creator.
    oxFileSystem* p = s_pOwned;
    s_pOwned = nullptr;
    if (p)
        OX_DELETE(p);
}

// ---------------------------------------------------------------------------
bool oxFileSystem::AddPack(const oxString& packPath, const oxEPathType& type, const oxString& rootFolder,
                           bool useFileMap)
{
    if (m_uMode == oxEFileSystemMode_DISKONLY)
        return false;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    const oxString cleanPath = CleanCopy(packPath);
    const oxString cleanRoot = CleanCopy(rootFolder);

    oxFilePack* raw = OX_NEW(0) oxFilePack();
    // The object comes from OX_NEW, so the last reference must release it with OX_DELETE instead
    // of the default delete.
    std::shared_ptr<oxFilePack> pack(raw, [](oxFilePack* p) { OX_DELETE(p); });
    pack->SetRootDirectory(cleanRoot, type);
    // Set only around Open, so that the archive itself is taken from disk and not looked up in the
    // packs.
    pack->SetDiskFlag(true);
    if (!pack->Open(packPath, oxString("rb"), useFileMap, type))
    {
        OX_ERROR("CORE", "failed to open pack archive <%s>", cleanPath.c_str());
        return false;
    }
    pack->SetDiskFlag(false);

    // An update comes from outside the install: it is used only when it is whole.
    if (oxFileFunc::GetExtension(packPath).EqualsNoCase("patch") && !pack->CheckValidity())
    {
        OX_ERROR("CORE", "failed to open pack archive <%s>: its content does not match its digest", cleanPath.c_str());
        pack->Close(nullptr);
        return false;
    }

    {
        // The index lock is already held. RemovePack nests the two in the same order, which avoids
        // a deadlock between them.
        OX_CRITICAL_SECTION_SCOPE(pack->GetLock());
        for (const auto& it : pack->GetFileTable())
        {
            const oxFileInfo& info = it.second;
            oxEPathType keyType = 0;
            const oxString key = pack->GetKey(info.m_strFilename, &keyType);
            if (key.IsEmpty())
                continue;
            if (info.IsDeleted())
            {
                // A deletion hides the file that an earlier pack supplied under this key.
                RemoveKeyNoLock(key);
                continue;
            }
            // The disk is asked once, at registration: a file found there gets no index entry from
            // this pack, and lookups do not ask again.
            if (m_uMode == oxEFileSystemMode_DISKFIRST && oxFileFunc::ExistsOnDisk(key, keyType))
                continue;
            // A key already present is redirected to this pack, which is how a later pack
            // overrides an earlier one.
            oxPackedFileRef& ref = m_Files[key];
            ref.m_pPack = pack;
            ref.m_FileInfo = info;
        }
    }

    // A failed close is only logged, and the pack is registered all the same.
    if (!pack->Close(nullptr))
        OX_ERROR("CORE", "failed to close pack handle for <%s>", cleanPath.c_str());
    m_Packs[cleanPath] = pack;
    return true;
}

bool oxFileSystem::RemovePack(const oxString& packPath, const oxString& rootFolder)
{
    if (m_uMode == oxEFileSystemMode_DISKONLY)
        return false;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // m_Packs is keyed by the cleaned path, so the argument needs the same cleaning as in AddPack.
    auto it = m_Packs.find(CleanCopy(packPath));
    if (it == m_Packs.end())
        return false;
    std::shared_ptr<oxFilePack> pack = it->second;
    {
        OX_CRITICAL_SECTION_SCOPE(pack->GetLock());
        // Keys are rebuilt with GetKey as AddPack built them, since the name in the table need not
        // equal the index key.
        for (const auto& entry : pack->GetFileTable())
            RemoveKeyNoLock(pack->GetKey(entry.second.m_strFilename));
    }
    // References copied out by GetFileRef share ownership, so the pack object lives on until the
    // last of them is gone.
    m_Packs.erase(it);
    return true;
}

// The root folder must match too: a pack registered under another root counts as not registered.
bool oxFileSystem::IsPackRegistered(const oxString& packPath, const oxString& rootFolder)
{
    if (m_uMode == oxEFileSystemMode_DISKONLY)
        return false;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    const oxString cleanPath = CleanCopy(packPath);
    auto it = m_Packs.find(cleanPath);
    if (it == m_Packs.end())
        return false;
    return CleanCopy(it->second->GetName()).EqualsNoCase(cleanPath) &&
           CleanCopy(it->second->GetRootDirectory()).EqualsNoCase(CleanCopy(rootFolder));
}

// The caller must hold m_Lock. Erasing a key that is absent does nothing.
void oxFileSystem::RemoveKeyNoLock(const oxString& key) { m_Files.erase(key); }

void oxFileSystem::RemoveFile(const oxString& path)
{
    oxString key = CleanCopy(path);
    oxFileFunc::NormalizePath(key);
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    RemoveKeyNoLock(key);
}

// ---------------------------------------------------------------------------
const oxPackedFileRef* oxFileSystem::FindFile(const oxString& path)
{
    if (path.IsEmpty() || m_uMode == oxEFileSystemMode_DISKONLY)
        return nullptr;
    const oxString key = oxFileFunc::MakeKeyPath(path);
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    auto it = m_Files.find(key);
    // The pointer leads into the index and the lock ends with this call. To read through it, hold
    // m_Lock around the call as GetFileSize does, or copy the entry with GetFileRef.
    return it == m_Files.end() ? nullptr : &it->second;
}

bool oxFileSystem::GetFileRef(const oxString& path, oxPackedFileRef& out)
{
    if (path.IsEmpty() || m_uMode == oxEFileSystemMode_DISKONLY)
        return false;
    const oxString key = oxFileFunc::MakeKeyPath(path);
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    auto it = m_Files.find(key);
    if (it == m_Files.end())
        return false;
    // Copying under the lock also takes a share of the pack, so the result stays usable if the
    // index changes afterwards.
    out = it->second;
    return true;
}

bool oxFileSystem::HasFile(const oxString& path) { return FindFile(path) != nullptr; }

u32 oxFileSystem::GetFileSize(const oxString& path)
{
    // Held across FindFile, which locks again on the same thread, so the critical section has to
    // be re-entrant. Without it the entry could vanish before its size is read.
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    const oxPackedFileRef* ref = FindFile(path);
    return ref ? ref->m_FileInfo.m_Info.m_UncompressedSize : 0;
}

bool oxFileSystem::GetFileDate(const oxString& path, oxDate& out)
{
    if (!HasFile(path))
        return false;
    // Table entries carry no date, so a packed file reports success with a cleared one.
    out.Clear();
    return true;
}

bool oxFileSystem::ExtractFile(const oxString& path, oxStreamBin* stream, bool binary)
{
    if (!stream)
        return false;
    oxPackedFileRef ref;
    if (!GetFileRef(path, ref))
        return false;
    // The pack's own lock serialises its reads; the index lock is not needed meanwhile.
    return ref.Load(*stream, binary);
}

bool oxFileSystem::ExtractFile(const oxString& path, oxStreamBin& out) { return ExtractFile(path, &out, true); }

void oxFileSystem::ListFiles(oxStringList& list, const oxString& folder, const oxString& pattern, bool recursive,
                             bool foldersOnly)
{
    if (m_uMode == oxEFileSystemMode_DISKONLY)
        return;
    oxString cleanFolder = CleanCopy(folder);
    std::string base = BackslashLower(cleanFolder.c_str());
    // The current folder means the root of the index, whose keys have no such prefix.
    if (base == "." || base == ".\\")
        base.clear();
    // The closing separator keeps a sibling out: without it, folder "maps" would also match
    // "mapsold\a.txt".
    if (!base.empty() && base.back() != '\\')
        base += '\\';

    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    for (const auto& it : m_Files)
    {
        const std::string key = BackslashLower(it.first.c_str());
        if (key.compare(0, base.size(), base) != 0)
            continue;
        const std::string rel = key.substr(base.size());
        // For base "data\" and key "data\maps\a.txt", rel is "maps\a.txt" and nameExt "a.txt". The
        // pattern sees only nameExt, and a non-recursive listing skips the key because rel has a
        // separator.
        const size_t slash = rel.rfind('\\');
        const std::string nameExt = slash == std::string::npos ? rel : rel.substr(slash + 1);
        if (slash != std::string::npos && !recursive)
            continue;
        if (!oxFileFunc::MatchSpec(oxString(nameExt.c_str()), pattern))
            continue;
        const std::string listed = recursive ? key : base + nameExt;
        if (foldersOnly && !oxFileFunc::IsDirectory(oxString(listed.c_str()), 0))
            continue;
        list.push_back(oxString(listed.c_str()));
    }
}

void oxFileSystem::CheckFiles()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    for (const auto& it : m_Files)
    {
        const oxFileInfoBlock& info = it.second.m_FileInfo.m_Info;
        // Entry bytes start after the 48-byte header, so offset 0 with both sizes 0 marks a record
        // that was never filled in. An empty file at a real offset is not reported.
        if (info.m_CompressedSize == 0 && info.m_UncompressedSize == 0 && info.m_OffsetInPak == 0)
            OX_ERROR("PAK", "Pak %s Bad file %s", it.second.m_pPack ? it.second.m_pPack->GetName().c_str() : "",
                     it.first.c_str());
    }
}

void oxFileSystem::GetPatchBaseName(oxString& out, const oxString& packPath)
{
    out = oxFileFunc::GetFileTitle(packPath);
    if (!oxFileFunc::GetExtension(packPath).EqualsNoCase("patch"))
        return;
    const std::string title(out.c_str());
    // The last underscore decides: the title "base_1_2" gives "base_1". Without one, the error is
    // logged and out keeps the whole title.
    const size_t cut = title.rfind('_');
    if (cut == std::string::npos)
    {
        OX_ERROR("CORE", "Trying to open a .patch file with a wrong name: <%s>", packPath.c_str());
        return;
    }
    out = oxString(title.substr(0, cut).c_str());
}

u32 oxFileSystem::GetPackCount()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return (u32)m_Packs.size();
}

u32 oxFileSystem::GetFileCount()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return (u32)m_Files.size();
}
