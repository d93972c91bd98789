#pragma once
// Disk file stream over the C buffered file functions.
//
// Writing never touches the target until the file is closed: the bytes go to
// "<name>.tmp" in the target's folder, which replaces the target on Close(false)
// (or destruction) and is deleted on Close(true).
#include <cstdio>
#include <string>

#include "oxCriticalSection.h"
#include "oxPath.h"
#include "oxStreamIO.h"
#include "oxString.h"

class oxHDFile : public oxStreamIO, public oxPathTypeValues
{
public:
    oxHDFile();
    oxHDFile(const oxString& name, const oxString& mode, oxEPathType type = 0);
    ~oxHDFile() override;
    oxHDFile(const oxHDFile&) = delete;
    oxHDFile& operator=(const oxHDFile&) = delete;

    // Name resolved through its path type; modes as fopen ("t" is accepted and ignored).
    virtual bool Open(const oxString& name, const oxString& mode, oxEPathType type = 0);
    // A system path as given (no path type, no temporary file).
    virtual bool OpenNarrow(const char* path, const char* mode);
    virtual bool OpenWide(const char16_t* path, const char16_t* mode);

    bool Close(bool discard = false) override;
    u32 Read(void* data, u32 elementSize, u32 count) override;
    u32 Write(const void* data, u32 elementSize, u32 count) override;
    int Seek(s32 offset, s32 origin) override;
    u32 Tell() override;
    u32 GetSize() override { return GetFileSize(); }
    void* GetData() override { return nullptr; }

    bool IsOpen() const { return m_pFile != nullptr; }
    bool Flush();
    u32 GetFileSize();
    u64 GetFileSize64();
    // Seeks to an absolute position of the whole 32-bit range.
    bool SeekAbsolute(u32 position);
    s32 Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // For writing: the temporary name ("<target>.tmp"); empty otherwise.
    const oxString& GetName() const { return m_strName; }

private:
    bool OpenSystem(const std::string& diskPath, const char* mode);
    bool CloseNoLock(bool discard);

    oxString m_strName;
    oxEPathType m_uPathType;
    FILE* m_pFile;
    oxCriticalSection m_Lock;
    bool m_bWriting;          // the bytes go to a temporary file
    bool m_bTextRead = false; // opened for reading with "t": CR before LF is dropped
    std::string m_TmpPath;    // system path of the temporary file
    std::string m_TargetPath; // system path it replaces on commit
};
