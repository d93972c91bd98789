#pragma once
// Versioned chunk around a payload:
//   u32 version | 0x80000000, u16 0xBEBE, payload, u16 0xEDED.
// The constructor opens the chunk, the destructor checks or writes the end marker.
// In read mode GetVersion gives the stored version, so payload code can read
// older layouts. IsValid turns false once a marker or the version was refused; a
// stored word without the flag bit is a chunk written without markers.
#include "oxStreamIO.h"
#include "oxTypes.h"

class oxSerializeTag
{
public:
    enum : u32
    {
        E_TAG_FLAG = 0x80000000u,
    };
    enum : u16
    {
        E_BEGIN_MARKER = 0xBEBE,
        E_END_MARKER = 0xEDED,
    };

    // Inline: a model load opens several chunks a node; the reports stay out of line.
    oxSerializeTag(oxStreamIO& stream, u32 version) : m_pStream(&stream) { Begin(version); }
    ~oxSerializeTag() { CheckTag(E_END_MARKER); }
    oxSerializeTag(const oxSerializeTag&) = delete;
    oxSerializeTag& operator=(const oxSerializeTag&) = delete;

    void Begin(u32 version)
    {
        m_uWord = version + E_TAG_FLAG;
        if (m_pStream->SerializeU32(m_uWord) != 1)
        {
            RefuseShortStream();
            return;
        }
        m_uVersion = m_uWord & ~(u32)E_TAG_FLAG;
        // A word without the flag comes from a file written before chunks carried markers:
        // CheckTag then reads none.
        CheckTag(E_BEGIN_MARKER);
        if (m_pStream->IsReading() && version < m_uVersion)
            RefuseVersion();
    }
    // Writes or checks a u16 marker; false (with a logged error) when the stored one differs.
    bool CheckTag(u16 marker)
    {
        if (!(m_uWord & E_TAG_FLAG))
            return true;
        u16 value = marker;
        if (m_pStream->SerializeU16(value) == 1 && value == marker)
            return true;
        return RefuseTag();
    }
    u32 GetVersion() const { return m_uVersion; }
    bool IsValid() const { return m_bValid; }

private:
    // A marker that differs or is missing: the chunk is refused, reported once.
    bool RefuseTag();
    // Nothing stored: the chunk is refused, with no markers to check either.
    void RefuseShortStream();
    // A stored version above the reader's.
    void RefuseVersion();

    u32 m_uWord = 0;
    u32 m_uVersion = 0;
    oxStreamIO* m_pStream;
    bool m_bValid = true;
};
