#include "lsmReport.h"

#include <utility>

lsmReport::lsmReport(lsmReportDefinitionPtr definition) : m_pDefinition(std::move(definition)) {}

lsmReport::~lsmReport()
{
    // The definition goes first; the staged object's destructor then checks the stage.
    m_pDefinition.reset();
}
