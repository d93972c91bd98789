#pragma once
// Keeps the reports made while it lives (it is the process log meanwhile).
#include <string>
#include <vector>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"

class cbTestLog : public oxLog
{
public:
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
        return true; // keep every site reporting
    }

    size_t Count(s32 type, const std::string& text = std::string()) const
    {
        size_t n = 0;
        for (const Record& r : m_Records)
            n += r.m_iType == type && (text.empty() || r.m_sText == text);
        return n;
    }
    bool Has(s32 type, const std::string& text, const std::string& condition = std::string()) const
    {
        for (const Record& r : m_Records)
            if (r.m_iType == type && r.m_sText == text && (condition.empty() || r.m_sCondition == condition))
                return true;
        return false;
    }
    // Reports of the given types, all modules.
    size_t CountTypes(s32 mask) const
    {
        size_t n = 0;
        for (const Record& r : m_Records)
            n += (r.m_iType & mask) != 0;
        return n;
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

// Interned names outlive every test: one table for the run, freed with the core's globals.
inline void cbEnsureStringTable()
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
}
