#pragma once
// Log that keeps the reports of the engine tests instead of writing them.
#include <string>
#include <vector>

#include "oxLog.h"

class mgTestLog : public oxLog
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
        return true; // every site keeps reporting, so each test sees its own
    }

    // The record of that type and text, or null.
    const Record* Find(s32 type, const std::string& text) const
    {
        for (const Record& r : m_Records)
            if (r.m_iType == type && r.m_sText == text)
                return &r;
        return nullptr;
    }
    size_t Count(s32 type) const
    {
        size_t n = 0;
        for (const Record& r : m_Records)
            n += r.m_iType == type;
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
