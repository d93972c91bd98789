#include "upcBatchItems.h"

#include <charconv>
#include <cstring>

#include "oxLog.h"

namespace
{
const char s_ItemDelimiter = ';';

bool ItemIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void ItemAppendNumber(std::string& out, uint32_t v)
{
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), v);
    out.append(digits, r.ptr);
}

// Reads the fields of one item text in order. Once a field fails (a number
// with no digit where it starts, or too large for its field; a string longer
// than the limit) or the text ends, every field after it is left as it was.
class ItemReader
{
public:
    ItemReader(const std::string& text, const char* item)
        : m_pAt(text.data())
        , m_pEnd(text.data() + text.size())
        , m_pItem(item)
    {}

    // An unsigned number of at most max after white space.
    template <class T>
    void Number(T& field, uint32_t max)
    {
        if (m_bStopped)
            return;
        SkipSpace();
        if (m_pAt == m_pEnd)
        {
            m_bStopped = true;
            return;
        }
        uint64_t value = 0;
        const char* p = m_pAt;
        while (p != m_pEnd && *p >= '0' && *p <= '9' && value <= max)
            value = value * 10 + static_cast<uint64_t>(*p++ - '0');
        if (p == m_pAt || value > max)
        {
            // A sign, another byte, or a number beyond the field: the rest stays unread.
            OX_WARNING("NETWORK", "%s text: field %u is not an unsigned number that fits, the rest is not read",
                       m_pItem, m_uField + 1);
            m_bStopped = true;
            return;
        }
        m_pAt = p;
        field = static_cast<T>(value);
        ++m_uField;
    }

    // The one byte after a number that another field follows.
    void SkipOne()
    {
        if (m_bStopped)
            return;
        if (m_pAt == m_pEnd)
            m_bStopped = true;
        else
            ++m_pAt;
    }

    // The bytes up to the next ';' or the end, which the ';' is consumed with;
    // kept up to the first zero byte.
    void Field(std::string& field)
    {
        if (m_bStopped)
            return;
        const char* stop = static_cast<const char*>(std::memchr(m_pAt, s_ItemDelimiter, m_pEnd - m_pAt));
        if (!stop)
            stop = m_pEnd;
        const size_t length = static_cast<size_t>(stop - m_pAt);
        const size_t kept = length > E_UPC_ITEM_MAX_STRING ? E_UPC_ITEM_MAX_STRING : length;
        field.assign(m_pAt, strnlen(m_pAt, kept));
        ++m_uField;
        // A longer field or the end of the text leaves the fields after it unread.
        if (length > E_UPC_ITEM_MAX_STRING || stop == m_pEnd)
        {
            m_bStopped = true;
            return;
        }
        m_pAt = stop + 1;
    }

    // One word after white space; a text without one leaves the field.
    void Word(std::string& field)
    {
        if (m_bStopped)
            return;
        SkipSpace();
        const char* p = m_pAt;
        while (p != m_pEnd && !ItemIsSpace(*p))
            ++p;
        if (p == m_pAt)
        {
            m_bStopped = true;
            return;
        }
        field.assign(m_pAt, p);
        m_pAt = p;
        ++m_uField;
    }

    // One byte after white space.
    void Byte(uint8_t& field)
    {
        if (m_bStopped)
            return;
        SkipSpace();
        if (m_pAt == m_pEnd)
        {
            m_bStopped = true;
            return;
        }
        field = static_cast<uint8_t>(*m_pAt++);
        ++m_uField;
    }

private:
    void SkipSpace()
    {
        while (m_pAt != m_pEnd && ItemIsSpace(*m_pAt))
            ++m_pAt;
    }

    const char* m_pAt;
    const char* m_pEnd;
    const char* m_pItem;
    uint32_t m_uField = 0;
    bool m_bStopped = false;
};

const uint32_t s_MaxU32 = 0xFFFFFFFFu;
const uint32_t s_MaxU16 = 0xFFFFu;
} // namespace

// ---- upcItemPlayerConnection ----
void upcItemPlayerConnection::SerializeToBuffer(std::string& out) const { out = m_strPlayerName; }

void upcItemPlayerConnection::DeserializeFromBuffer(const std::string& in)
{
    ItemReader r(in, "upcItemPlayerConnection");
    r.Word(m_strPlayerName);
}

// ---- upcItemCityCreate ----
void upcItemCityCreate::SerializeToBuffer(std::string& out) const
{
    out.clear();
    ItemAppendNumber(out, m_uCityId);
    out += s_ItemDelimiter;
    ItemAppendNumber(out, m_uSlotId);
    out += s_ItemDelimiter;
    out += m_strPlayerName;
    out += s_ItemDelimiter;
    out += m_strCityName;
    out += s_ItemDelimiter;
    out += m_strLevel;
}

void upcItemCityCreate::DeserializeFromBuffer(const std::string& in)
{
    ItemReader r(in, "upcItemCityCreate");
    r.Number(m_uCityId, s_MaxU32);
    r.SkipOne();
    r.Number(m_uSlotId, s_MaxU32);
    r.SkipOne();
    r.Field(m_strPlayerName);
    r.Field(m_strCityName);
    r.Field(m_strLevel);
}

// ---- upcItemCityDelete ----
void upcItemCityDelete::SerializeToBuffer(std::string& out) const
{
    out.clear();
    ItemAppendNumber(out, m_uCityId);
}

void upcItemCityDelete::DeserializeFromBuffer(const std::string& in)
{
    ItemReader r(in, "upcItemCityDelete");
    r.Number(m_uCityId, s_MaxU32);
}

// ---- upcItemTradingContract ----
void upcItemTradingContract::SerializeToBuffer(std::string& out) const
{
    out.clear();
    ItemAppendNumber(out, m_uSrcCityId);
    out += s_ItemDelimiter;
    ItemAppendNumber(out, m_uDstCityId);
    out += s_ItemDelimiter;
    ItemAppendNumber(out, m_uVolume);
    out += s_ItemDelimiter;
    out += static_cast<char>(m_uMode);
}

void upcItemTradingContract::DeserializeFromBuffer(const std::string& in)
{
    ItemReader r(in, "upcItemTradingContract");
    r.Number(m_uSrcCityId, s_MaxU32);
    r.SkipOne();
    r.Number(m_uDstCityId, s_MaxU32);
    r.SkipOne();
    r.Number(m_uVolume, s_MaxU16);
    r.SkipOne();
    r.Byte(m_uMode);
}

// ---- upcItemCityPopulation ----
void upcItemCityPopulation::SerializeToBuffer(std::string& out) const
{
    out.clear();
    ItemAppendNumber(out, m_uCityId);
    out += s_ItemDelimiter;
    ItemAppendNumber(out, m_uCityPopulation);
}

void upcItemCityPopulation::DeserializeFromBuffer(const std::string& in)
{
    ItemReader r(in, "upcItemCityPopulation");
    r.Number(m_uCityId, s_MaxU32);
    r.SkipOne();
    r.Number(m_uCityPopulation, s_MaxU32);
}
