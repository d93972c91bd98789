#pragma once
// Log that records reports instead of writing them, for the string and container
// tests; ErrorBuild reports are kept rather than ending the process.
#include <string>
#include <vector>

#include "oxLog.h"

class oxStrTestLog : public oxLog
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
        return true; // keep every site reporting so each test sees its own
    }

    size_t Count(s32 type) const
    {
        size_t n = 0;
        for (const Record& r : m_Records)
            n += r.m_iType == type;
        return n;
    }
    // The single record of the given type, or null when there is not exactly one.
    const Record* Only(s32 type) const
    {
        const Record* found = nullptr;
        for (const Record& r : m_Records)
            if (r.m_iType == type)
            {
                if (found)
                    return nullptr;
                found = &r;
            }
        return found;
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
