#pragma once
// The pack API of the packing tools and scripts, and the registration of the
// content packs (*.pak) and their updates (*.patch).
#include <vector>

#include "oxSHA1.h"
#include "oxString.h"

class oxFilePack;

// Copy of a pack header.
struct oxPackHeaderStd
{
    u8 m_Signature[4] = {};
    u32 m_uFormatVersion = 0;
    u32 m_uGameVersion = 0;
    u8 m_Hash[E_OX_SHA1_SIZE] = {};
    u32 m_uFatOffset = 0;
    u32 m_nEntries = 0;
    u32 m_NotUsed1 = 0;
    u32 m_NotUsed2 = 0;
};

// Copy of one file-table entry.
struct oxFileInfoStd
{
    enum : u8
    {
        E_FLAG_NONE = 0,
        E_FLAG_DELETED = 1,
        E_COMPRESSION_NONE = 0,
        E_COMPRESSION_ZIP = 1,
    };

    u32 m_CompressedSize = 0;
    u32 m_UncompressedSize = 0;
    u32 m_OffsetInPak = 0;
    u8 m_Hash[E_OX_SHA1_SIZE] = {};
    u8 m_Flag = 0;
    u8 m_CompressionMethod = 0;
    u16 m_NotUsed = 0;
    oxString m_strFilename;

    // By name, byte-wise.
    bool operator<(const oxFileInfoStd& other) const;
};

class oxPack
{
public:
    oxPack();
    virtual ~oxPack();
    oxPack(const oxPack&) = delete;
    oxPack& operator=(const oxPack&) = delete;

    bool Open(const oxString& path, const oxString& mode);
    bool Close();
    // Reads the file (path type 0) and adds it under its own key, deflated when compress.
    bool AddFile(const oxString& path, bool compress = false);
    bool RemoveFile(const oxString& path);
    void SetRootDirectory(const oxString& folder, u32 pathType);
    void SetGameVersion(u32 version);
    bool CheckValidity();
    oxPackHeaderStd GetHeader();
    // Every entry (deleted ones included), sorted by name.
    std::vector<oxFileInfoStd> GetFileInfoList();

    oxFilePack* GetFilePack() const { return m_pPack; }

private:
    void DestroyPack();

    oxFilePack* m_pPack;
};

namespace oxPackApi
{
// A new pack opened with mode, or null. Free it with OX_DELETE.
oxPack* Open(const oxString& path, const oxString& mode);
// 40-digit SHA-1 of a file read through oxFile; "0" when it cannot be opened or is empty.
oxString GetSHA1(const oxString& path);
oxString SHA1toStr(const u8 digest[E_OX_SHA1_SIZE]);
// Registers every "<prefix>*.pak", then every "<prefix>*.patch", under the installation
// folder and its subfolders, making the file system (disk first) when there is none.
// accept, when given, is asked first for each pack; a refused pack is skipped and
// counts as a failed registration.
bool RegisterPack(const oxString& prefix, bool (*accept)(const oxString& path) = nullptr);
} // namespace oxPackApi

inline bool RegisterPack(const oxString& prefix) { return oxPackApi::RegisterPack(prefix); }
