/*
 * Wraps a C FILE behind m_Lock, so each public call that touches the stream runs whole before
 * another thread's call. The opening methods end in OpenSystem, which also records the text-read
 * flag and serialize mode that later calls depend on. An Open with a 'w' mode goes to a temporary
 * file, and CloseNoLock then decides whether it replaces the target or is deleted. Opening again
 * first closes the current file with discard false, so a pending write is committed before the new
 * name is looked at.
 */
#include "oxHDFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "oxFileUtils.h"
#include "oxLog.h"

namespace
{
// fopen modes without the text flag of the original platform.
std::string SystemMode(const char* mode)
{
    // A null mode gives an empty string; "rt" becomes "r" and "r+t" becomes "r+".
    std::string out;
    for (const char* p = mode; p && *p; ++p)
        if (*p != 't')
            out += *p;
    return out;
}

std::string Narrow16(const char16_t* text)
{
    oxString s;
    s.AssignWide(text);
    return std::string(s.c_str());
}
} // namespace

oxHDFile::oxHDFile() : m_uPathType(0), m_pFile(nullptr), m_bWriting(false) {}

// A constructor returns nothing, so a failed open shows only through IsOpen. The call reaches this
// class's own Open even when a derived class overrides it.
oxHDFile::oxHDFile(const oxString& name, const oxString& mode, oxEPathType type) : oxHDFile()
{
    Open(name, mode, type);
}

oxHDFile::~oxHDFile() { Close(false); }

// Needs a non-null mode, since strchr reads it, and expects m_Lock to be held and m_pFile to be
// closed already.
bool oxHDFile::OpenSystem(const std::string& diskPath, const char* mode)
{
    const std::string sysMode = SystemMode(mode);
    m_pFile = fopen(diskPath.c_str(), sysMode.c_str());
    if (!m_pFile)
        return false;
    // A folder opens for reading on this system; it is not a file.
    struct stat st;
    if (fstat(fileno(m_pFile), &st) == 0 && S_ISDIR(st.st_mode))
    {
        // m_pFile must go back to null here, because IsOpen and the other methods take any
        // non-null pointer for an open file.
        fclose(m_pFile);
        m_pFile = nullptr;
        return false;
    }
    // Tested on the mode as given, since SystemMode has dropped the 't'. "rt" turns line-end
    // conversion on; "r+t" leaves it off, so a file open for both reading and writing gives its
    // bytes unchanged.
    m_bTextRead = strchr(mode, 'r') && strchr(mode, 't') && !strchr(mode, '+');
    if (strchr(mode, 'r'))
        m_uSerializeMode = E_IO_READ;
    else if (strchr(mode, 'w'))
        m_uSerializeMode = E_IO_WRITE;
    return true;
}

bool oxHDFile::Open(const oxString& name, const oxString& mode, oxEPathType type)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (m_pFile)
        CloseNoLock(false);
    m_bWriting = false;
    m_strName.Clear();
    m_TmpPath.clear();
    m_TargetPath.clear();
    if (name.IsEmpty())
        return false;

    // Only a mode with 'w' goes through the temporary file. "a" and "r+" open the named file
    // itself, so their bytes reach it without a commit and Close(true) can't take them back.
    const char* modeText = mode.c_str();
    if (!strchr(modeText, 'w'))
    {
        std::string diskPath;
        if (!oxFileFunc::GetDiskPath(name, type, diskPath))
            return false;
        return OpenSystem(diskPath, modeText);
    }

    // Writing: into "<name>.tmp", committed over the target on close.
    oxString tmpName = name;
    tmpName += ".tmp";
    // fopen creates a file but not its folder, so the folder has to exist before OpenSystem runs.
    oxFileFunc::CreateDirectory(oxFileFunc::GetDirectory(name), type);
    std::string tmpPath, targetPath;
    if (!oxFileFunc::GetDiskPath(tmpName, type, tmpPath) || !oxFileFunc::GetDiskPath(name, type, targetPath))
        return false;
    if (!OpenSystem(tmpPath, modeText))
        return false;
    // Set only once the open has succeeded, so after a failure GetName stays empty and CloseNoLock
    // has no temporary file to handle.
    m_strName = tmpName;
    m_uPathType = type;
    m_bWriting = true;
    m_TmpPath = tmpPath;
    m_TargetPath = targetPath;
    return true;
}

// Even a "w" mode writes straight to the path: m_bWriting stays false, so closing neither renames
// nor deletes, and discard has no effect.
bool oxHDFile::OpenNarrow(const char* path, const char* mode)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (m_pFile)
        CloseNoLock(false);
    m_bWriting = false;
    m_strName.Clear();
    if (!path || !*path || !mode)
        return false;
    return OpenSystem(path, mode);
}

bool oxHDFile::OpenWide(const char16_t* path, const char16_t* mode)
{
    // No lock is taken here, as only local data is touched before OpenNarrow takes it.
    oxUniString widePath(path);
    std::string diskPath;
    if (!oxFileFunc::GetDiskPath(widePath, diskPath))
        return false;
    const std::string narrowMode = Narrow16(mode);
    return OpenNarrow(diskPath.c_str(), narrowMode.c_str());
}

bool oxHDFile::Close(bool discard)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return CloseNoLock(discard);
}

// The caller holds m_Lock. With no file open it does nothing and returns true, so closing twice is
// harmless.
bool oxHDFile::CloseNoLock(bool discard)
{
    if (!m_pFile)
        return true;
    // fclose writes out what is still buffered, so it must come before the rename and its result
    // decides whether the bytes are complete.
    bool ok = fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (m_bWriting)
    {
        if (discard || !ok)
        {
            // A failed close may have lost bytes: never commit a partial file.
            unlink(m_TmpPath.c_str());
        }
        else if (rename(m_TmpPath.c_str(), m_TargetPath.c_str()) != 0)
        {
            // When the direct rename fails, the move is tried again through path types. The target
            // name is m_strName less the four characters of ".tmp": "a.xml.tmp" gives "a.xml".
            oxString target(m_strName);
            target.ForceLength(target.GetLength() - 4);
            ok = oxFileFunc::MoveFile(target, m_strName, m_uPathType, m_uPathType);
        }
        m_bWriting = false;
    }
    m_uSerializeMode = 0;
    return ok;
}

u32 oxHDFile::Read(void* data, u32 elementSize, u32 count)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_pFile || !data || elementSize == 0 || count == 0)
        return 0;
    if (!m_bTextRead)
        return (u32)fread(data, elementSize, count, m_pFile);

    // Text mode: a CR LF line end reads as a single LF, as text files made
    // on other systems end their lines that way.
    u8* out = static_cast<u8*>(data);
    // Counted in bytes, since a dropped CR makes bytes read and bytes stored differ. A CR not
    // followed by LF is kept, and the byte after it is pushed back for the next round.
    const size_t wanted = (size_t)elementSize * count;
    size_t filled = 0;
    while (filled < wanted)
    {
        int c = getc_unlocked(m_pFile);
        if (c == EOF)
            break;
        if (c == '\r')
        {
            const int next = getc_unlocked(m_pFile);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, m_pFile);
        }
        out[filled++] = (u8)c;
    }
    // Counts whole elements only: 10 bytes stored with an element size of 4 return 2.
    return (u32)(filled / elementSize);
}

u32 oxHDFile::Write(const void* data, u32 elementSize, u32 count)
{
    if (elementSize == 0 || count == 0)
    {
        OX_ERROR("CORE", "0 byte size write was asked.");
        return 0;
    }
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_pFile || !data)
        return 0;
    // fwrite counts elements, not bytes, so the result compares directly with count.
    const u32 written = (u32)fwrite(data, elementSize, count, m_pFile);
    if (written != count)
        OX_ERROR("CORE", "size written = %d, size asked = %d", (s32)written, (s32)count);
    return written;
}

int oxHDFile::Seek(s32 offset, s32 origin)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_pFile)
        return -1;
    // Returns 0 on success as fseeko does, and -1 for a closed file or an unknown origin.
    int whence = SEEK_SET;
    if (origin == E_SEEK_CURRENT)
        whence = SEEK_CUR;
    else if (origin == E_SEEK_END)
        whence = SEEK_END;
    else if (origin != E_SEEK_BEGIN)
        return -1;
    return fseeko(m_pFile, (off_t)offset, whence);
}

bool oxHDFile::SeekAbsolute(u32 position)
{
    // The unsigned position reaches places that the signed offset of Seek can't, such as
    // 3000000000.
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_pFile && fseeko(m_pFile, (off_t)position, SEEK_SET) == 0;
}

u32 oxHDFile::Tell()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_pFile)
        return (u32)-1;
    // A failing ftello returns -1, which becomes the same 0xFFFFFFFF that a closed file gives.
    return (u32)ftello(m_pFile);
}

bool oxHDFile::Flush()
{
    // During a 'w' write this pushes the bytes into the temporary file; the target still changes
    // only on close.
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_pFile && fflush(m_pFile) == 0;
}

u64 oxHDFile::GetFileSize64()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_pFile)
        return 0;
    // The size is found by moving to the end, so the position is saved first and put back on both
    // ways out. Seeking also writes out buffered data, so bytes just written are counted.
    const off_t pos = ftello(m_pFile);
    if (fseeko(m_pFile, 0, SEEK_END) != 0)
    {
        fseeko(m_pFile, pos, SEEK_SET);
        return 0;
    }
    const off_t EndPos = ftello(m_pFile);
    OX_ASSERT(EndPos != -1L, "CORE", "GetFileSize() error");
    fseeko(m_pFile, pos, SEEK_SET);
    return EndPos < 0 ? 0 : (u64)EndPos;
}

// Keeps the low 32 bits: a 5 GiB file reports 1 GiB. Use GetFileSize64 where files may reach 4
// GiB.
u32 oxHDFile::GetFileSize() { return (u32)GetFileSize64(); }

s32 oxHDFile::Printf(const char* format, ...)
{
    if (!format)
        return 0;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!m_pFile)
        return 0;
    va_list args;
    va_start(args, format);
    const s32 SizeWritten = vfprintf(m_pFile, format, args);
    va_end(args);
    OX_ASSERT_TEXT(SizeWritten >= 0, "CORE", "SizeWritten>=0", "%s: problem on fprintf", m_strName.c_str());
    return SizeWritten;
}
