#include "scnFeedbackManager.h"

scnFeedbackManager::scnFeedbackManager()
{
    m_sName = "scnFeedbackManager";
}

scnFeedbackManager::~scnFeedbackManager() = default;
