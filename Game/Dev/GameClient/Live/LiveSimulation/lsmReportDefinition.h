#pragma once
// The definition of a report: its name (the name it was queued with) and the free-form
// properties of its file.
#include "clPropertySet.h"
#include "oxFixedString.h"

class lsmReportDefinition : public clPropertySet
{
public:
    explicit lsmReportDefinition(const char* name = "") : m_sName(name) {}
    ~lsmReportDefinition() override = default;

    const oxFixedString& GetName() const { return m_sName; }

private:
    oxFixedString m_sName;
};
