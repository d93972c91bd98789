#pragma once
// Disk I/O under minizip for the zip folders (internal to oxFileZipDir.cpp and its tests).
//
// Our archives may carry the signatures "QL" where the zip format has "PK". The
// zip code itself is left alone: this layer shows minizip a standard archive.
// - Reading: when the file is opened, the end record and the central directory are
//   walked once; the positions of the local headers, central headers and end record
//   that hold the QL form are kept, and reads covering them return PK there.
// - Writing: minizip writes each local-header and end-record signature as one 4-byte
//   write, and the central directory as a run of whole records at close. The owner
//   tells the stream what comes next (ExpectLocalHeader / ExpectCentralDirectory) and
//   the stream turns those signatures into QL on their way to the disk.
#include <minizip/ioapi.h>

#include "oxTypes.h"
#include "oxVector.h"

class oxZipDiskStream
{
public:
    enum EExpect : u32
    {
        E_EXPECT_NONE = 0,
        E_EXPECT_LOCAL_HEADER = 1,
        E_EXPECT_CENTRAL_DIRECTORY = 2,
        E_EXPECT_END_RECORD = 3, // after zip64 records
    };

    oxZipDiskStream() = default;
    ~oxZipDiskStream();
    oxZipDiskStream(const oxZipDiskStream&) = delete;
    oxZipDiskStream& operator=(const oxZipDiskStream&) = delete;

    // The callbacks handed to unzOpen2_64 / zipOpen2_64; the file name given to those is the
    // system path (UTF-8).
    void FillFileFunc(zlib_filefunc64_def& def);

    // True: headers written from now on get the QL signatures.
    void SetWriteAlternative(bool alternative) { m_bWriteAlternative = alternative; }
    void ExpectLocalHeader() { SetExpect(E_EXPECT_LOCAL_HEADER); }
    void ExpectCentralDirectory() { SetExpect(E_EXPECT_CENTRAL_DIRECTORY); }
    // Signature writes that did not look as expected (0 for a sound archive).
    u32 GetUnexpectedWrites() const { return m_uUnexpected; }

    bool IsOpen() const { return m_iFd >= 0; }
    // Positions whose signature bytes are shown as PK to the reader (tests).
    const oxVector<u64>& GetTranslatedPositions() const { return m_Translate; }

    // What the end record and the central directory of a file amount to.
    enum ECentral : u32
    {
        E_CENTRAL_WHOLE = 0,   // end record found, every record inside the directory, counts agree
        E_CENTRAL_DAMAGED = 1, // end record found, but the records do not fill the directory as stated
        E_CENTRAL_MISSING = 2, // no readable end record: not an archive
    };
    // Walks the central directory of either signature form. Each record's own lengths are
    // checked against the directory's size and the end record before the next is read;
    // outWhole receives the number of whole records before any damage.
    static ECentral CheckCentralDirectory(int fd, u64 fileSize, u64& outWhole);
    static ECentral CheckCentralDirectory(const char* path, u64& outWhole);

    // Finds, in an open file, the positions of the signatures written in the QL form:
    // end record, central headers and the local headers they point at.
    static void FindAlternativeSignatures(int fd, u64 fileSize, oxVector<u64>& out);

private:
    static voidpf OpenFunc(voidpf opaque, const void* filename, int mode);
    static uLong ReadFunc(voidpf opaque, voidpf stream, void* buf, uLong size);
    static uLong WriteFunc(voidpf opaque, voidpf stream, const void* buf, uLong size);
    static ZPOS64_T TellFunc(voidpf opaque, voidpf stream);
    static long SeekFunc(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int CloseFunc(voidpf opaque, voidpf stream);
    static int ErrorFunc(voidpf opaque, voidpf stream);

    bool Open(const char* path, int mode);
    uLong Read(void* buf, uLong size);
    uLong Write(const void* buf, uLong size);
    long Seek(ZPOS64_T offset, int origin);
    int CloseFile();
    // minizip reads and writes headers a few bytes at a time: both go through a buffer.
    bool FlushWrites();
    uLong ReadDirect(u8* out, uLong size, u64 pos);
    void SetExpect(EExpect expect);
    // Turns the central-record signatures inside one write of the central directory into QL.
    void TranslateCentral(u8* bytes, uLong size);

    int m_iFd = -1;
    u64 m_uPos = 0;
    bool m_bError = false;
    oxVector<u64> m_Translate;
    size_t m_uTranslateNext = 0; // where the next sequential read starts looking in m_Translate

    bool m_bWriteAlternative = false;
    EExpect m_eExpect = E_EXPECT_NONE;
    u32 m_uRecordPos = 0;  // offset inside the current central record
    u32 m_uRecordSize = 0; // whole size once its fixed part is known
    u8 m_Fixed[46] = {};   // fixed part of the current central record
    u32 m_uUnexpected = 0;
    oxVector<u8> m_Scratch;

    oxVector<u8> m_ReadCache;
    u64 m_uCacheStart = 0;
    u64 m_uCacheLength = 0;
    oxVector<u8> m_WriteBuffer;
    u64 m_uWriteStart = 0;
};
