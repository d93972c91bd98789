#pragma once
// Every loaded localisation file, a current file, and lookups across files.
#include "Loc/lcFileL.h"
#include "oxSTLAllocator.h"
#include "oxString.h"
#include "oxVector.h"

class lcDataHandlerL
{
public:
    enum : u32
    {
        E_LOC_ALLOCATOR = 33
    };

    lcDataHandlerL();
    virtual ~lcDataHandlerL();
    lcDataHandlerL(const lcDataHandlerL&) = delete;
    lcDataHandlerL& operator=(const lcDataHandlerL&) = delete;

    // Index of the loaded file of that path (folder\name.extension, without case), or -1.
    s32 FindFile(const oxString& path) const;
    // Loads the file; a path loaded before is replaced in place.
    bool LoadFile(const oxString& path, bool fromHardDisk = false);
    bool LoadFileFromHardDisk(const oxString& path) { return LoadFile(path, true); }
    // Every "*.<extension>" file of the folder, in name order.
    void LoadFolder(const oxString& folder, const oxString& extension);
    void RemoveFile(const oxString& path);
    bool SelectFile(const oxString& path);
    bool SelectFile(s32 index);
    bool LoadAndSelect(const oxString& path);
    s32 GetCurrentFileIndex() const;
    lcFileL* GetCurrentFile() const { return m_pCurrentFile; }
    u32 GetNbFiles() const { return (u32)m_vpFiles.size(); }
    lcFileL* GetFile(u32 index) const { return index < m_vpFiles.size() ? m_vpFiles[index] : nullptr; }

    // The current file first, then (with searchAllFiles) every file in load order.
    lcFieldL* FindField(const char* id, bool searchAllFiles) const;
    lcFieldL* FindField(const char16_t* id, bool searchAllFiles) const;
    lcFieldL* FindInCurrent(const char16_t* id);
    lcFieldL* GetLastFound() const { return m_pLastFound; }

    // The text of the identifier in any file (current first), or the empty text.
    const oxUniString& GetText(const char* id) const;
    const oxUniString& GetText(const char16_t* id) const;
    void GetText(const char* id, oxUniString& text) const { text = GetText(id); }
    void GetText(const char16_t* id, oxUniString& text) const { text = GetText(id); }
    const oxUniString& GetTextInFile(const oxString& path, const char* id) const;
    const oxString& GetSourceFile(const char* id) const;

    bool SetText(const oxString& path, const char* id, const oxUniString& text);
    void SaveCurrent();
    void SaveAll();
    void ResolveReferences(bool allFiles);
    // Units 32 to 255 and every unit of every loaded text, in increasing order.
    oxUniString GetCharacterSet() const;
    // Lines "id in files: a b\n" for identifiers found in several files, with
    // equal texts (ignoring case) in sameText, otherwise in differentText.
    void FindDuplicateIds(oxString& sameText, oxString& differentText) const;

private:
    typedef oxVector<lcFileL*, oxSTLAllocator<lcFileL*, E_LOC_ALLOCATOR>> FileVector;

    static oxString PathKey(const oxString& path);

    FileVector m_vpFiles;
    lcFileL* m_pCurrentFile;
    lcFieldL* m_pLastFound;
    oxUniString m_strEmpty;
    oxString m_strEmptyA;
};
