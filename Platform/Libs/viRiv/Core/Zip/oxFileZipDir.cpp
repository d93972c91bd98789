/*
 * Reads and writes zip archives through minizip, one archive at a time and either for reading or
 * for writing. Open creates the matching holder; reading then moves the handle's current entry, by
 * walking, by name or by a position kept in the index BuildFat makes, and ExtractCurrentFile
 * unpacks whatever is current. Writing goes to a temporary file beside the target, and Close
 * renames it into place once everything was written. The index m_Fat belongs to the open archive
 * and is emptied on close. Combined operations such as ExtractFile hold m_Lock, while the small
 * navigation methods leave locking to their caller.
 */
#include "oxFileZipDir.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "oxDate.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "oxStreamIO.h"
#include "oxZipStream.h"

// Nothing here closes m_Handle; CloseNoLock does so before it deletes the holder, while m_Stream,
// which the handle does its file access through, still exists.
struct oxZipReadHolder
{
    unzFile m_Handle = nullptr;
    oxZipDiskStream m_Stream;
    u64 m_uListable = ~0ull; // whole central records, when the directory is damaged
    u64 m_uCurrent = 0;      // index of the current entry in a walk

    explicit operator bool() const { return m_Handle != nullptr; }
};

// Lives from a successful Open for writing to Close. The file at m_sTarget stays as it was until
// the rename, so a failed write costs just the temporary file.
struct oxZipWriteHolder
{
    zipFile m_Handle = nullptr;
    oxZipDiskStream m_Stream;
    std::string m_sTarget;    // system path of the archive
    std::string m_sTemporary; // the archive is written here and renamed over the target on a good close

    explicit operator bool() const { return m_Handle != nullptr; }
};

namespace
{
enum : u32
{
    E_NAME_BUFFER = 32767, // characters of an entry name
    E_COPY_BUFFER = 8192,
    // Deflate cannot expand data by more than about 1032 to 1; larger claims are broken entries.
    E_MAX_DEFLATE_RATIO = 1032,
};

bool HasText(const oxString& text, const char* part)
{
    oxString lower = text;
    lower.MakeLower();
    return strstr(lower.c_str(), part) != nullptr;
}

// Current entry's information, and its name when a buffer is given.
int ReadCurrentInfo(unzFile handle, oxZipFatEntry& out, char* name, u32 nameSize)
{
    unz_file_info64 info;
    memset(&info, 0, sizeof(info));
    const int err = unzGetCurrentFileInfo64(handle, &info, name, name ? nameSize : 0, nullptr, 0, nullptr, 0);
    if (err != UNZ_OK)
        return err;
    // minizip terminates the name itself only if it is shorter than the buffer, so this covers the
    // remaining case. With nameSize characters filled the zero lands at name[nameSize], which
    // means the buffer needs nameSize + 1 bytes.
    if (name)
        name[std::min<uLong>(info.size_filename, nameSize)] = 0;
    out.m_uVersion = (u32)info.version;
    out.m_uVersionNeeded = (u32)info.version_needed;
    out.m_uFlag = (u32)info.flag;
    out.m_uCompressionMethod = (u32)info.compression_method;
    out.m_uDosDate = (u32)info.dosDate;
    out.m_uCrc = (u32)info.crc;
    out.m_uCompressedSize = info.compressed_size;
    out.m_uUncompressedSize = info.uncompressed_size;
    out.m_uSizeFilename = (u32)info.size_filename;
    out.m_uSizeFileExtra = (u32)info.size_file_extra;
    out.m_uSizeFileComment = (u32)info.size_file_comment;
    out.m_uDiskNumStart = (u32)info.disk_num_start;
    out.m_uInternalAttributes = (u32)info.internal_fa;
    out.m_uExternalAttributes = (u32)info.external_fa;
    out.m_uYear = (u32)info.tmu_date.tm_year;
    out.m_uMonth = (u32)info.tmu_date.tm_mon;
    out.m_uDay = (u32)info.tmu_date.tm_mday;
    out.m_uHour = (u32)info.tmu_date.tm_hour;
    out.m_uMinute = (u32)info.tmu_date.tm_min;
    out.m_uSecond = (u32)info.tmu_date.tm_sec;
    return UNZ_OK;
}

// The stored date, or the empty date for one our dates cannot hold (zip dates start in 1980).
void DateOfEntry(oxDate& out, const oxZipFatEntry& entry)
{
    // minizip counts months from 0. A stored month of 0 arrives as 0xFFFFFFFF and wraps to 0 here,
    // which the range check below refuses.
    const u32 month = entry.m_uMonth + 1;
    if (entry.m_uYear < oxDate::E_BASE_YEAR || entry.m_uYear >= oxDate::E_MAX_YEAR || month < 1 || month > 12 ||
        entry.m_uDay < 1 || entry.m_uDay > 31)
    {
        out.Clear();
        return;
    }
    out.Set(entry.m_uYear, month, entry.m_uDay, entry.m_uHour, entry.m_uMinute, entry.m_uSecond);
}

// Entry names that would land outside the target folder.
bool IsSafeEntryName(const char* name)
{
    if (!name || !*name || name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':'))
        return false;
    const char* part = name;
    for (const char* p = name;; ++p)
        if (*p == '/' || *p == '\\' || *p == 0)
        {
            // Compares whole path parts: a/../b and a/.. are refused, ..a and a..b pass. The final
            // zero ends a part as a separator does.
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*p == 0)
                return true;
            part = p + 1;
        }
}

// Frees its 32768 bytes on every way out of the calling method. m_pText is null when the
// allocation failed, so callers test it before use.
struct NameBuffer
{
    NameBuffer() : m_pText(static_cast<char*>(OX_MALLOC(E_NAME_BUFFER + 1, 0))) {}
    ~NameBuffer() { OX_FREE(m_pText); }
    NameBuffer(const NameBuffer&) = delete;
    NameBuffer& operator=(const NameBuffer&) = delete;
    char* m_pText;
};
} // namespace

// Hashes the exact characters, case and slashes included, so a name must pass through MakeFatKey
// before it is stored or looked up.
size_t oxZipFatHash::operator()(const oxString& key) const
{
    return std::hash<std::string_view>()(std::string_view(key.c_str(), key.GetLength()));
}

oxFileZipDir::oxFileZipDir() : m_pUnzip(nullptr), m_pZip(nullptr), m_bAlternativeSignatures(true) {}

oxFileZipDir::oxFileZipDir(const oxString& name, const oxString& mode) : oxFileZipDir() { Open(name, mode); }

// Finishes an archive being written, rename included, but drops the result; call Close first where
// a failed write matters.
oxFileZipDir::~oxFileZipDir() { Close(); }

// Data/Img.PNG and data\img.png both become data\img.png, so a lookup need not know how the
// archive spells a name.
oxString oxFileZipDir::MakeFatKey(const oxString& name)
{
    oxString key = name;
    key.MakeLower();
    if (char* p = key.GetBuffer())
        for (; *p; ++p)
            if (*p == '/')
                *p = '\\';
    return key;
}

bool oxFileZipDir::IsOpen() const { return (m_pUnzip && *m_pUnzip) || (m_pZip && *m_pZip); }

bool oxFileZipDir::Open(const oxString& name, const oxString& mode)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (m_pUnzip || m_pZip)
        CloseNoLock(nullptr);
    m_strName = name;

    // Reading is tested first, so a mode with both r and w opens for reading.
    if (HasText(mode, "r"))
    {
        std::string diskPath;
        if (!oxFileFunc::IsRegularFile(name, 0) || !oxFileFunc::GetDiskPath(name, 0, diskPath))
        {
            m_strName.Clear();
            return false;
        }
        m_pUnzip = OX_NEW(0) oxZipReadHolder;
        zlib_filefunc64_def functions;
        m_pUnzip->m_Stream.FillFileFunc(functions);
        m_pUnzip->m_Handle = unzOpen2_64(diskPath.c_str(), &functions);
        OX_ASSERT(*m_pUnzip, "CORE", "unzOpen has failed : file <%s>", name.c_str());
        if (!*m_pUnzip)
        {
            OX_DELETE(m_pUnzip);
            m_pUnzip = nullptr;
            return false;
        }
        // One damaged record would take its neighbours' bytes for its own: list only the
        // records before it.
        u64 whole = 0;
        if (oxZipDiskStream::CheckCentralDirectory(diskPath.c_str(), whole) != oxZipDiskStream::E_CENTRAL_WHOLE)
        {
            OX_ERROR("CORE", "oxFileZipDir: damaged central directory in <%s>, only its first %llu entries are read",
                     name.c_str(), (unsigned long long)whole);
            // With whole at 3, BuildFat and the walking methods stop after the entries 0 to 2.
            m_pUnzip->m_uListable = whole;
        }
        return IsOpen();
    }

    if (HasText(mode, "w"))
    {
        m_bAlternativeSignatures = !HasText(mode, "pk");
        // With no archive on disk yet, adding falls back to creating one.
        const bool append = HasText(mode, "a") && oxFileFunc::FileExist(name, 0);
        std::string diskPath;
        if (!oxFileFunc::GetDiskPath(name, 0, diskPath))
        {
            OX_ERROR("CORE", "zipOpen has failed - file:<%s> mode:<%s>", name.c_str(), mode.c_str());
            return false;
        }
        // In the target's own folder, so the rename in CloseNoLock stays within one file system
        // and replaces the target in a single step.
        const std::string temporary = diskPath + ".tmp";
        if (append)
        {
            // Only a whole archive is added to, and only through a copy: the file itself
            // changes when the new archive closed well, or never.
            u64 whole = 0;
            if (oxZipDiskStream::CheckCentralDirectory(diskPath.c_str(), whole) != oxZipDiskStream::E_CENTRAL_WHOLE)
            {
                OX_ERROR("CORE", "zipOpen has failed - file:<%s> mode:<%s>: not a whole archive, left as it is",
                         name.c_str(), mode.c_str());
                return false;
            }
            std::error_code ec;
            std::filesystem::copy_file(diskPath, temporary, std::filesystem::copy_options::overwrite_existing, ec);
            if (ec)
            {
                OX_ERROR("CORE", "zipOpen has failed - file:<%s> mode:<%s>: %s", name.c_str(), mode.c_str(),
                         ec.message().c_str());
                unlink(temporary.c_str());
                return false;
            }
        }
        m_pZip = OX_NEW(0) oxZipWriteHolder;
        m_pZip->m_Stream.SetWriteAlternative(m_bAlternativeSignatures);
        m_pZip->m_sTarget = diskPath;
        m_pZip->m_sTemporary = temporary;
        zlib_filefunc64_def functions;
        m_pZip->m_Stream.FillFileFunc(functions);
        // Adding makes minizip load the central directory of the copy and write new entries over
        // it, so the copy is no readable archive until zipClose writes the directory again.
        m_pZip->m_Handle =
            zipOpen2_64(temporary.c_str(), append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE, nullptr, &functions);
        if (!*m_pZip)
        {
            OX_ERROR("CORE", "zipOpen has failed - file:<%s> mode:<%s>", name.c_str(), mode.c_str());
            if (!m_pZip->m_sTemporary.empty())
                unlink(m_pZip->m_sTemporary.c_str());
            OX_DELETE(m_pZip);
            m_pZip = nullptr;
        }
        return IsOpen();
    }
    return false;
}

bool oxFileZipDir::Close()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    bool ok = true;
    CloseNoLock(&ok);
    return ok;
}

// The caller holds m_Lock and may pass null for ok. With nothing open it reports success and just
// empties the index.
void oxFileZipDir::CloseNoLock(bool* ok)
{
    bool good = true;
    if (m_pUnzip)
    {
        if (m_pUnzip->m_Handle && unzClose(m_pUnzip->m_Handle) != UNZ_OK)
        {
            OX_ERROR("CORE", "Close : Error closing zip file (unzip)");
            good = false;
        }
        OX_DELETE(m_pUnzip);
        m_pUnzip = nullptr;
    }
    if (m_pZip)
    {
        bool written = true;
        if (m_pZip->m_Handle)
        {
            // zipClose writes the central directory, so the stream is told before the call. A
            // write it did not expect makes the archive count as failed even if minizip reports
            // ZIP_OK.
            m_pZip->m_Stream.ExpectCentralDirectory();
            written = zipClose(m_pZip->m_Handle, nullptr) == ZIP_OK && m_pZip->m_Stream.GetUnexpectedWrites() == 0;
        }
        // Comes after zipClose, when the temporary file is complete; a failing rename falls into
        // the clean-up below and the old target remains.
        if (written && !m_pZip->m_sTemporary.empty() &&
            rename(m_pZip->m_sTemporary.c_str(), m_pZip->m_sTarget.c_str()) != 0)
            written = false;
        if (!written)
        {
            OX_ERROR("CORE", "Close : Error closing zip file (zip)");
            if (!m_pZip->m_sTemporary.empty())
                unlink(m_pZip->m_sTemporary.c_str());
            good = false;
        }
        OX_DELETE(m_pZip);
        m_pZip = nullptr;
    }
    // The index describes the archive that was open.
    m_Fat.clear();
    if (ok)
        *ok = good;
}

// Walks the central directory once so that later lookups by name need no scan. The handle's
// current entry moves on the way and ends at the first file.
void oxFileZipDir::BuildFat()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    m_Fat.clear();
    OX_ASSERT(m_pUnzip, "CORE", "oxFileZipDir::BuildFat: <%s> is not opened for reading", m_strName.c_str());
    if (!m_pUnzip)
        return;
    NameBuffer name;
    if (!name.m_pText)
        return;
    unzFile handle = m_pUnzip->m_Handle;
    u64 listed = 0;
    for (int err = unzGoToFirstFile(handle); err == UNZ_OK && listed < m_pUnzip->m_uListable;
         err = unzGoToNextFile(handle), ++listed)
    {
        oxZipFatEntry entry;
        unz64_file_pos pos;
        if (ReadCurrentInfo(handle, entry, name.m_pText, E_NAME_BUFFER) != UNZ_OK ||
            unzGetFilePos64(handle, &pos) != UNZ_OK)
            break;
        // Set here and not by ReadCurrentInfo, so entries from GetCurrentInfo carry no position;
        // GoToFilePos and ExtractEntry need one from the index.
        entry.m_uPosInCentralDir = pos.pos_in_zip_directory;
        entry.m_uFileNumber = pos.num_of_file;
        // Names that differ just in case or slash direction share a key, and the later entry
        // replaces the earlier.
        m_Fat[MakeFatKey(oxString(name.m_pText))] = entry;
    }
    unzGoToFirstFile(handle);
}

// Asks the index alone: with none built the answer is false, even for a name the archive holds.
bool oxFileZipDir::HasFile(const oxString& name)
{
    OX_ASSERT(m_Fat.size(), "CORE", "BuildFat() need to be called first");
    return m_Fat.find(MakeFatKey(name)) != m_Fat.end();
}

bool oxFileZipDir::LocateFile(const oxString& name)
{
    if (!m_pUnzip)
        return false;
    if (!m_Fat.empty())
    {
        const auto it = m_Fat.find(MakeFatKey(name));
        return it != m_Fat.end() && GoToFilePos(it->second);
    }
    // Without an index minizip scans the directory and compares names as stored, so slashes must
    // match; the 0 leaves case to its platform default.
    return unzLocateFile(m_pUnzip->m_Handle, name.c_str(), 0) == UNZ_OK;
}

bool oxFileZipDir::GoToFirstFile()
{
    if (!m_pUnzip || m_pUnzip->m_uListable == 0)
        return false;
    m_pUnzip->m_uCurrent = 0;
    return unzGoToFirstFile(m_pUnzip->m_Handle) == UNZ_OK;
}

bool oxFileZipDir::GoToNextFile()
{
    // With 3 listable entries and m_uCurrent at 2 the walk ends here. For a whole directory the
    // limit is out of reach and minizip reports the end.
    if (!m_pUnzip || m_pUnzip->m_uCurrent + 1 >= m_pUnzip->m_uListable)
        return false;
    ++m_pUnzip->m_uCurrent;
    return unzGoToNextFile(m_pUnzip->m_Handle) == UNZ_OK;
}

// Leaves m_uCurrent as it is, so a walk has to begin with GoToFirstFile and not from a position
// set here. The entry must stem from the index of the archive now open.
bool oxFileZipDir::GoToFilePos(const oxZipFatEntry& entry)
{
    if (!m_pUnzip)
        return false;
    unz64_file_pos pos;
    pos.pos_in_zip_directory = entry.m_uPosInCentralDir;
    pos.num_of_file = entry.m_uFileNumber;
    return unzGoToFilePos64(m_pUnzip->m_Handle, &pos) == UNZ_OK;
}

// Passing null for name spares the name buffer. On failure out and name keep their values.
bool oxFileZipDir::GetCurrentInfo(oxZipFatEntry& out, oxString* name)
{
    if (!m_pUnzip)
        return false;
    if (!name)
        return ReadCurrentInfo(m_pUnzip->m_Handle, out, nullptr, 0) == UNZ_OK;
    NameBuffer buffer;
    if (!buffer.m_pText || ReadCurrentInfo(m_pUnzip->m_Handle, out, buffer.m_pText, E_NAME_BUFFER) != UNZ_OK)
        return false;
    *name = buffer.m_pText;
    return true;
}

oxString oxFileZipDir::GetCurrentFileName()
{
    oxZipFatEntry entry;
    oxString name;
    if (!GetCurrentInfo(entry, &name))
        return oxString("");
    return name;
}

u32 oxFileZipDir::GetCurrentFileSize()
{
    oxZipFatEntry entry;
    if (!GetCurrentInfo(entry, nullptr))
        return 0;
    return (u32)entry.m_uUncompressedSize;
}

void oxFileZipDir::GetCurrentFileDate(oxDate& out)
{
    OX_ASSERT(m_pUnzip, "CORE", "oxFileZipDir::GetCurrentFileDate: <%s> is not opened for reading", m_strName.c_str());
    if (!m_pUnzip)
    {
        out.Clear();
        return;
    }
    OX_ASSERT(*m_pUnzip, "CORE", "oxFileZipDir::GetCurrentFileDate: no reading handle");
    oxZipFatEntry entry;
    if (!*m_pUnzip || !GetCurrentInfo(entry, nullptr))
    {
        out.Clear();
        return;
    }
    DateOfEntry(out, entry);
}

void oxFileZipDir::GetFileDate(oxDate& out, const oxString& name)
{
    const auto it = m_Fat.find(MakeFatKey(name));
    if (it != m_Fat.end())
    {
        DateOfEntry(out, it->second);
        return;
    }
    // Reached on a miss, whether the index was never built or lacks the name. Unlike a hit, the
    // fallback moves the current entry.
    const bool Assert = false;
    OX_ASSERT(Assert, "CORE", "oxFileZipDir::GetFileDate Error. Case not supported. FileDate may be wrong");
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (LocateFile(name))
        GetCurrentFileDate(out);
    else
        out.Clear();
}

// Unpacks the current entry, so the caller positions the handle first and keeps other threads off
// it meanwhile. An empty stream is sized to the entry; one that already has a size limits how much
// is read. After a failure the stream may hold partial or wrong data.
bool oxFileZipDir::ExtractCurrentFile(oxStreamBin* stream, bool binary)
{
    OX_ASSERT(IsOpen(), "CORE", "Zip file must be opened before extracting file");
    if (!m_pUnzip || !stream)
        return false;
    unzFile handle = m_pUnzip->m_Handle;

    // Refuse what the entry's own record shows to be unreadable before allocating for it.
    oxZipFatEntry entry;
    oxString entryName;
    if (!GetCurrentInfo(entry, &entryName))
    {
        OX_ERROR("CORE", "ExtractCurrentFile : no current entry in <%s>", m_strName.c_str());
        return false;
    }
    // Bit 0 marks encryption, and the entry is opened below without a password.
    if (entry.m_uFlag & 1)
    {
        OX_ERROR("CORE", "ExtractCurrentFile : entry <%s> is encrypted", entryName.c_str());
        return false;
    }
    const u64 size = entry.m_uUncompressedSize;
    const u64 stored = entry.m_uCompressedSize;
    // Stream sizes are 32-bit, a stored entry must state equal sizes, and a packed one may claim
    // up to 1032 times its stored bytes plus 1024: 10 stored bytes allow 11344.
    if (size > 0xFFFFFFFFull || (entry.m_uCompressionMethod == 0 && size != stored) ||
        (entry.m_uCompressionMethod != 0 && size > stored * E_MAX_DEFLATE_RATIO + 1024))
    {
        OX_ERROR("CORE", "ExtractCurrentFile : entry <%s> states %llu bytes from %llu stored bytes", entryName.c_str(),
                 (unsigned long long)size, (unsigned long long)stored);
        return false;
    }

    const int openErr = unzOpenCurrentFile(handle);
    if (openErr != UNZ_OK)
    {
        OX_ERROR("CORE", "ExtractCurrentFile : Error %d using unzOpenCurrentFile", openErr);
        return false;
    }
    if (stream->GetSize() == 0 && size != 0 && !stream->Allocate((u32)size))
    {
        unzCloseCurrentFile(handle);
        return false;
    }
    const u32 room = stream->GetSize();
    u8* buffer = stream->GetBuffer();
    const int got = (room && buffer) ? unzReadCurrentFile(handle, buffer, room) : 0;
    if (got < 0)
    {
        OX_ERROR("CORE", "ExtractCurrentFile : Error %d using unzReadCurrentFile", got);
        unzCloseCurrentFile(handle);
        return false;
    }
    // A stream of 10 bytes on an entry of 40 wants 10, one of 100 wants 40; getting fewer is a
    // failure.
    const u64 wanted = std::min<u64>(room, size);
    if ((u64)got < wanted || (wanted && !buffer))
    {
        OX_ERROR("CORE", "ExtractCurrentFile : entry <%s> gave %d of its %llu bytes", entryName.c_str(), got,
                 (unsigned long long)wanted);
        unzCloseCurrentFile(handle);
        return false;
    }
    // Text mode puts a space in place of a carriage return, which keeps the length. The checksum
    // was taken while reading, so the change doesn't disturb it.
    if (!binary)
        for (int i = 0; i < got; ++i)
            if (buffer[i] == 13)
                buffer[i] = 32;
    // minizip compares the checksum when the entry was read to its end, so with a stream smaller
    // than the entry no mismatch is reported.
    if (unzCloseCurrentFile(handle) == UNZ_CRCERROR)
    {
        OX_ERROR("CORE", "ExtractCurrentFile : entry <%s> fails its CRC check", entryName.c_str());
        return false;
    }
    return true;
}

bool oxFileZipDir::ExtractEntry(const oxZipFatEntry& entry, oxStreamBin* stream, bool binary)
{
    // Held over both steps, since another thread moving the current entry between them would make
    // the wrong file come out.
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return GoToFilePos(entry) && ExtractCurrentFile(stream, binary);
}

// Null means either that the name was not found or that unpacking failed; the second is logged.
std::shared_ptr<oxStreamBin> oxFileZipDir::ExtractFile(const oxString& name)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    if (!LocateFile(name))
        return std::shared_ptr<oxStreamBin>();
    std::shared_ptr<oxStreamBin> stream(OX_NEW(0) oxStreamBin, [](oxStreamBin* p) { OX_DELETE(p); });
    const bool br = ExtractCurrentFile(stream.get(), true);
    if (!br)
    {
        OX_ERROR("CORE", "Zip file extraction has failed : %s", name.c_str());
        OX_ASSERT(br, "CORE", "%s", "");
        return std::shared_ptr<oxStreamBin>();
    }
    return stream;
}

// An entry that fails is skipped and the walk goes on, so false can come with a partly filled
// folder.
bool oxFileZipDir::ExtractToFolder(const oxString& folder, oxEPathType type)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    OX_ASSERT(m_pUnzip, "CORE", "oxFileZipDir::ExtractToFolder: <%s> is not opened for reading", m_strName.c_str());
    if (!m_pUnzip)
        return false;
    std::string base = folder.c_str();
    // An empty folder stays empty; a slash added to it would turn it into the root.
    if (!base.empty() && base.back() != '/' && base.back() != '\\')
        base += '/';
    bool ok = true;
    for (bool more = GoToFirstFile(); more; more = GoToNextFile())
    {
        const oxString entry = GetCurrentFileName();
        if (!IsSafeEntryName(entry.c_str()))
        {
            OX_ERROR("CORE", "oxFileZipDir::ExtractToFolder: entry <%s> of <%s> refused (absolute or climbing name)",
                     entry.c_str(), m_strName.c_str());
            ok = false;
            continue;
        }
        const oxString target((base + entry.c_str()).c_str());
        // The name has at least one character here, as IsSafeEntryName refuses the empty one.
        const char last = entry.c_str()[entry.GetLength() - 1];
        if (last == '/' || last == '\\')
        {
            if (!oxFileFunc::CreateDirectory(target, type))
                ok = false;
            continue;
        }
        // New for each entry: a stream reused from the one before would keep its size and cap the
        // next read.
        oxStreamBin data;
        if (!ExtractCurrentFile(&data, true))
        {
            ok = false;
            continue;
        }
        // An archive need not list the folders of its files.
        oxFileFunc::CreateParentDirectory(target, type);
        oxHDFile file;
        const u32 size = data.GetSize();
        if (!file.Open(target, oxString("wb"), type) || (size && file.Write(data.GetBuffer(), 1, size) != size))
        {
            OX_ERROR("CORE", "oxFileZipDir::ExtractToFolder: can't write <%s>", target.c_str());
            file.Close(true);
            ok = false;
            continue;
        }
        if (!file.Close(false))
            ok = false;
    }
    GoToFirstFile();
    return ok;
}

bool oxFileZipDir::AddFile(const oxString& name, oxStreamIO& source, u32 size, bool store)
{
    return AddFile(name, source, size, oxDate(), store);
}

// Copies size bytes from the source's current position into a new entry, packed or, with store, as
// they are. A size of 0 adds an empty entry.
bool oxFileZipDir::AddFile(const oxString& name, oxStreamIO& source, u32 size, const oxDate& date, bool store)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    OX_ASSERT(m_pZip, "CORE", "oxFileZipDir::AddFile: <%s> is not opened for writing", m_strName.c_str());
    if (!m_pZip)
        return false;
    // A source too short is refused before the entry exists, so no short entry is left behind.
    if (source.GetBytesLeft() < size)
    {
        OX_ERROR("CORE", "AddFile : error in reading stream\n");
        return false;
    }

    zip_fileinfo info;
    memset(&info, 0, sizeof(info));
    info.tmz_date.tm_sec = date.GetSecond();
    info.tmz_date.tm_min = date.GetMinute();
    info.tmz_date.tm_hour = date.GetHour();
    info.tmz_date.tm_mday = date.GetDay();
    // oxDate counts months from 1, minizip from 0, so March goes over as 2.
    info.tmz_date.tm_mon = date.GetMonth() - 1;
    info.tmz_date.tm_year = date.GetYear();

    zipFile handle = m_pZip->m_Handle;
    // Must come before the next call, which writes the entry's local header.
    m_pZip->m_Stream.ExpectLocalHeader();
    if (zipOpenNewFileInZip(handle, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, store ? 0 : Z_DEFLATED,
                            store ? 0 : 8) != ZIP_OK)
    {
        OX_ERROR("CORE", "error in opening %s in zipfile\n", name.c_str());
        return false;
    }

    u8* buffer = static_cast<u8*>(OX_MALLOC(E_COPY_BUFFER, 0));
    bool ok = buffer != nullptr;
    for (u32 remaining = size; ok && remaining;)
    {
        // 20000 bytes go over in rounds of 8192, 8192 and 3616.
        const u32 round = std::min<u32>(remaining, E_COPY_BUFFER);
        if (source.Read(buffer, 1, round) != round)
        {
            OX_ERROR("CORE", "AddFile : error in reading stream\n");
            ok = false;
        }
        else if (zipWriteInFileInZip(handle, buffer, round) < 0)
        {
            OX_ERROR("CORE", "AddFile : error in writing %s in zipfile\n", name.c_str());
            ok = false;
        }
        remaining -= round;
    }
    OX_FREE(buffer);

    // Runs after a failed copy as well, so the entry does not stay open in the handle.
    if (zipCloseFileInZip(handle) != ZIP_OK)
    {
        if (ok)
            OX_ERROR("CORE", "AddFile : error in closing %s in zipfile\n", name.c_str());
        return false;
    }
    return ok;
}
