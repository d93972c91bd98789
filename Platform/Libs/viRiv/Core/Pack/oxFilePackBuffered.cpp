/*
 * Streams one pack entry at a time through a single zlib state and one work buffer. For writing,
 * AddFile takes the end of the pack file as the entry's offset, AddData appends stored or deflated
 * bytes and counts them, and EndFile puts the final sizes into the table. For reading, Extract
 * copies the table entry, seeks to its bytes and may deliver a first piece, and InflateBuffered
 * goes on from the file position and counters the previous call left. Both directions share
 * m_FileInfo, the zlib state and the buffer, so one entry must be finished before another starts.
 */
#include "oxFilePackBuffered.h"

#include <cstring>

#include <zlib.h>

#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"

oxFilePackBuffered::oxFilePackBuffered()
    : m_stream(nullptr)
    , m_bDeflating(false)
    , m_bInflating(false)
    , m_pWorkBuffer(nullptr)
    , m_uWritten(0)
    , m_uDelivered(0)
    , m_uStoredRead(0)
{
    // Either allocation can fail and leave its pointer null; AddFile and Extract then refuse to
    // start an entry.
    m_stream = (z_stream*)OX_MALLOC(sizeof(z_stream), 0);
    if (m_stream)
        memset(m_stream, 0, sizeof(z_stream));
    m_pWorkBuffer = (u8*)OX_MALLOC(E_BLOCK_SIZE, 0);
}

oxFilePackBuffered::~oxFilePackBuffered()
{
    if (m_bDeflating)
        deflateEnd(m_stream);
    EndInflate();
    if (m_stream)
        OX_FREE(m_stream);
    if (m_pWorkBuffer)
        OX_FREE(m_pWorkBuffer);
}

// The flag makes a call without a running inflate do nothing, so every path that finishes or
// abandons an entry can use it.
void oxFilePackBuffered::EndInflate()
{
    if (m_bInflating)
        inflateEnd(m_stream);
    m_bInflating = false;
}

// Nothing is read from source here: the content arrives through AddData, and size is provisional
// until EndFile.
bool oxFilePackBuffered::AddFile(const oxString& fileName, oxStreamIO* source, u32 size, bool store)
{
    if (fileName.IsEmpty())
    {
        OX_ERROR("CORE", "oxFilePackBuffered::AddFile() of an empty filename!");
        return false;
    }
    if (!m_stream || !m_pWorkBuffer || !m_bCreated || !m_pFile || m_pFile->Seek(0, oxStream::E_SEEK_END) != 0)
    {
        OX_ERROR("CORE", "AddFile : error writing %s in pack file\n", fileName.c_str());
        return false;
    }
    // An entry that never reached EndFile still owns zlib memory, and the memset below would wipe
    // the pointers to it.
    if (m_bDeflating)
    {
        deflateEnd(m_stream);
        m_bDeflating = false;
    }
    // The new record holds no digest and the streaming calls compute none; VerifyEntry lets such
    // entries pass.
    m_FileInfo = oxFileInfo();
    m_FileInfo.m_Info.m_Flag = oxFileInfo::E_FLAG_NONE;
    m_FileInfo.m_Info.m_CompressionMethod = store ? oxFileInfo::E_COMPRESSION_NONE : oxFileInfo::E_COMPRESSION_ZIP;
    m_FileInfo.m_Info.m_UncompressedSize = size;
    // The seek above moved to the end, so the file size is where the first byte will land. Bytes
    // of another entry written before EndFile would end up inside this one.
    m_FileInfo.m_Info.m_OffsetInPak = (u32)m_pFile->GetSize64();
    m_FileInfo.m_strFilename = GetKey(fileName);
    m_uWritten = 0;
    if (!store)
    {
        memset(m_stream, 0, sizeof(z_stream));
        const int ret = deflateInit(m_stream, Z_DEFAULT_COMPRESSION);
        if (ret != Z_OK)
        {
            OX_ERROR("CORE", "oxFilePackBuffered::AddFile(), error in deflateInit, return code is %d", ret);
            return false;
        }
        m_bDeflating = true;
    }
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // The table lists the entry from here on with a compressed size of 0, replacing an earlier
    // entry of the same key.
    m_FileTable[m_FileInfo.m_strFilename] = m_FileInfo;
    return true;
}

bool oxFilePackBuffered::AddData(oxStreamBin* source, u32 length, s32 flush, bool store)
{
    OX_ASSERT(source, "CORE", "_pSrcStream is NULL!");
    if (!source || !m_pFile || !m_pWorkBuffer)
        return false;
    if (length > E_BLOCK_SIZE || length > source->GetBufferSize() || (length && !source->GetBuffer()))
    {
        OX_ERROR("CORE", "AddFile : error writing %s in pack file\n", m_FileInfo.m_strFilename.c_str());
        return false;
    }
    if (store)
    {
        // A last call with nothing left is normal. The deflate path below must still run for it,
        // because Z_FINISH has the end of the zlib stream to write.
        if (length == 0)
            return true;
        memcpy(m_pWorkBuffer, source->GetBuffer(), length);
        if (m_pFile->Write(m_pWorkBuffer, 1, length) != length)
        {
            OX_ERROR("CORE", "AddFile : error writing %s in pack file\n", m_FileInfo.m_strFilename.c_str());
            return false;
        }
        m_uWritten += length;
        return true;
    }
    if (!m_bDeflating)
        return false;
    m_stream->next_in = source->GetBuffer();
    m_stream->avail_in = length;
    // A full output buffer means more may be pending. With 262,200 bytes to come, the first pass
    // writes 262,144 and leaves avail_out at 0; the second writes 56 and ends the loop.
    do
    {
        m_stream->next_out = m_pWorkBuffer;
        m_stream->avail_out = E_BLOCK_SIZE;
        // If the previous pass filled the buffer exactly, zlib may report Z_BUF_ERROR for lack of
        // progress, which is harmless here.
        const int ret = deflate(m_stream, flush);
        OX_ASSERT(ret != Z_STREAM_ERROR, "CORE", "AddFile(): ZLib stream error in deflate");
        if (ret == Z_STREAM_ERROR)
            return false;
        const u32 produced = E_BLOCK_SIZE - m_stream->avail_out;
        if (produced && m_pFile->Write(m_pWorkBuffer, 1, produced) != produced)
        {
            OX_ERROR("CORE", "AddFile : error writing %s in pack file\n", m_FileInfo.m_strFilename.c_str());
            deflateEnd(m_stream);
            m_bDeflating = false;
            return false;
        }
        m_uWritten += produced;
    } while (m_stream->avail_out == 0);
    OX_ASSERT(m_stream->avail_in == 0, "CORE", "AddFile(): error, all input should be used");
    return true;
}

// A deflated entry needs its Z_FINISH call to AddData first: deflateEnd frees the state without
// writing, so pending output would be lost.
bool oxFilePackBuffered::EndFile(oxStreamBin* source, u32 unused, bool store)
{
    if (!source)
        return false;
    m_FileInfo.m_Info.m_UncompressedSize = source->GetTotal();
    m_FileInfo.m_Info.m_CompressedSize = m_uWritten;
    if (!store && m_bDeflating)
    {
        deflateEnd(m_stream);
        m_bDeflating = false;
    }
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    m_FileTable[m_FileInfo.m_strFilename] = m_FileInfo;
    return true;
}

bool oxFilePackBuffered::Extract(const oxString& key, void* destination, u32 length, u32* produced)
{
    if (produced)
        *produced = 0;
    if (!m_stream || !m_pWorkBuffer)
        return false;
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        auto it = m_FileTable.find(key);
        if (it == m_FileTable.end() || it->second.IsDeleted())
        {
            OX_ERROR("CORE", "Error while extracting <%s> from pak <%s>, fat entry not found", key.c_str(),
                     m_strName.c_str());
            return false;
        }
        // The copy lets the later InflateBuffered calls work without the table or its lock.
        m_FileInfo = it->second;
    }
    EndInflate();
    m_uDelivered = 0;
    m_uStoredRead = 0;
    // A pack opened just for this call is closed again below, so only the first piece can be had;
    // InflateBuffered returns 0 once the file is closed.
    const bool openedHere = !m_pFile || !m_pFile->IsOpen();
    if (openedHere && !OpenFile(oxString("rb")))
    {
        OX_ERROR("CORE", "Can't open file pak <%s> while extracting", m_strName.c_str());
        return false;
    }
    bool ok = m_pFile->SeekAbsolute(m_FileInfo.m_Info.m_OffsetInPak);
    u32 first = 0;
    if (ok && m_FileInfo.m_Info.m_CompressionMethod == oxFileInfo::E_COMPRESSION_ZIP)
    {
        // Zeroing also sets avail_in to 0, which makes the first InflateBuffered read fresh bytes
        // instead of leftovers from another entry.
        memset(m_stream, 0, sizeof(z_stream));
        ok = inflateInit(m_stream) == Z_OK;
        m_bInflating = ok;
        if (ok && destination && length)
            first = InflateBuffered(destination, length);
    }
    else if (ok && m_FileInfo.m_Info.m_CompressionMethod == oxFileInfo::E_COMPRESSION_NONE)
    {
        OX_ASSERT(m_FileInfo.m_Info.m_CompressedSize == m_FileInfo.m_Info.m_UncompressedSize, "CORE",
                  "Invalid m_FileInfo!");
        if (destination && length)
            first = InflateBuffered(destination, length);
    }
    else
        ok = false;
    if (openedHere)
        ReleaseFile(false);
    if (produced)
        *produced = first;
    return ok;
}

u32 oxFilePackBuffered::InflateBuffered(void* destination, u32 length, u32 unused)
{
    if (!destination || length == 0 || !m_pFile || !m_pFile->IsOpen())
        return 0;
    if (length > E_BLOCK_SIZE)
        length = E_BLOCK_SIZE;
    const oxFileInfoBlock& info = m_FileInfo.m_Info;
    if (info.m_CompressionMethod == oxFileInfo::E_COMPRESSION_NONE)
    {
        OX_ASSERT(info.m_CompressedSize == info.m_UncompressedSize, "CORE", "Invalid m_FileInfo!");
        // Never read past the entry into the next one.
        const u32 left = info.m_UncompressedSize - m_uDelivered;
        // An entry of 300,000 bytes read in full steps gives 262,144, then 37,856, after which
        // left is 0.
        const u32 n = m_pFile->Read(destination, 1, length < left ? length : left);
        m_uDelivered += n;
        return n;
    }
    if (info.m_CompressionMethod != oxFileInfo::E_COMPRESSION_ZIP || !m_bInflating)
        return 0;
    // This catches a deflated entry whose content size is 0; larger ones close the inflate with
    // their last piece and stop at the check above.
    if (m_uDelivered >= info.m_UncompressedSize)
    {
        EndInflate();
        return 0;
    }
    m_stream->next_out = (Bytef*)destination;
    const u32 wanted = info.m_UncompressedSize - m_uDelivered;
    // The output is capped by the size in the table, so a stream that inflates to more cannot
    // overrun it.
    m_stream->avail_out = length < wanted ? length : wanted;
    const u32 room = m_stream->avail_out;
    bool ended = false;
    while (m_stream->avail_out > 0)
    {
        if (m_stream->avail_in == 0)
        {
            // Input stops at the entry's stored size, which keeps the next entry's bytes out of
            // zlib.
            const u32 left = info.m_CompressedSize - m_uStoredRead;
            const u32 n = left < E_BLOCK_SIZE ? left : (u32)E_BLOCK_SIZE;
            const u32 got = n ? m_pFile->Read(m_pWorkBuffer, 1, n) : 0;
            if (got == 0)
                break;
            m_uStoredRead += got;
            m_stream->next_in = m_pWorkBuffer;
            m_stream->avail_in = got;
        }
        const int ret = inflate(m_stream, Z_NO_FLUSH);
        OX_ASSERT(ret != Z_STREAM_ERROR, "CORE", "InflateBuffered(): ZLib stream error in deflate");
        if (ret == Z_STREAM_ERROR || ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR)
        {
            OX_ERROR("CORE", "Error while extracting <%s> from pak <%s>", m_FileInfo.m_strFilename.c_str(),
                     m_strName.c_str());
            // The failed piece is not counted, so IsStreamComplete stays false and tells this 0
            // from the one at the end.
            EndInflate();
            return 0;
        }
        if (ret == Z_STREAM_END)
        {
            ended = true;
            break;
        }
        // No progress despite remaining input would loop forever; with the input used up, the next
        // pass reads more.
        if (ret == Z_BUF_ERROR && m_stream->avail_in != 0)
            break;
    }
    const u32 produced = room - m_stream->avail_out;
    m_uDelivered += produced;
    if (ended && m_uDelivered < info.m_UncompressedSize)
    {
        // The table claimed more than the entry's data holds: what it claims cannot arrive.
        OX_ERROR("CORE", "Entry <%s> of pak <%s> ends after %u of its %u bytes", m_FileInfo.m_strFilename.c_str(),
                 m_strName.c_str(), m_uDelivered, info.m_UncompressedSize);
        EndInflate();
        return produced;
    }
    if (m_uDelivered >= info.m_UncompressedSize)
        EndInflate();
    return produced;
}
