/*
 * Gives minizip its file access through seven callbacks on one descriptor and swaps signature
 * bytes on the way, so minizip works on PK while the disk may hold QL. Opening an existing file
 * collects the QL positions into a sorted list, and reads patch their output from it. Writes
 * follow an expectation set by the owner before the header or directory is written, then go into a
 * buffer holding one contiguous run. Reads, writes and seeks share one logical position, and the
 * system calls are positional, so the descriptor's own offset plays no part. The directory checker
 * is separate: it uses no stream state and only reports how far the central records hold together.
 */
#include "oxZipStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "oxLog.h"

namespace
{
enum : u32
{
    // Sizes of the fixed parts of the zip records; variable fields such as name and comment come
    // on top. The comment length is a 16-bit field, so the end record starts within the last 65535
    // + 22 = 65557 bytes.
    E_END_RECORD_SIZE = 22,
    E_CENTRAL_FIXED_SIZE = 46,
    E_ZIP64_LOCATOR_SIZE = 20,
    E_ZIP64_END_SIZE = 56,
    E_MAX_COMMENT = 0xFFFF,
    E_READ_CACHE = 64 * 1024,
    E_WRITE_BUFFER = 64 * 1024,
};

// Second pair of signature bytes: local header, central header, end record, zip64 end and locator.
const u8 s_Local[2] = {3, 4};
const u8 s_Central[2] = {1, 2};
const u8 s_End[2] = {5, 6};
const u8 s_Zip64End[2] = {6, 6};
const u8 s_Zip64Locator[2] = {6, 7};

// Built byte by byte, so neither alignment nor the host's byte order matters: bytes 34 12 give
// 0x1234.
u16 Le16(const u8* p) { return (u16)(p[0] | (p[1] << 8)); }
u32 Le32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }
u64 Le64(const u8* p) { return (u64)Le32(p) | ((u64)Le32(p + 4) << 32); }

// Reads four bytes at p, so callers must have that many; kind is the second pair, which both forms
// share.
bool IsStandard(const u8* p, const u8* kind)
{
    return p[0] == 'P' && p[1] == 'K' && p[2] == kind[0] && p[3] == kind[1];
}
bool IsAlternative(const u8* p, const u8* kind)
{
    return p[0] == 'Q' && p[1] == 'L' && p[2] == kind[0] && p[3] == kind[1];
}
bool IsEither(const u8* p, const u8* kind) { return IsStandard(p, kind) || IsAlternative(p, kind); }

// Whole read at a position; false when the file is shorter.
bool ReadAt(int fd, u64 pos, void* buf, size_t size)
{
    // pread may return less than asked, so the loop continues until size bytes are in; an
    // interrupted call is repeated.
    u8* out = static_cast<u8*>(buf);
    while (size)
    {
        const ssize_t n = pread(fd, out, size, (off_t)pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        pos += (u64)n;
        size -= (size_t)n;
    }
    return true;
}
// Reads small pieces of a file that mostly follow each other (the central directory).
class Window
{
public:
    // The descriptor is borrowed: the window neither closes it nor moves its offset.
    explicit Window(int fd) : m_iFd(fd), m_Bytes(E_READ_CACHE) {}
    bool Read(u64 pos, void* out, size_t size)
    {
        // A piece must lie wholly inside the window, otherwise the window is reloaded starting at
        // pos. A step backwards therefore costs a full reload, which is why central records and
        // local headers get a window each.
        if (pos < m_uStart || pos + size > m_uStart + m_uLength)
        {
            m_uStart = pos;
            m_uLength = 0;
            while (m_uLength < m_Bytes.size())
            {
                const ssize_t n =
                    pread(m_iFd, m_Bytes.data() + m_uLength, m_Bytes.size() - m_uLength, (off_t)(pos + m_uLength));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                m_uLength += (u64)n;
            }
            // Fewer bytes than asked after a reload means the file ends first; a piece larger than
            // the window would fail here too.
            if (size > m_uLength)
                return false;
        }
        memcpy(out, m_Bytes.data() + (pos - m_uStart), size);
        return true;
    }

private:
    int m_iFd;
    oxVector<u8> m_Bytes;
    u64 m_uStart = 0;
    u64 m_uLength = 0;
};
} // namespace

// Does nothing when minizip has already closed the file, because CloseFile returns early without a
// descriptor.
oxZipDiskStream::~oxZipDiskStream() { CloseFile(); }

void oxZipDiskStream::FillFileFunc(zlib_filefunc64_def& def)
{
    def.zopen64_file = &OpenFunc;
    def.zread_file = &ReadFunc;
    def.zwrite_file = &WriteFunc;
    def.ztell64_file = &TellFunc;
    def.zseek64_file = &SeekFunc;
    def.zclose_file = &CloseFunc;
    def.zerror_file = &ErrorFunc;
    // OpenFunc gets this pointer back as opaque, so the object must stay at its address and
    // outlive the minizip handle.
    def.opaque = this;
}

// Leaves out sorted and without duplicates, as Read's binary search needs. It reports no error: a
// file whose end record can't be found or used yields an empty list or just the positions found so
// far.
void oxZipDiskStream::FindAlternativeSignatures(int fd, u64 fileSize, oxVector<u64>& out)
{
    out.clear();
    if (fileSize < E_END_RECORD_SIZE)
        return;

    // The end record: the last signature of either form in the tail, as minizip searches.
    const u64 tailSize = std::min<u64>(fileSize, E_MAX_COMMENT + E_END_RECORD_SIZE);
    // Only the tail is loaded, and the size test above guarantees at least 22 bytes, so the search
    // start below cannot wrap.
    const u64 tailStart = fileSize - tailSize;
    oxVector<u8> tail((size_t)tailSize);
    if (!ReadAt(fd, tailStart, tail.data(), tail.size()))
        return;
    // The file size stands for "not found", since no signature can start there.
    u64 endPos = fileSize;
    for (size_t i = tail.size() - 3; i-- > 0;)
        if (IsEither(&tail[i], s_End))
        {
            endPos = tailStart + i;
            break;
        }
    if (endPos == fileSize || endPos + E_END_RECORD_SIZE > fileSize)
        return;
    const u8* end = &tail[(size_t)(endPos - tailStart)];
    if (IsAlternative(end, s_End))
        out.push_back(endPos);

    // Where the central directory lies: from the end record, or from the zip64 record its
    // locator points at (archives of more than 65535 entries).
    u64 centralSize = Le32(end + 12);
    u64 centralOffset = Le32(end + 16);
    u64 centralEnd = endPos;
    if (endPos >= E_ZIP64_LOCATOR_SIZE)
    {
        // The zip64 locator sits directly in front of the end record. Only its PK form is
        // accepted, matching Write, which leaves the zip64 records as PK.
        u8 locator[E_ZIP64_LOCATOR_SIZE];
        u8 record[E_ZIP64_END_SIZE];
        if (ReadAt(fd, endPos - E_ZIP64_LOCATOR_SIZE, locator, sizeof(locator)) && IsStandard(locator, s_Zip64Locator))
        {
            const u64 recordPos = Le64(locator + 8);
            if (recordPos + E_ZIP64_END_SIZE <= endPos && ReadAt(fd, recordPos, record, sizeof(record)) &&
                IsStandard(record, s_Zip64End))
            {
                // The zip64 values replace all three together: the directory then ends at the
                // zip64 record, not at the end record.
                centralSize = Le64(record + 40);
                centralOffset = Le64(record + 48);
                centralEnd = recordPos;
            }
        }
    }
    // These two tests keep the subtractions from wrapping. With the end record at 1000, a size of
    // 200 and a stated offset of 700, the directory starts at 800 and 100 bytes lie in front, so a
    // stored local offset of 0 means position 100.
    if (centralSize > centralEnd)
        return;
    const u64 centralStart = centralEnd - centralSize;
    if (centralOffset > centralStart)
        return;
    // Bytes in front of the archive (a stub), which every stored offset leaves out.
    const u64 before = centralStart - centralOffset;

    // Walk the central records while they carry a central signature.
    Window window(fd);
    Window locals(fd); // local headers mostly come in the same order
    u64 pos = centralStart;
    u8 fixed[E_CENTRAL_FIXED_SIZE];
    while (pos + E_CENTRAL_FIXED_SIZE <= centralEnd && window.Read(pos, fixed, sizeof(fixed)) &&
           IsEither(fixed, s_Central))
    {
        // Each record is tested by itself, so an archive mixing both forms, such as one added to
        // in another mode, is handled.
        if (IsAlternative(fixed, s_Central))
            out.push_back(pos);
        const u64 local = (u64)Le32(fixed + 42) + before;
        u8 sig[4];
        if (local + 4 <= fileSize && locals.Read(local, sig, sizeof(sig)) && IsAlternative(sig, s_Local))
            out.push_back(local);
        // The next record follows the fixed part, name, extra field and comment: 46 + 9 + 0 + 0
        // moves on by 55 bytes.
        pos += E_CENTRAL_FIXED_SIZE + (u64)Le16(fixed + 28) + Le16(fixed + 30) + Le16(fixed + 32);
    }
    // The end record was pushed first and local headers alternate with central ones, so the order
    // is mixed. Two central records may also name the same local header.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Finds the directory as FindAlternativeSignatures does, but treats each inconsistency as damage
// instead of working with what is left.
oxZipDiskStream::ECentral oxZipDiskStream::CheckCentralDirectory(int fd, u64 fileSize, u64& outWhole)
{
    // Set before any return, so the caller has a count of 0 for files without a usable end record.
    outWhole = 0;
    if (fileSize < E_END_RECORD_SIZE)
        return E_CENTRAL_MISSING;
    const u64 tailSize = std::min<u64>(fileSize, E_MAX_COMMENT + E_END_RECORD_SIZE);
    const u64 tailStart = fileSize - tailSize;
    oxVector<u8> tail((size_t)tailSize);
    if (!ReadAt(fd, tailStart, tail.data(), tail.size()))
        return E_CENTRAL_MISSING;
    // The last end-record signature, as minizip searches; its fixed part must be whole.
    u64 endPos = fileSize;
    for (size_t i = tail.size() - 3; i-- > 0;)
        if (IsEither(&tail[i], s_End))
        {
            endPos = tailStart + i;
            break;
        }
    if (endPos == fileSize || endPos + E_END_RECORD_SIZE > fileSize)
        return E_CENTRAL_MISSING;
    const u8* end = &tail[(size_t)(endPos - tailStart)];
    u64 entries = Le16(end + 10);
    u64 centralSize = Le32(end + 12);
    u64 centralOffset = Le32(end + 16);
    u64 centralEnd = endPos;
    bool zip64 = false;
    if (endPos >= E_ZIP64_LOCATOR_SIZE)
    {
        u8 locator[E_ZIP64_LOCATOR_SIZE];
        u8 record[E_ZIP64_END_SIZE];
        if (ReadAt(fd, endPos - E_ZIP64_LOCATOR_SIZE, locator, sizeof(locator)) && IsStandard(locator, s_Zip64Locator))
        {
            const u64 recordPos = Le64(locator + 8);
            // Once a locator is present its record must be usable; there is no falling back to the
            // end record's own fields here.
            if (recordPos + E_ZIP64_END_SIZE > endPos || !ReadAt(fd, recordPos, record, sizeof(record)) ||
                !IsStandard(record, s_Zip64End))
                return E_CENTRAL_DAMAGED;
            zip64 = true;
            entries = Le64(record + 32);
            centralSize = Le64(record + 40);
            centralOffset = Le64(record + 48);
            centralEnd = recordPos;
        }
    }
    // Several disks, or a directory that does not end where the end record starts.
    if (Le16(end + 4) != 0 || Le16(end + 6) != 0 || Le16(end + 8) != Le16(end + 10) || centralSize > centralEnd ||
        centralOffset > centralEnd - centralSize)
        return E_CENTRAL_DAMAGED;
    // An empty archive has size 0, so the start equals the end, the loop does not run and a count
    // of 0 matches.
    const u64 centralStart = centralEnd - centralSize;
    const u64 before = centralStart - centralOffset;

    Window window(fd);
    u64 pos = centralStart;
    u8 fixed[E_CENTRAL_FIXED_SIZE];
    // The records must end exactly at centralEnd; a remainder too short for a fixed part counts as
    // damage.
    while (pos < centralEnd)
    {
        if (pos + E_CENTRAL_FIXED_SIZE > centralEnd || !window.Read(pos, fixed, sizeof(fixed)) ||
            !IsEither(fixed, s_Central))
            return E_CENTRAL_DAMAGED;
        const u64 size = E_CENTRAL_FIXED_SIZE + (u64)Le16(fixed + 28) + Le16(fixed + 30) + Le16(fixed + 32);
        // The record and the local header it points at must lie where the format puts them.
        if (pos + size > centralEnd || (u64)Le32(fixed + 42) + before >= centralStart)
            return E_CENTRAL_DAMAGED;
        pos += size;
        // Counted only after the record passed its checks: if the fourth record is cut, the result
        // is damaged with outWhole at 3.
        ++outWhole;
    }
    // The 16-bit count stops at 65535 (minizip then walks the directory to its end).
    const bool counted = zip64 ? outWhole == entries : entries == 0xFFFF ? outWhole >= entries : outWhole == entries;
    // A 16-bit count of 65535 accepts 70000 walked records, while a count of 65534 accepts only
    // 65534.
    if (!counted)
        return E_CENTRAL_DAMAGED;
    // The end record's comment must be whole too.
    if (endPos + E_END_RECORD_SIZE + Le16(end + 20) > fileSize)
        return E_CENTRAL_DAMAGED;
    // This speaks for the directory alone: local headers are checked by offset only, and entry
    // data is not read.
    return E_CENTRAL_WHOLE;
}

// Opens and closes its own descriptor. A path that can't be opened, or is not a regular file, is
// reported as missing.
oxZipDiskStream::ECentral oxZipDiskStream::CheckCentralDirectory(const char* path, u64& outWhole)
{
    outWhole = 0;
    int fd;
    do
        fd = open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return E_CENTRAL_MISSING;
    struct stat st;
    ECentral result = E_CENTRAL_MISSING;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        result = CheckCentralDirectory(fd, (u64)st.st_size, outWhole);
    close(fd);
    return result;
}

// Resets the position, error, translation, cache and buffer, but keeps the write form, the
// expectation and the count of unexpected writes, which belong to the owner.
bool oxZipDiskStream::Open(const char* path, int mode)
{
    CloseFile();
    m_bError = false;
    m_uPos = 0;
    m_Translate.clear();
    m_uTranslateNext = 0;
    // A length of 0 makes the cache invalid, so bytes of a previous file can't be served for this
    // one.
    m_uCacheLength = 0;
    m_WriteBuffer.clear();
    // minizip asks READ|EXISTING to read, READ|WRITE|EXISTING to add, READ|WRITE|CREATE to create.
    int flags = O_CLOEXEC;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        flags |= O_RDONLY;
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else
        flags |= O_RDWR;
    do
        m_iFd = open(path, flags, 0644);
    while (m_iFd < 0 && errno == EINTR);
    if (m_iFd < 0)
        return false;
    struct stat st;
    // Seeking from the end and scanning the tail rely on the size fstat gives, so only regular
    // files are accepted.
    if (fstat(m_iFd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        CloseFile();
        return false;
    }
    if (!(mode & ZLIB_FILEFUNC_MODE_CREATE))
        FindAlternativeSignatures(m_iFd, (u64)st.st_size, m_Translate);
    return true;
}

// Returns the bytes obtained. Reaching the end of the file gives a short count without an error;
// only a failed read sets m_bError.
uLong oxZipDiskStream::ReadDirect(u8* out, uLong size, u64 pos)
{
    uLong done = 0;
    while (done < size)
    {
        const ssize_t n = pread(m_iFd, out + done, size - done, (off_t)(pos + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            m_bError = true;
            break;
        }
        if (n == 0)
            break;
        done += (uLong)n;
    }
    return done;
}

uLong oxZipDiskStream::Read(void* buf, uLong size)
{
    u8* out = static_cast<u8*>(buf);
    // Bytes still waiting in the write buffer are not in the file yet, so they go out before
    // anything is read back.
    if (!FlushWrites())
        return 0;
    uLong done;
    if (size >= E_READ_CACHE)
        done = ReadDirect(out, size, m_uPos);
    else
    {
        // The cache is refilled from the current position when the request is not wholly inside.
        // With bytes 0 to 65535 cached, a 10-byte read at 65530 reloads from 65530.
        if (m_uPos < m_uCacheStart || m_uPos + size > m_uCacheStart + m_uCacheLength)
        {
            m_ReadCache.resize(E_READ_CACHE);
            m_uCacheStart = m_uPos;
            m_uCacheLength = ReadDirect(m_ReadCache.data(), E_READ_CACHE, m_uPos);
        }
        // Near the end of the file even a fresh cache may hold less than asked; this gives the
        // short count, or 0 past the end.
        const u64 available = m_uCacheStart + m_uCacheLength > m_uPos ? m_uCacheStart + m_uCacheLength - m_uPos : 0;
        done = (uLong)std::min<u64>(size, available);
        if (done)
            memcpy(out, m_ReadCache.data() + (m_uPos - m_uCacheStart), done);
    }
    // Show PK where the file holds QL: the two first bytes of each known signature.
    if (done && !m_Translate.empty())
    {
        const u64 first = m_uPos;
        const u64 last = m_uPos + done; // exclusive
        // One byte earlier, because a signature starting just before this read has its second
        // letter inside it.
        const u64 from = first > 0 ? first - 1 : 0;
        // Reads mostly follow each other: start from where the last one stopped when that still fits.
        size_t i = m_uTranslateNext;
        const size_t n = m_Translate.size();
        // The remembered index is valid only if entries before it lie below from and the entry at
        // it does not; after a seek this fails and a binary search finds the place.
        if (i > n || (i > 0 && m_Translate[i - 1] >= from) || (i < n && m_Translate[i] < from))
            i = (size_t)(std::lower_bound(m_Translate.begin(), m_Translate.end(), from) - m_Translate.begin());
        for (; i < n && m_Translate[i] < last; ++i)
        {
            const u64 at = m_Translate[i];
            if (at >= first)
                out[at - first] = 'P';
            // Each letter is tested separately. For a signature at 100, a one-byte read at 100
            // gets only the P and keeps the index on it; the next read at 101 sets the K.
            if (at + 1 >= first && at + 1 < last)
                out[at + 1 - first] = 'K';
        }
        // A signature cut by the end of this read is needed again by the next one.
        m_uTranslateNext = (i > 0 && m_Translate[i - 1] + 1 >= last) ? i - 1 : i;
    }
    m_uPos += done;
    return done;
}

// Clearing the record state makes the next central-directory byte count as the first of a record.
void oxZipDiskStream::SetExpect(EExpect expect)
{
    m_eExpect = expect;
    m_uRecordPos = 0;
    m_uRecordSize = 0;
}

// Works byte by byte with its state in members, since a record, even its signature, may be split
// over several writes and one write may hold many records.
void oxZipDiskStream::TranslateCentral(u8* bytes, uLong size)
{
    for (uLong i = 0; i < size; ++i)
    {
        if (m_uRecordPos < E_CENTRAL_FIXED_SIZE)
        {
            // The byte is saved before it is changed, so the signature test at the end of the
            // fixed part still sees PK.
            m_Fixed[m_uRecordPos] = bytes[i];
            if (m_uRecordPos == 0 && bytes[i] == 'P')
                bytes[i] = 'Q';
            else if (m_uRecordPos == 1 && bytes[i] == 'K')
                bytes[i] = 'L';
        }
        ++m_uRecordPos;
        if (m_uRecordPos == E_CENTRAL_FIXED_SIZE)
        {
            if (!IsStandard(m_Fixed, s_Central))
            {
                // Not a central record after all: stop translating rather than guess.
                ++m_uUnexpected;
                OX_ERROR("CORE", "oxZipDiskStream: central directory record without its signature");
                SetExpect(E_EXPECT_NONE);
                return;
            }
            // Known only now that the length fields are in. With a 9-character name and nothing
            // else it is 55, and the next signature is expected after 55 bytes.
            m_uRecordSize = E_CENTRAL_FIXED_SIZE + (u32)Le16(m_Fixed + 28) + Le16(m_Fixed + 30) + Le16(m_Fixed + 32);
        }
        // m_uRecordSize stays 0 until the fixed part is complete. For a record of exactly 46 bytes
        // this matches on the same byte.
        if (m_uRecordSize && m_uRecordPos == m_uRecordSize)
        {
            m_uRecordPos = 0;
            m_uRecordSize = 0;
        }
    }
}

// Translates first, then buffers or writes. Returns the number of bytes accepted; buffered bytes
// count as accepted, so a disk error may only show at a later flush or at close.
uLong oxZipDiskStream::Write(const void* buf, uLong size)
{
    // Whatever was read before no longer describes the file.
    m_Translate.clear();
    const u8* bytes = static_cast<const u8*>(buf);
    if (m_bWriteAlternative && m_eExpect != E_EXPECT_NONE && size)
    {
        // The caller's buffer is const, so the signatures are changed in a copy.
        m_Scratch.assign(bytes, bytes + size);
        u8* copy = m_Scratch.data();
        if (m_eExpect == E_EXPECT_LOCAL_HEADER)
        {
            if (size == 4 && IsStandard(copy, s_Local))
                copy[0] = 'Q', copy[1] = 'L';
            else
            {
                ++m_uUnexpected;
                OX_ERROR("CORE", "oxZipDiskStream: local header expected, %lu other bytes written", size);
            }
            // The expectation serves one write, so entry data that happens to contain the same
            // bytes is left alone. The owner must announce each new local header.
            SetExpect(E_EXPECT_NONE);
        }
        else if (m_eExpect == E_EXPECT_END_RECORD)
        {
            // Between the zip64 records (kept as PK) and the end record.
            if (size == 4 && IsStandard(copy, s_End))
            {
                // Other writes in this state, such as the remaining zip64 fields, pass unchanged
                // and keep the state waiting.
                copy[0] = 'Q', copy[1] = 'L';
                SetExpect(E_EXPECT_NONE);
            }
        }
        else if (m_uRecordPos == 0 && size >= 4 && IsStandard(copy, s_End))
        {
            // The central directory is complete.
            copy[0] = 'Q', copy[1] = 'L';
            // Tested only between records (m_uRecordPos 0), so a name or extra field holding these
            // bytes is not taken for the end record.
            SetExpect(E_EXPECT_NONE);
        }
        else if (m_uRecordPos == 0 && size >= 4 && (IsStandard(copy, s_Zip64End) || IsStandard(copy, s_Zip64Locator)))
            SetExpect(E_EXPECT_END_RECORD);
        else
            TranslateCentral(copy, size);
        bytes = copy;
    }

    // The cached bytes may be the ones being overwritten, so the next small read loads them again.
    m_uCacheLength = 0;
    // Header fields patched after the data (sizes, CRC) usually still lie in the buffer.
    if (!m_WriteBuffer.empty() && m_uPos >= m_uWriteStart && m_uPos + size <= m_uWriteStart + m_WriteBuffer.size())
    {
        // With bytes 5000 to 5299 buffered, a 12-byte patch at 5014 goes to index 14 and needs no
        // disk write.
        memcpy(m_WriteBuffer.data() + (m_uPos - m_uWriteStart), bytes, size);
        m_uPos += size;
        return size;
    }
    // The buffer has a single start position, so a write that does not continue it exactly must
    // flush it first.
    if (!m_WriteBuffer.empty() && m_uPos != m_uWriteStart + m_WriteBuffer.size() && !FlushWrites())
        return 0;
    if (m_WriteBuffer.size() + size > E_WRITE_BUFFER && !FlushWrites())
        return 0;
    // The buffer is empty here, because any content plus this size would have exceeded the limit
    // and been flushed; the direct write can't overtake older bytes.
    if (size >= E_WRITE_BUFFER)
    {
        uLong done = 0;
        while (done < size)
        {
            const ssize_t n = pwrite(m_iFd, bytes + done, size - done, (off_t)(m_uPos + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                m_bError = true;
                break;
            }
            done += (uLong)n;
        }
        // After a failure the position moves only by what reached the disk, and the short count
        // tells minizip.
        m_uPos += done;
        return done;
    }
    // The first bytes put into an empty buffer fix its place in the file; the logical position may
    // move on independently.
    if (m_WriteBuffer.empty())
        m_uWriteStart = m_uPos;
    m_WriteBuffer.insert(m_WriteBuffer.end(), bytes, bytes + size);
    m_uPos += size;
    return size;
}

// An empty buffer succeeds without a system call. The buffer is emptied on failure too, which then
// shows in the result and in m_bError.
bool oxZipDiskStream::FlushWrites()
{
    const u8* bytes = m_WriteBuffer.data();
    const size_t size = m_WriteBuffer.size();
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = pwrite(m_iFd, bytes + done, size - done, (off_t)(m_uWriteStart + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_bError = true;
            break;
        }
        done += (size_t)n;
    }
    m_WriteBuffer.clear();
    return done == size;
}

long oxZipDiskStream::Seek(ZPOS64_T offset, int origin)
{
    u64 base = 0;
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = m_uPos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
    {
        // The file size leaves out buffered bytes, so they must be written before the end is
        // measured.
        if (!FlushWrites())
            return -1;
        struct stat st;
        if (fstat(m_iFd, &st) != 0)
            return -1;
        base = (u64)st.st_size;
        break;
    }
    default:
        return -1;
    }
    // minizip passes backward moves from the end as wrapped unsigned values.
    const u64 target = base + (u64)offset;
    // Unsigned addition wraps as intended: 1000 plus the wrapped form of -22 gives 978. From a
    // base of 10 the sum has its top bit set, which is refused as a position before the start.
    if ((s64)target < 0)
        return -1;
    m_uPos = target;
    return 0;
}

int oxZipDiskStream::CloseFile()
{
    if (m_iFd < 0)
        return 0;
    // The flush result is kept and the descriptor closed regardless, so a failed flush does not
    // leak it. Clearing m_iFd makes a second call harmless.
    const bool flushed = FlushWrites();
    const int rc = close(m_iFd);
    m_iFd = -1;
    return rc == 0 && flushed ? 0 : -1;
}

voidpf oxZipDiskStream::OpenFunc(voidpf opaque, const void* filename, int mode)
{
    oxZipDiskStream* self = static_cast<oxZipDiskStream*>(opaque);
    if (!filename || !self->Open(static_cast<const char*>(filename), mode))
        return nullptr;
    // The object itself is the stream handle that the other callbacks cast back, so one object
    // serves one open file at a time.
    return self;
}

uLong oxZipDiskStream::ReadFunc(voidpf, voidpf stream, void* buf, uLong size)
{
    return static_cast<oxZipDiskStream*>(stream)->Read(buf, size);
}

uLong oxZipDiskStream::WriteFunc(voidpf, voidpf stream, const void* buf, uLong size)
{
    return static_cast<oxZipDiskStream*>(stream)->Write(buf, size);
}

ZPOS64_T oxZipDiskStream::TellFunc(voidpf, voidpf stream) { return static_cast<oxZipDiskStream*>(stream)->m_uPos; }

long oxZipDiskStream::SeekFunc(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    return static_cast<oxZipDiskStream*>(stream)->Seek(offset, origin);
}

int oxZipDiskStream::CloseFunc(voidpf, voidpf stream) { return static_cast<oxZipDiskStream*>(stream)->CloseFile(); }

// The flag stays set from the first failed read or write until the next Open.
int oxZipDiskStream::ErrorFunc(voidpf, voidpf stream)
{
    return static_cast<oxZipDiskStream*>(stream)->m_bError ? 1 : 0;
}
