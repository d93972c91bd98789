#pragma once
// A log that keeps every report in memory instead of writing it. Being an oxLog,
// it becomes the process log on construction and gives the place back when it
// dies. ErrorBuild reports are kept like the others rather than ending the process,
// and assertion sites keep reporting, so each test sees its own reports.
//
// Reports may come from worker threads: the readers below hold the log's lock
// while they look. A record pointer they return stays valid until the next report
// or Clear.
//
// Only test executables include this (they all link viriv_core); tf_testmain does not.
#include <string>
#include <vector>

#include "oxLog.h"

class tfRecordingLog : public oxLog
{
public:
    struct Record
    {
        s32 m_iType;
        std::string m_sModule;
        std::string m_sText;
        std::string m_sCondition; // assertions only
    };

    void Post(const oxLogMessage& message, bool) override { Keep(message, message.m_iType); }
    bool PostAssert(const oxLogMessage& message) override
    {
        Keep(message, oxLogType_ASSERT);
        return true;
    }

    template <class Pred>
    size_t CountIf(Pred pred) const
    {
        oxCriticalSectionScope guard(LockOf());
        size_t n = 0;
        for (const Record& r : m_Records)
            n += pred(r) ? 1 : 0;
        return n;
    }
    template <class Pred>
    const Record* FindIf(Pred pred) const
    {
        oxCriticalSectionScope guard(LockOf());
        for (const Record& r : m_Records)
            if (pred(r))
                return &r;
        return nullptr;
    }

    // Reports of that type (and, when text is given, with exactly that text).
    size_t Count(s32 type, const std::string& text = std::string()) const
    {
        return CountIf([&](const Record& r) { return r.m_iType == type && (text.empty() || r.m_sText == text); });
    }
    // Reports of that type from that module.
    size_t CountFrom(s32 type, const std::string& module) const
    {
        return CountIf([&](const Record& r) { return r.m_iType == type && r.m_sModule == module; });
    }
    // Reports of any of the types in mask.
    size_t CountTypes(s32 mask) const
    {
        return CountIf([&](const Record& r) { return (r.m_iType & mask) != 0; });
    }
    size_t CountAsserts() const { return Count(oxLogType_ASSERT); }
    // Assertions whose text begins with prefix.
    size_t CountAsserts(const std::string& prefix) const
    {
        return CountIf([&](const Record& r) { return IsAssertStartingWith(r, prefix); });
    }

    // The first report of that type and exact text, or null.
    const Record* Find(s32 type, const std::string& text) const
    {
        return FindIf([&](const Record& r) { return r.m_iType == type && r.m_sText == text; });
    }
    // The first assertion whose text begins with prefix, or null.
    const Record* FindAssert(const std::string& prefix) const
    {
        return FindIf([&](const Record& r) { return IsAssertStartingWith(r, prefix); });
    }
    // A report of that type and exact text (and condition, when one is given).
    bool Has(s32 type, const std::string& text, const std::string& condition = std::string()) const
    {
        return FindIf([&](const Record& r) {
                   return r.m_iType == type && r.m_sText == text && (condition.empty() || r.m_sCondition == condition);
               }) != nullptr;
    }
    // A report of that type whose text holds part.
    bool Contains(s32 type, const std::string& part) const
    {
        return FindIf([&](const Record& r) {
                   return r.m_iType == type && r.m_sText.find(part) != std::string::npos;
               }) != nullptr;
    }
    // The single report of that type, or null when there is not exactly one.
    const Record* Only(s32 type) const
    {
        oxCriticalSectionScope guard(LockOf());
        return Count(type) == 1 ? FindIf([&](const Record& r) { return r.m_iType == type; }) : nullptr;
    }
    const Record* Last() const
    {
        oxCriticalSectionScope guard(LockOf());
        return m_Records.empty() ? nullptr : &m_Records.back();
    }
    // The latest report of that type, or null.
    const Record* Last(s32 type) const
    {
        oxCriticalSectionScope guard(LockOf());
        for (size_t i = m_Records.size(); i > 0; --i)
            if (m_Records[i - 1].m_iType == type)
                return &m_Records[i - 1];
        return nullptr;
    }
    // Conditions of the assertions, in order.
    std::vector<std::string> Conditions() const
    {
        oxCriticalSectionScope guard(LockOf());
        std::vector<std::string> out;
        for (const Record& r : m_Records)
            if (r.m_iType == oxLogType_ASSERT)
                out.push_back(r.m_sCondition);
        return out;
    }
    void Clear()
    {
        oxCriticalSectionScope guard(GetLock());
        m_Records.clear();
    }

    std::vector<Record> m_Records;

private:
    oxCriticalSection& LockOf() const { return const_cast<tfRecordingLog*>(this)->GetLock(); }
    static bool IsAssertStartingWith(const Record& r, const std::string& prefix)
    {
        return r.m_iType == oxLogType_ASSERT && r.m_sText.compare(0, prefix.size(), prefix) == 0;
    }
    void Keep(const oxLogMessage& message, s32 type)
    {
        oxCriticalSectionScope guard(GetLock());
        const oxLogModule* module = GetModule(message.m_uModule);
        m_Records.push_back(Record{type, module ? module->m_sName : std::string(), message.GetText(),
                                   message.m_pCondition ? message.m_pCondition : ""});
    }
};
