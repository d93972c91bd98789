/*
 * Hands out shared parsed documents by normalized path, so two spellings of one path meet in one
 * map entry. GetXML runs the whole way under the bank's lock: normalize, look in the document map,
 * compare the file's stamp with a remembered failure, parse, store. The parser calls back into
 * IncludeCallback, which asks GetXML for the included file and merges it into the includer. The
 * constructor installs the node pools that parsing draws on, and the destructor drops the
 * documents before it takes those pools away.
 */
#include "cbXMLBank.h"

#include <cctype>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "oxCriticalSection.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxXML.h"

namespace
{
enum
{
    E_BANK_ALLOCATOR = 1, // "_APPLI"
};

// Given both to the allocation in GetXML and to the deleter, so a document is released under the
// source it was allocated with.
const char* const s_DocumentSource = "Core/oxXML";
const s32 s_DocumentLine = 294;

struct DocumentDeleter
{
    void operator()(oxXML* document) const { oxDeleteObject(document, s_DocumentSource, s_DocumentLine); }
};
} // namespace

cbXMLBank* cbXMLBank::s_pInstance = nullptr;

cbXMLBank::cbXMLBank() : m_pLock(OX_NEW(E_BANK_ALLOCATOR) oxCriticalSection()), m_pPools{}
{
    static const struct
    {
        oxEXMLNodeKind kind;
        s32 perBlock;
    } s_Pools[] = {
        {oxEXMLNodeKind_ELEMENT, E_ELEMENTS_PER_BLOCK},
        {oxEXMLNodeKind_ATTRIBUTE, E_ATTRIBUTES_PER_BLOCK},
        {oxEXMLNodeKind_VECTOR, E_VECTORS_PER_BLOCK},
        {oxEXMLNodeKind_HISTORY, E_HISTORIES_PER_BLOCK},
    };
    for (const auto& p : s_Pools)
    {
        m_pPools[p.kind] = oxXMLNodePool::Create(p.kind, p.perBlock);
        if (m_pPools[p.kind])
            m_pPools[p.kind]->Install();
    }
}

cbXMLBank::~cbXMLBank()
{
    // Clearing first lets documents held by nobody else go while the pools are still installed. A
    // pool is uninstalled just when it is still the one installed, so another pool put in its
    // place is left alone. The lock goes last because Clear takes it.
    Clear();
    for (u32 kind = 0; kind < oxEXMLNodeKind_COUNT; ++kind)
        if (oxXMLNodePool::GetInstalled((oxEXMLNodeKind)kind) == m_pPools[kind])
            oxXMLNodePool::Uninstall((oxEXMLNodeKind)kind);
    // A pool whose nodes are still held by a document outliving the bank stays until they go.
    for (s32 kind = oxEXMLNodeKind_COUNT - 1; kind >= 0; --kind)
        if (m_pPools[kind])
            m_pPools[kind]->Retire();
    OX_DELETE(m_pLock);
}

cbXMLBank* cbXMLBank::s_CreateInstance()
{
    if (!s_pInstance)
        s_pInstance = OX_NEW(E_BANK_ALLOCATOR) cbXMLBank();
    return s_pInstance;
}

void cbXMLBank::s_DestroyInstance()
{
    cbXMLBank* bank = s_pInstance;
    // Nulled before the delete, so s_HasInstance already answers false while the destructor runs.
    s_pInstance = nullptr;
    OX_DELETE(bank);
}

cbXMLBank* cbXMLBank::s_GetInstance()
{
    static bool s_bSite = true;
    if (!s_pInstance)
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "s_pInstance != 0", "NULL pointer!");
    return s_pInstance;
}

bool cbXMLBank::Create()
{
    if (s_pInstance)
        return false;
    s_CreateInstance();
    return true;
}

void cbXMLBank::Destroy() { s_DestroyInstance(); }

bool cbXMLBank::NormalizePath(const char* path, oxString& key)
{
    std::string text = path ? path : "";
    if (text.size() > (size_t)E_MAX_PATH_LENGTH)
        text.resize(E_MAX_PATH_LENGTH);
    for (char& c : text)
        c = c == '/' ? '\\' : (char)tolower((unsigned char)c);
    // Paths with a drive letter, and those of two characters or fewer, keep their dots as written.
    if (text.size() > 2 && text[1] != ':')
    {
        // Fold "." and ".." parts; a ".." above the start is refused rather than dropped.
        const size_t first = text.find_first_not_of('\\');
        if (first != std::string::npos &&
            !oxIsConfinedPath(std::string_view(text).substr(first), E_MAX_PATH_LENGTH, oxEConfine_FOLD_PARENT))
        {
            OX_ERROR("CORE", "cbXMLBank: path \"%s\" climbs out of its base folder", path);
            key.Clear();
            return false;
        }
        const bool trailing = text.back() == '\\';
        std::string folded = oxFoldPath(text);
        for (char& c : folded)
            if (c == '/')
                c = '\\';
        if (trailing && !folded.empty() && folded != "\\")
            folded.push_back('\\');
        text.swap(folded);
    }
    key = text.c_str();
    return true;
}

oxXMLPtr cbXMLBank::GetXML(const char* path, bool keep, oxEPathType pathType)
{
    // The lock must be one a thread can enter again: an include met while parsing comes back here
    // through IncludeCallback with the lock still held.
    oxCriticalSectionScope lock(*m_pLock);
    oxString key;
    if (!NormalizePath(path, key) || key.IsEmpty())
        return oxXMLPtr();
    auto it = m_Documents.find(key);
    if (it != m_Documents.end())
        return it->second;
    // A file that failed is not read again while it stays the same: a caller asking each frame
    // (a spawner retrying) would parse it and report its faults every time.
    const FileStamp stamp = StampOf(key, pathType);
    // The stamp was taken before parsing, so a file rewritten during a failing load no longer
    // matches it and is read again on the next request.
    if (const auto failed = m_Failed.find(key); failed != m_Failed.end())
    {
        if (failed->second == stamp)
            return oxXMLPtr();
        m_Failed.erase(failed);
    }

    oxXML* raw = new (oxMemTag{0, s_DocumentSource, s_DocumentLine}) oxXML();
    if (!raw)
        return oxXMLPtr();
    oxXMLPtr document(raw, DocumentDeleter());
    if (!document->LoadFromFile(key.c_str(), &cbXMLBank::IncludeCallback, this, pathType))
    {
        // A missing file is not remembered, so it is looked for again on the next call.
        if (stamp.m_bThere)
            m_Failed[key] = stamp;
        return oxXMLPtr();
    }
    if (keep)
        m_Documents[key] = document; // a nested load of the same file may have stored one meanwhile
    return document;
}

cbXMLBank::FileStamp cbXMLBank::StampOf(const oxString& key, oxEPathType pathType)
{
    FileStamp stamp;
    std::string disk;
    struct stat info;
    if (oxFileFunc::GetDiskPath(key, pathType, disk) && stat(disk.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    {
        stamp.m_bThere = true;
        stamp.m_iSize = (s64)info.st_size;
        // Seconds become nanoseconds: 2 s and 5 ns give 2000000005, so two writes within one
        // second can still differ.
        stamp.m_iModified = (s64)info.st_mtim.tv_sec * 1000000000 + (s64)info.st_mtim.tv_nsec;
    }
    else if (oxFileFunc::IsPacked(key))
    {
        // A packed file does not change while the game runs.
        stamp.m_bThere = true;
        stamp.m_iSize = (s64)oxFileFunc::GetFileSize(key, pathType);
    }
    return stamp;
}

bool cbXMLBank::IsRememberedAsFailed(const char* path)
{
    oxCriticalSectionScope lock(*m_pLock);
    oxString key;
    return NormalizePath(path, key) && m_Failed.find(key) != m_Failed.end();
}

bool cbXMLBank::IsLoaded(const char* path)
{
    oxCriticalSectionScope lock(*m_pLock);
    oxString key;
    return NormalizePath(path, key) && m_Documents.find(key) != m_Documents.end();
}

bool cbXMLBank::Remove(const char* path)
{
    oxXMLPtr released; // destroyed after the lock is left
    oxCriticalSectionScope lock(*m_pLock);
    oxString key;
    if (!NormalizePath(path, key))
        return false;
    m_Failed.erase(key);
    auto it = m_Documents.find(key);
    if (it == m_Documents.end())
        return false;
    released = it->second;
    m_Documents.erase(it);
    return true;
}

void cbXMLBank::Clear()
{
    oxCriticalSectionScope lock(*m_pLock);
    m_Documents.clear();
    m_Failed.clear();
}

u32 cbXMLBank::GetCount()
{
    oxCriticalSectionScope lock(*m_pLock);
    return (u32)m_Documents.size();
}

bool cbXMLBank::IncludeCallback(oxXML* document, oxString& outText, const oxString& fullPath, const oxString&,
                                u32 level, void* userData)
{
    cbXMLBank* bank = static_cast<cbXMLBank*>(userData);
    if (!bank || !document)
        return false;
    // Kept in the bank, so a second includer of the same file merges the parsed document instead
    // of reading it again.
    oxXMLPtr included = bank->GetXML(fullPath.c_str(), true, 0);
    if (!included)
        return false;
    document->MergeDocument(*included, level);
    // What went wrong in the included file went wrong in the includer too (as when read directly).
    if (included->GetErrorFlag() && !document->GetErrorFlag())
        document->SetError(included->GetLastError().c_str());
    // The content has arrived through the merge, so no text is handed back.
    outText.Clear();
    return true;
}
