#pragma once
// Shared steps of the tourism records' save chunks: field transfers that stop at
// the chunk's end, counts checked against the bytes left, non-finite floats read
// back as their initial value, and object references through the save archive.
#include <cmath>

#include "cbSave.h"
#include "oxStreamIO.h"
#include "oxTypes.h"

// The log module of the tourism records.
inline constexpr const char* kstoRecordModule = "SIMTOURIST";

// The transfers of one open chunk. A read that finds the chunk too short reports
// once, skips to the chunk's end and fails every later transfer of the chunk.
class stoChunkIO
{
public:
    stoChunkIO(oxStreamIO& stream, cbSerializeTag& tag, const char* who);

    bool IsLoading() const { return m_bLoading; }
    bool IsOk() const { return m_bOk; }
    u16 GetVersion() const { return m_rTag.GetVersion(); }
    oxStreamIO& GetStream() { return m_rStream; }

    // Fixed-width bytes (little-endian values of that width).
    bool Bytes(void* data, u32 size);
    bool U32(u32& value) { return Bytes(&value, 4); }
    bool U64(u64& value) { return Bytes(&value, 8); }
    bool Flag(bool& value);
    // A float read as not finite takes the initial value; reported once per chunk.
    bool F32(f32& value, f32 initial);
    bool F64(f64& value, f64 initial);
    // Reading: count records of at least leastBytes each fit in the chunk's bytes
    // left; else reported, the chunk skipped and false. Writing: true.
    bool CountFits(u32 count, u32 leastBytes, const char* what);
    // An object reference through the save with the kind tag its target registered
    // with. Without a save: 4 zero bytes written, 4 bytes dropped, the reference null.
    template <class T>
    bool Reference(cbSave* save, T*& pointer, u32 kindTag)
    {
        if (!Room(4))
            return false;
        if (save && save->GetStream() == &m_rStream)
        {
            save->SerializePointer(pointer, kindTag);
            return true;
        }
        u32 none = 0;
        if (!Bytes(&none, 4))
            return false;
        if (m_bLoading)
            pointer = nullptr;
        return true;
    }
    // Reports the chunk as damaged (what says why), skips it; false.
    bool Fail(const char* what);

private:
    bool Room(u32 size);
    void ReportNotFinite();

    oxStreamIO& m_rStream;
    cbSerializeTag& m_rTag;
    const char* m_pWho;
    bool m_bLoading;
    bool m_bOk;
    bool m_bReportedNotFinite = false;
};
