/*
 * Links the scopes of each thread into a stack through m_pOuter, so they must be destroyed in
 * reverse order on the thread that created them.
 */
#include "oxErrorBuildAsError.h"

namespace
{
thread_local oxErrorBuildAsError* t_pCurrent = nullptr;
} // namespace

oxErrorBuildAsError::oxErrorBuildAsError() : m_pOuter(t_pCurrent) { t_pCurrent = this; }

oxErrorBuildAsError::~oxErrorBuildAsError() { t_pCurrent = m_pOuter; }

oxErrorBuildAsError* oxErrorBuildAsError::s_GetCurrent() { return t_pCurrent; }

void oxErrorBuildAsError::Catch(const char* text)
{
    if (m_bCaught)
        return;
    m_bCaught = true;
    m_sText = text ? text : "";
}
