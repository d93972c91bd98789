#include "cePrototypeSection.h"

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxLog.h"

cePrototypeSection::cePrototypeSection()
    : m_pSectionPool(nullptr)
    , m_pPrototype(nullptr)
{
}

cePrototypeSection::~cePrototypeSection() = default;

bool cePrototypeSection::Create(oxXML*, oxXMLElement*) { return true; }
bool cePrototypeSection::Destroy() { return true; }

bool cePrototypeSection::Serialize(oxStreamIO& stream)
{
    // Sections without data of their own keep an empty chunk.
    cbSerializeTag tag(stream, 0);
    return true;
}

void cePrototypeSection::BindPool(const char* name)
{
    cmSectionPoolRegistry* registry = cmSectionPoolRegistry::s_GetInstance();
    m_pSectionPool = (registry && name) ? registry->Find(oxFixedString(name)) : nullptr;
    OX_ASSERT(m_pSectionPool, "ENTITYSECTION", "Can't find pool <%s> (try with capital letters?)", name ? name : "");
}

cePrototypeSectionPool::cePrototypeSectionPool()
    : m_iTypeId(-1)
{
}

cePrototypeSectionPool::~cePrototypeSectionPool() { cmSectionPoolRegistry::s_Unregister(m_Name, this); }

bool cePrototypeSectionPool::Init() { return Register(); }
bool cePrototypeSectionPool::Exit() { return Unregister(); }
bool cePrototypeSectionPool::Register() { return cmSectionPoolRegistry::s_Register(m_Name, this); }

bool cePrototypeSectionPool::Unregister()
{
    if (!m_Name.IsEmpty())
        if (cmSectionPoolRegistry* registry = cmSectionPoolRegistry::s_GetInstance())
            registry->Erase(m_Name);
    return true;
}
