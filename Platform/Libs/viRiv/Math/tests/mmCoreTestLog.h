#pragma once
// Log that keeps the reports of the math tests instead of writing them.
#include <string>
#include <vector>

#include "oxLog.h"

class mmCoreTestLog : public oxLog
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

    size_t Count(s32 type) const
    {
        size_t n = 0;
        for (const Record& r : m_Records)
            n += r.m_iType == type;
        return n;
    }
    const Record* Last() const { return m_Records.empty() ? nullptr : &m_Records.back(); }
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

// Float helpers shared by the math tests.
#include <cmath>

#include "mmPnt.h"

inline bool mmNear(f32 a, f32 b, f32 eps = 1e-5f)
{
    return std::fabs(a - b) <= eps;
}
inline bool mmNear(const P3f& a, const P3f& b, f32 eps = 1e-5f)
{
    return mmNear(a.x, b.x, eps) && mmNear(a.y, b.y, eps) && mmNear(a.z, b.z, eps);
}

#include <ostream>

inline void PrintTo(const P3f& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}
inline void PrintTo(const P4f& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ")";
}
