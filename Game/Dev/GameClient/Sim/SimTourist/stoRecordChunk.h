#pragma once
// Shared steps of the tourism records' save chunks: field transfers that stop at
// the chunk's end, counts checked against the bytes left, non-finite floats read
// back as their initial value, and object references through the save archive.
#include <cmath>

#include "cbSave.h"
#include "oxStreamIO.h"
#include "oxTypes.h"

// The whole part of a value kept within [low, high] first, so the conversion to an
// integer is always defined: NaN counts 0, and -0 comes out as 0.
inline f32 stoWholeNumber(f32 value, f32 low, f32 high)
{
    if (std::isnan(value))
        value = 0.0f;
    value = value < low ? low : (value > high ? high : value);
    return std::trunc(value) + 0.0f;
}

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
    // Reading: count records of at least leastBytes each fit in the chunk's bytes
    // left; else reported, the chunk skipped and false. Writing: true.
    bool CountFits(u32 count, u32 leastBytes, const char* what);
    // A count moved, then checked as CountFits does.
    bool Count(u32& count, u32 leastBytes, const char* what)
    {
        return U32(count) && CountFits(count, leastBytes, what);
    }

    // What a failed read leaves in a list: E_LEAVE the list as the read left it;
    // E_EMPTY no entries when the count failed; E_TRIM that, and only the entries
    // read whole when an entry failed.
    enum class ListDamage : u8
    {
        E_LEAVE,
        E_EMPTY,
        E_TRIM,
    };
    // A list: its size as a count (checked as Count does), then each entry moved by
    // transfer(entry) in order. Reading sizes the list to the count with fresh
    // entries first, so the entries never move while they are read. An entry whose
    // transfer fails ends the list and fails the chunk with damaged (when given; a
    // transfer through this chunk reports its own failure). False on any failure.
    template <class List, class Transfer>
    bool Entries(List& values, u32 leastBytes, const char* what, ListDamage damage, const char* damaged,
                 Transfer&& transfer)
    {
        u32 count = (u32)values.size();
        if (!Count(count, leastBytes, what))
        {
            if (m_bLoading && damage != ListDamage::E_LEAVE)
                values.clear();
            return false;
        }
        if (m_bLoading)
        {
            values.clear();
            values.resize(count);
        }
        for (u32 i = 0; i < count; ++i)
            if (!transfer(values[i]))
            {
                if (m_bLoading && damage == ListDamage::E_TRIM)
                    values.resize(i);
                return damaged ? Fail(damaged) : false;
            }
        return true;
    }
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
    // Reports, once per chunk, a saved float that is not finite.
    void ReportNotFinite();

private:
    bool Room(u32 size);

    static constexpr u64 E_END_UNKNOWN = ~0ull;

    oxStreamIO& m_rStream;
    cbSerializeTag& m_rTag;
    u64 m_uEnd = E_END_UNKNOWN;
    bool m_bTellEnd = true;
    const char* m_pWho;
    bool m_bLoading;
    bool m_bOk;
    bool m_bReportedNotFinite = false;
};

// Fixed-width fields of one chunk moved through the stream as one block, in the
// order they were added; floats read as not finite take their initial value.
class stoFieldBlock
{
public:
    template <class T>
    stoFieldBlock& Add(T& field)
    {
        static_assert(sizeof(T) == 4 || sizeof(T) == 8, "fixed-width fields only");
        return Push(&field, (u8)sizeof(T), E_KIND_RAW, 0.0);
    }
    stoFieldBlock& Flag(bool& field) { return Push(&field, 1, E_KIND_FLAG, 0.0); }
    stoFieldBlock& F32(f32& field, f32 initial) { return Push(&field, 4, E_KIND_F32, initial); }
    stoFieldBlock& F64(f64& field, f64 initial) { return Push(&field, 8, E_KIND_F64, initial); }
    // False when the chunk could not hold the block (reported by io).
    bool Transfer(stoChunkIO& io);

private:
    enum : u8
    {
        E_KIND_RAW,
        E_KIND_FLAG,
        E_KIND_F32,
        E_KIND_F64,
    };
    static constexpr u32 E_MAX_FIELDS = 12;
    struct Field
    {
        void* m_pField;
        f64 m_dInitial;
        u8 m_uSize;
        u8 m_uKind;
    };
    stoFieldBlock& Push(void* field, u8 size, u8 kind, f64 initial)
    {
        // A block holds at most E_MAX_FIELDS: the records add fewer.
        if (m_uCount < E_MAX_FIELDS)
        {
            m_aFields[m_uCount++] = Field{field, initial, size, kind};
            m_uBytes += size;
        }
        return *this;
    }

    Field m_aFields[E_MAX_FIELDS];
    u32 m_uCount = 0;
    u32 m_uBytes = 0;
};
