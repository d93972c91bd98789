#pragma once
// A log that keeps reports in memory while it is alive (it becomes the process
// log on construction and gives the place back on destruction).
#include <string>
#include <vector>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"

// Names are interned: the fixed-string table must exist, as after the core start.
inline void cglEnsureFixedStringTable()
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
}

class cglTestLog : public oxLog
{
public:
    cglTestLog() { cglEnsureFixedStringTable(); }

    struct Record
    {
        s32 m_iType;
        std::string m_sModule;
        std::string m_sText;
        std::string m_sCondition;
    };

    void Post(const oxLogMessage& message, bool) override { Keep(message, message.m_iType); }
    bool PostAssert(const oxLogMessage& message) override
    {
        Keep(message, oxLogType_ASSERT);
        return true; // every site keeps reporting, so each test sees its own
    }

    size_t Count(s32 type) const
    {
        size_t n = 0;
        for (const Record& r : m_Records)
            n += r.m_iType == type;
        return n;
    }
    bool Has(s32 type, const std::string& text, const std::string& condition = std::string()) const
    {
        for (const Record& r : m_Records)
            if (r.m_iType == type && r.m_sText == text && (condition.empty() || r.m_sCondition == condition))
                return true;
        return false;
    }
    void Clear() { m_Records.clear(); }

    std::vector<Record> m_Records;

private:
    void Keep(const oxLogMessage& message, s32 type)
    {
        const oxLogModule* module = GetModule(message.m_uModule);
        m_Records.push_back(Record{type, module ? module->m_sName : std::string(), message.m_szText,
                                   message.m_pCondition ? message.m_pCondition : ""});
    }
};
