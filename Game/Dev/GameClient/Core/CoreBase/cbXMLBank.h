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
    // the file cannot be read or parsed.
    oxXMLPtr GetXML(const char* path, bool keep = true, oxEPathType pathType = 0);
    bool IsLoaded(const char* path);
    // Drops the bank's reference; holders keep their document.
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

    oxCriticalSection* m_pLock;
    std::map<oxString, oxXMLPtr, LessNoCase> m_Documents;
    oxXMLNodePool* m_pPools[4];

    static cbXMLBank* s_pInstance;
};
