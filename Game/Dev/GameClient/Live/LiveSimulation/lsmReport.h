#pragma once
// A running report: a staged live object holding a shared reference to its definition. Its
// Start, Shutdown and Destroy steps are the staged object's own; destruction releases the
// definition.
#include <memory>

#include "clSimpleton.h"
#include "lsmReportDefinition.h"
#include "oxTypes.h"

typedef std::shared_ptr<lsmReportDefinition> lsmReportDefinitionPtr;

class lsmReport : public clSimpleton
{
public:
    explicit lsmReport(lsmReportDefinitionPtr definition);
    ~lsmReport() override;
    lsmReport(const lsmReport&) = delete;
    lsmReport& operator=(const lsmReport&) = delete;

    const lsmReportDefinitionPtr& GetDefinition() const { return m_pDefinition; }
    u32 GetFlags() const { return m_uFlags; }

private:
    u32 m_uFlags = 0;
    lsmReportDefinitionPtr m_pDefinition;
};
