#include "scnFeedbackManager.h"

#include <cstring>

#include "oxXML.h"

namespace
{
const oxXMLElement* FindIdElement(const oxXMLElement* element)
{
    for (; element; element = element->GetNextSibling())
    {
        if (std::strcmp(element->GetName(), "ID") == 0)
            return element;
        if (const oxXMLElement* inner = FindIdElement(element->GetFirstChild()))
            return inner;
    }
    return nullptr;
}
} // namespace

scnFeedbackManager::scnFeedbackManager() { m_sName = "scnFeedbackManager"; }

scnFeedbackManager::~scnFeedbackManager()
{
    for (scnFeedbackDefinition* definition : m_vpDefinition)
        delete definition;
}

void scnFeedbackManager::AddDefinition(scnFeedbackDefinition* definition)
{
    if (!definition)
        return;
    for (scnFeedbackDefinition*& held : m_vpDefinition)
        if (held->GetId() == definition->GetId())
        {
            delete held;
            held = definition;
            return;
        }
    m_vpDefinition.push_back(definition);
}

scnFeedbackDefinition* scnFeedbackManager::FindDefinition(const char* xml) const
{
    if (!xml || !xml[0])
        return nullptr;
    oxXML document;
    if (!document.Parse(xml))
        return nullptr;
    const oxXMLElement* id = FindIdElement(document.GetFirstChild());
    if (!id)
        return nullptr;
    for (scnFeedbackDefinition* definition : m_vpDefinition)
        if (definition->GetId() == id->GetData())
            return definition;
    return nullptr;
}
