#pragma once
// One zip archive seen as a folder of files: read with an index of its entries,
// extracted into memory streams, or written entry by entry.
//
// Archives we write carry the signatures "QL" (51 4C) where the zip format has "PK",
// unless the open mode holds "pk"; both forms are read. Modes: "r" reads, "w"
// creates (replacing the file when it is closed), "wa" adds to an existing archive.
#include <memory>
#include <unordered_map>

#include "oxCriticalSection.h"
#include "oxPath.h"
#include "oxSTLAllocator.h"
#include "oxString.h"
#include "oxStringMap.h"

class oxDate;
class oxStreamBin;
class oxStreamIO;
struct oxZipReadHolder;
struct oxZipWriteHolder;

// What the index keeps of one entry: its file information as the archive states it,
// then where its central record lies, to make it current again without a search.
struct oxZipFatEntry
{
    u32 m_uVersion = 0;
    u32 m_uVersionNeeded = 0;
    u32 m_uFlag = 0;
    u32 m_uCompressionMethod = 0;
    u32 m_uDosDate = 0;
    u32 m_uCrc = 0;
    u64 m_uCompressedSize = 0;
    u64 m_uUncompressedSize = 0;
    u32 m_uSizeFilename = 0;
    u32 m_uSizeFileExtra = 0;
    u32 m_uSizeFileComment = 0;
    u32 m_uDiskNumStart = 0;
    u32 m_uInternalAttributes = 0;
    u32 m_uExternalAttributes = 0;
    // Date as stored: month 0 to 11.
    u32 m_uYear = 0;
    u32 m_uMonth = 0;
    u32 m_uDay = 0;
    u32 m_uHour = 0;
    u32 m_uMinute = 0;
    u32 m_uSecond = 0;
    // Central-directory position.
    u64 m_uPosInCentralDir = 0;
    u64 m_uFileNumber = 0;
};

// Index keys differ mostly in their last characters (numbered names), so the index hashes
// every character rather than with the engine's string hash.
struct oxZipFatHash
{
    size_t operator()(const oxString& key) const;
};
typedef std::unordered_map<oxString, oxZipFatEntry, oxZipFatHash, oxStringEqual,
                           oxSTLAllocator<std::pair<const oxString, oxZipFatEntry>>>
    oxZipFat;

class oxFileZipDir
{
public:
    oxFileZipDir();
    oxFileZipDir(const oxString& name, const oxString& mode);
    virtual ~oxFileZipDir();
    oxFileZipDir(const oxFileZipDir&) = delete;
    oxFileZipDir& operator=(const oxFileZipDir&) = delete;

    // name is relative to the working directory (or absolute). An archive still open is closed first.
    bool Open(const oxString& name, const oxString& mode);
    // False when closing either handle failed; the object is closed either way.
    bool Close();
    bool IsOpen() const;

    // Indexes every entry (lower case, '\' separators); a later entry of a name replaces an earlier one.
    void BuildFat();
    bool HasFile(const oxString& name);
    bool LocateFile(const oxString& name);

    bool ExtractCurrentFile(oxStreamBin* stream, bool binary);
    bool ExtractEntry(const oxZipFatEntry& entry, oxStreamBin* stream, bool binary);
    // The whole entry in a new memory stream; empty when absent or broken.
    std::shared_ptr<oxStreamBin> ExtractFile(const oxString& name);
    // Writes every entry under folder (path type); names that are absolute or hold ".." are
    // refused. False when anything was refused or failed.
    bool ExtractToFolder(const oxString& folder, oxEPathType type = 0);

    // Copies size bytes of source into a new entry, stored or deflated (level 8).
    bool AddFile(const oxString& name, oxStreamIO& source, u32 size, const oxDate& date, bool store);
    bool AddFile(const oxString& name, oxStreamIO& source, u32 size, bool store);

    oxString GetCurrentFileName();
    u32 GetCurrentFileSize();
    void GetCurrentFileDate(oxDate& out);
    void GetFileDate(oxDate& out, const oxString& name);

    bool GoToFirstFile();
    bool GoToNextFile();
    bool GoToFilePos(const oxZipFatEntry& entry);

    const oxString& GetName() const { return m_strName; }
    bool UsesAlternativeSignatures() const { return m_bAlternativeSignatures; }
    const oxZipFat& GetFat() const { return m_Fat; }
    // The index key of a name: lower case with '\' separators.
    static oxString MakeFatKey(const oxString& name);

private:
    bool GetCurrentInfo(oxZipFatEntry& out, oxString* name);
    void CloseNoLock(bool* ok);

    oxString m_strName;
    oxZipReadHolder* m_pUnzip;
    oxZipWriteHolder* m_pZip;
    bool m_bAlternativeSignatures;
    oxZipFat m_Fat;
    oxCriticalSection m_Lock;
};
