#pragma once
// Process-wide cache of parsed XML documents, keyed by the canonical form of their
// path (lower case, "\" separators, "." and ".." folded), so every spelling of a
// path gives the same document. Files named by Inherits and include elements are
// loaded through the bank as documents of their own (and kept) and merged into the
// document being read.
//
// While the bank exists, the XML module takes its elements, attributes, vectors and
// history queues from the bank's four pools.
#include <map>
#include <memory>

#include "oxPath.h"
#include "oxString.h"

class oxCriticalSection;
class oxXML;
class oxXMLNodePool;

typedef std::shared_ptr<oxXML> oxXMLPtr;

class cbXMLBank
{
public:
    enum
    {
        E_ELEMENTS_PER_BLOCK = 5000,
        E_ATTRIBUTES_PER_BLOCK = 10000,
        E_VECTORS_PER_BLOCK = 1000,
        E_HISTORIES_PER_BLOCK = 500,
        E_MAX_PATH_LENGTH = 32766,
    };

    cbXMLBank();
    virtual ~cbXMLBank();
    cbXMLBank(const cbXMLBank&) = delete;
    cbXMLBank& operator=(const cbXMLBank&) = delete;

    // The single bank of the process.
    static cbXMLBank* s_CreateInstance(); // the existing bank when there is one
    static void s_DestroyInstance();
    static cbXMLBank* s_GetInstance(); // asserts when there is none
    static bool s_HasInstance() { return s_pInstance != nullptr; }
    // Create: false when the bank already exists. Destroy: nothing when there is none.
    static bool Create();
    static void Destroy();

    // The document of path: cached, or read (and kept when keep is true). Empty when
    // the file cannot be read or parsed; a file there that could not be read or parsed is
    // remembered as failed, and asked for again it answers empty at once, without reading
    // (or reporting) it again, until its size or modification time changes.
    oxXMLPtr GetXML(const char* path, bool keep = true, oxEPathType pathType = 0);
    // Whether the bank remembers the file as one that failed to read or parse.
    bool IsRememberedAsFailed(const char* path);
    bool IsLoaded(const char* path);
    // Drops the bank's reference (and a remembered failure); holders keep their document.
    bool Remove(const char* path);
    void Clear();
    u32 GetCount();

    // Key of a path; false (logged) when ".." climbs above the path's start.
    static bool NormalizePath(const char* path, oxString& key);

    // The reader's include callback (user data: the bank).
    static bool IncludeCallback(oxXML* document, oxString& outText, const oxString& fullPath,
                                const oxString& nameAsWritten, u32 level, void* userData);

    const oxXMLNodePool* GetPool(u32 kind) const { return kind < 4 ? m_pPools[kind] : nullptr; }

private:
    struct LessNoCase
    {
        bool operator()(const oxString& a, const oxString& b) const { return a.LessNoCase(b); }
    };

    // What tells a file's versions apart: whether it is there, its size and modification time.
    struct FileStamp
    {
        bool m_bThere = false;
        s64 m_iSize = 0;
        s64 m_iModified = 0; // nanoseconds
        bool operator==(const FileStamp& other) const
        {
            return m_bThere == other.m_bThere && m_iSize == other.m_iSize && m_iModified == other.m_iModified;
        }
    };
    static FileStamp StampOf(const oxString& key, oxEPathType pathType);

    oxCriticalSection* m_pLock;
    std::map<oxString, oxXMLPtr, LessNoCase> m_Documents;
    std::map<oxString, FileStamp, LessNoCase> m_Failed;
    oxXMLNodePool* m_pPools[4];

    static cbXMLBank* s_pInstance;
};
