#pragma once
// Pack files: many game files in one archive.
//
// Layout (little-endian): a 48-byte header ("OXPK", format version 3, game
// version, SHA-1 of every byte after the header, file-table offset, entry count,
// two spare words), the stored bytes of every entry one after the other, and at
// the end the file table, enciphered as one block (oxCrypto, key from the pack
// pass phrase). Each table entry carries its sizes, offset, the SHA-1 of its
// content, a flag (deleted) and a method (stored or one zlib stream), then its
// key as a counted, zero-terminated string.
//
// A pack comes from outside: every count, size and offset of the header and the
// table is checked against the file before it is used, and entry contents are
// checked against their SHA-1 when they are extracted.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "oxCriticalSection.h"
#include "oxPath.h"
#include "oxSHA1.h"
#include "oxString.h"

class oxCrypto;
class oxFile;
class oxFileMap;
class oxStreamBin;
class oxStreamIO;

struct oxFilePackHeader
{
    enum : u32
    {
        E_SIZE = 48,
        E_FORMAT_VERSION = 3,
        E_EMPTY_FIELD = 0xFFFFFFFFu,
    };

    u8 m_Signature[4];
    u32 m_uFormatVersion;
    u32 m_uGameVersion;
    u8 m_Hash[E_OX_SHA1_SIZE];
    u32 m_uFatOffset;
    u32 m_nEntries;
    u32 m_NotUsed1;
    u32 m_NotUsed2;

    oxFilePackHeader() { SetEmpty(); }
    // Signature, version 3, no table yet.
    void SetEmpty();
    // Every byte 0 (a pack that was never read).
    void Clear();
    bool HasSignature() const;
    // Signature and a format version this code reads (0 to 3).
    bool IsValid() const;
    void Store(u8 out[E_SIZE]) const;
    void Load(const u8 in[E_SIZE]);
};

struct oxFileInfoBlock
{
    u32 m_CompressedSize = 0;
    u32 m_UncompressedSize = 0;
    u32 m_OffsetInPak = 0;
    u8 m_Hash[E_OX_SHA1_SIZE] = {};
    u8 m_Flag = 0;
    u8 m_CompressionMethod = 0;
    u16 m_NotUsed = 0;
};

class oxFileInfo
{
public:
    enum : u8
    {
        E_FLAG_NONE = 0,
        E_FLAG_DELETED = 1,
    };
    enum : u8
    {
        E_COMPRESSION_NONE = 0,
        E_COMPRESSION_ZIP = 1,
    };
    enum : u32
    {
        E_INFO_SIZE = 36,    // versions 2 and 3
        E_INFO_SIZE_V1 = 16, // versions 0 and 1: no hash
    };

    oxFileInfoBlock m_Info;
    oxString m_strFilename;

    bool IsDeleted() const { return m_Info.m_Flag == E_FLAG_DELETED; }
};

// Hash of the lower-case keys of the pack tables and of the file-system index.
struct oxPackKeyHash
{
    size_t operator()(const oxString& key) const;
};

class oxFilePack
{
public:
    typedef std::unordered_map<oxString, oxFileInfo, oxPackKeyHash> FileTable;

    enum : u32
    {
        E_BLOCK_SIZE = 256 * 1024,    // copy and compression step
        E_MAX_FAT_SIZE = 0x40000000u, // 1 GiB: larger tables are refused
    };

    oxFilePack();
    virtual ~oxFilePack();
    oxFilePack(const oxFilePack&) = delete;
    oxFilePack& operator=(const oxFilePack&) = delete;

    // "w..." creates a pack, "r..." reads one. useFileMap maps the pack file so that
    // stored entries can be read in place.
    bool Open(const oxString& name, const oxString& mode, bool useFileMap = false, oxEPathType pathType = 0);
    // Writes the table and the header of a pack being created (a pack without entries
    // is refused and leaves no file); digestOut receives the SHA-1 of the whole file.
    bool Close(oxString* digestOut = nullptr);

    void SetRootDirectory(const oxString& folder, oxEPathType pathType);
    const oxString& GetRootDirectory() const { return m_strRootDirectory; }
    oxEPathType GetPathType() const { return m_uPathType; }
    const oxString& GetName() const { return m_strName; }

    // Key of a file name: relative to the root folder, folded, lower case, '/'.
    oxString GetKey(const oxString& fileName, oxEPathType* keyPathType = nullptr) const;

    // Appends size bytes of source (at its start) as one entry: stored when store, else deflated.
    bool AddFile(const oxString& fileName, oxStreamIO* source, u32 size, bool store);
    // Records a deleted entry for the key of fileName.
    bool DeleteFile(const oxString& fileName);

    // The entry's content at the start of stream (sized to it when smaller). Text mode
    // drops carriage returns and pads the end with line feeds. The content is checked
    // against the entry's SHA-1.
    bool ExtractFile(const oxString& key, oxStreamBin& stream, bool binary = true);
    std::shared_ptr<oxStreamBin> ExtractFile(const oxString& key);

    bool Contains(const oxString& key);
    bool GetFileInfo(const oxString& key, oxFileInfo& out);
    bool HasSignature();
    bool IsOpen();
    bool IsReadable();
    bool IsWritable();
    bool Flush();
    bool IsInsidePak();
    // The SHA-1 of bytes 48 to the end equals the header's; the pack must be readable.
    bool CheckValidity();
    // 40-digit SHA-1 of the whole file.
    bool ComputeSHA1(oxString& out);

    bool SerializeHeader();
    bool SerializeFat();

    // Header and table; hold GetLock() while walking the table.
    const oxFilePackHeader& GetHeader() const { return m_Header; }
    void SetGameVersion(u32 version);
    const FileTable& GetFileTable() const { return m_FileTable; }
    oxCriticalSection& GetLock() { return m_Lock; }

    // Lets the pack file come from disk while the file system serves type-0 files from packs.
    void SetDiskFlag(bool flag) { m_bDiskFlag = flag; }
    bool GetDiskFlag() const { return m_bDiskFlag; }
    const std::shared_ptr<oxFileMap>& GetFileMap() const { return m_pFileMap; }

    // Verifies bytes against an entry's SHA-1 (once per entry: later calls answer at once).
    // Entries without a digest (old formats, streamed entries) pass.
    bool VerifyEntry(const oxFileInfo& info, const void* content, u32 size);

    // The pack pass phrase, a core setting ("quintbeam" by default, which existing
    // packs were written with). Changing it re-keys the shared pack cipher.
    static void SetPassPhrase(const char* passPhrase);
    static oxString GetPassPhrase();
    static oxCrypto& GetCrypto();

    // Reads and checks a file table from its plain bytes (exposed for tests).
    static bool ParseFat(const u8* data, u32 size, u32 version, u32 nEntries, u32 fatOffset, FileTable& out,
                         const char* packName);

protected:
    bool OpenFile(const oxString& mode);
    void ReleaseFile(bool discard);
    bool ComputeDigest(u8 digest[E_OX_SHA1_SIZE]);
    bool ReadStoredBytes(const oxFileInfo& info, u8* out);
    u8* GetScratch(u32 size);
    void ReleaseScratch();
    bool WriteBlock(const void* data, u32 size, const oxString& key, u32& written);

    oxString m_strRootDirectory;
    oxEPathType m_uPathType;
    oxString m_strName;
    std::shared_ptr<oxFile> m_pFile;
    bool m_bDiskFlag;
    oxFilePackHeader m_Header;
    FileTable m_FileTable;
    oxCriticalSection m_Lock;
    std::shared_ptr<oxFileMap> m_pFileMap;
    bool m_bCreated;                            // opened with "w": the table is written on Close
    std::unordered_set<std::string> m_Verified; // entries (offset, size, digest) whose content matched
    u8* m_pScratch;                             // stored bytes of the entry being inflated
    u32 m_uScratchSize;
};

// zlib compress / uncompress of whole buffers.
bool CompressBuffer(void* dest, u32& destLen, const void* src, u32 srcLen);
bool UncompressBuffer(void* dest, const void* src, u32 expectedLen, u32 srcLen);

// One key of the file system's index: the pack that holds it and its entry.
class oxPackedFileRef
{
public:
    std::shared_ptr<oxFilePack> m_pPack;
    oxFileInfo m_FileInfo;

    // The whole content into stream (sized to it), rewound.
    bool Load(oxStreamBin& stream, bool binary);
};
