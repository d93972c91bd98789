#pragma once
// The stream through which every data file is read and written.
//
// Reading ("rb" / "rt") takes the bytes from disk or from the entry of the same
// key in a registered pack, in the order the file system's mode gives: packs
// first, disk only, or disk first. Stored pack entries are read in place through
// a mapped view of the pack; deflated ones are inflated into a memory stream.
// Every other mode writes to disk through oxHDFile (temporary file, committed on
// Close(false)).
#include <memory>

#include "oxPath.h"
#include "oxStreamIO.h"
#include "oxString.h"

class oxHDFile;
class oxStreamBin;

class oxFile : public oxStreamIO, public oxPathTypeValues
{
public:
    oxFile();
    ~oxFile() override;
    oxFile(const oxFile&) = delete;
    oxFile& operator=(const oxFile&) = delete;

    bool Open(const oxString& name, const oxString& mode, const oxEPathType& type = 0);
    // Closes the disk stream (discard abandons a write) and drops every inner stream.
    bool Close(bool discard = false) override;
    bool IsOpen() const;

    u32 Serialize(void* data, u32 elementSize, u32 count) override;
    u32 Read(void* data, u32 elementSize, u32 count) override;
    u32 Write(const void* data, u32 elementSize, u32 count) override;
    void SetSerializeMode(u32 mode) override;
    u32 GetSerializeMode() const override;
    int Seek(s32 offset, s32 origin) override;
    u32 Tell() override;
    u32 GetSize() override;
    // Bytes at the current position of a memory-backed file; null for a disk file.
    void* GetData() override;

    // Not available on this stream: use an oxHDFile.
    s32 Printf(const char* format, ...);

    // In packs-first mode, lets a type-0 name that no pack holds come from disk.
    void SetDiskAllowed(bool allowed) { m_bDiskAllowed = allowed; }
    bool IsDiskAllowed() const { return m_bDiskAllowed; }

    // The disk stream when the file comes from disk, else null.
    oxHDFile* GetDiskStream() const { return m_pDisk.get(); }
    bool IsFromDisk() const { return m_pDisk != nullptr; }
    bool IsMapped() const { return m_pViewBase != nullptr; }
    bool Flush();
    // Absolute positioning over the whole 32-bit range (packs beyond 2 GiB).
    bool SeekAbsolute(u32 position);
    u64 GetSize64();

    // Serves a stored pack entry through a mapped view. Returns true when it
    // answered (success then tells the outcome); false lets the caller go on.
    bool OpenWithFileMapping(const oxString& name, bool& success);

private:
    bool OpenFromPack(const oxString& name, bool binary);
    void ReleaseStreams();

    oxStreamIO* m_pCurrent;
    std::shared_ptr<oxHDFile> m_pDisk;
    std::shared_ptr<oxStreamBin> m_pMemory;
    bool m_bDiskAllowed;
    void* m_pViewBase;
    u32 m_uViewLength;
};
