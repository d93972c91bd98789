#pragma once
// The history as flat text: name;value; pairs, each name sent again only when its
// value changed (compared without case) since it was last sent. It also counts
// the text blocks a history opens and closes.
#include <string>
#include <unordered_map>

#include "oxString.h"
#include "oxTypes.h"

class scHistoTextWriter
{
public:
    // Emits name;value; unless the name's last value equals this one without case.
    void Put(const char* name, const char* value);
    void PutDouble(const char* name, f64 value); // "%.2f"
    void PutInt(const char* name, s32 value);    // "%d"
    void PutFloat(const char* name, f32 value);  // widened, "%.2f"

    // The text emptied; the last values stay.
    void ClearText() { m_sText.clear(); }
    // The text emptied, the last values forgotten, the block counters zeroed.
    void Reset();
    void GetText(oxString& out) const { out = m_sText.c_str(); }
    const std::string& GetText() const { return m_sText; }

    void Start() { ++m_uDepth; }
    void End()
    {
        if (m_uDepth)
            --m_uDepth;
        ++m_uBlocks;
    }
    u32 GetDepth() const { return m_uDepth; }
    u32 GetBlockCount() const { return m_uBlocks; }

private:
    std::unordered_map<std::string, std::string> m_mLastValues;
    std::string m_sText;
    u32 m_uDepth = 0;
    u32 m_uBlocks = 0;
};
