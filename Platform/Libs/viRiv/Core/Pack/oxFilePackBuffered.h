#pragma once
// A pack that streams one large entry through zlib in 256 KiB steps, so a save
// archive is written or read without holding the whole entry in memory.
//
// Writing: AddFile, then AddData for each full chunk of a buffered oxStreamBin
// (bound as its write callback with Z_NO_FLUSH) and once more with Z_FINISH for
// the rest, then EndFile, then Close.
// Reading (the pack kept open): Extract once, then InflateBuffered as the read
// callback of the destination stream until it returns 0.
// The streaming calls take no lock: one thread drives an entry from start to end.
#include "oxFilePack.h"

class oxFilePackBuffered : public oxFilePack
{
public:
    oxFilePackBuffered();
    ~oxFilePackBuffered() override;

    bool AddFile(const oxString& fileName, oxStreamIO* source, u32 size, bool store);
    // length (at most 256 KiB) bytes at the start of source's buffer; flush is Z_NO_FLUSH or Z_FINISH.
    bool AddData(oxStreamBin* source, u32 length, s32 flush, bool store);
    bool EndFile(oxStreamBin* source, u32 unused, bool store);

    // Positions on an entry; produced (optional) receives the bytes the first step put in
    // destination (at most length).
    bool Extract(const oxString& key, void* destination, u32 length, u32* produced = nullptr);
    // Next piece of the entry, at most length (256 KiB) bytes; 0 at the end or on error.
    u32 InflateBuffered(void* destination, u32 length, u32 unused = 0);

    bool IsStreamComplete() const { return m_uDelivered == m_FileInfo.m_Info.m_UncompressedSize; }

    // The plain oxFilePack::AddFile (called qualified) and ExtractFile stay usable for small entries.

private:
    void EndInflate();

    struct z_stream_s* m_stream;
    bool m_bDeflating;
    bool m_bInflating;
    oxFileInfo m_FileInfo;
    u8* m_pWorkBuffer;
    u32 m_uWritten;    // stored bytes written for the current entry
    u32 m_uDelivered;  // content bytes delivered for the current entry
    u32 m_uStoredRead; // stored bytes read for the current entry
};
