#include "sltLayoutManager.h"

#include <cctype>

#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltPsLayoutEntry.h"

sltLayoutManager::sltLayoutManager()
{
    m_sName = s_szInstanceName;
    m_aClassFiles[sltELayoutEntryType_DUMMY] = "Data/Design/Editor/Dummy.class";
    m_aClassFiles[sltELayoutEntryType_JUNCTION] = "Data/Design/Editor/Junction.class";
    m_aClassFiles[sltELayoutEntryType_TRACK] = "Data/Design/Editor/Track.class";
    m_aClassFiles[sltELayoutEntryType_PLUG] = "Data/Design/Editor/Plug.class";
}

sltLayoutManager::~sltLayoutManager() = default;

std::string sltLayoutManager::s_NormalisePath(const char* path)
{
    std::string key(path ? path : "");
    for (char& c : key)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    return key;
}

sltLayoutDefinition* sltLayoutManager::FindLayout(const char* path) const
{
    const std::string key = s_NormalisePath(path);
    if (key.empty())
        return nullptr;
    auto found = m_mapLayouts.find(key);
    return found != m_mapLayouts.end() ? found->second.get() : nullptr;
}

void sltLayoutManager::AddLayout(sltLayoutDefinition* definition, const char* path)
{
    if (!definition)
        return;
    const std::string key = s_NormalisePath(path);
    auto& slot = m_mapLayouts[key];
    if (slot.get() != definition)
        slot.reset(definition);
    definition->SetFileName(key.c_str());
}

sltLayoutDefinition* sltLayoutManager::GetLayout(const char* path)
{
    if (sltLayoutDefinition* found = FindLayout(path))
        return found;
    const std::string key = s_NormalisePath(path);
    if (key.empty())
        return nullptr;
    oxXML document;
    if (!document.LoadFromFile(key.c_str()))
        return nullptr;
    return GetLayout(&document, key.c_str());
}

sltLayoutDefinition* sltLayoutManager::GetLayout(oxXML* document, const char* path)
{
    if (sltLayoutDefinition* found = FindLayout(path))
        return found;
    if (!document)
        return nullptr;
    auto definition = std::make_unique<sltLayoutDefinition>();
    // The name is known before the entries are read, so messages can give it.
    definition->SetFileName(s_NormalisePath(path).c_str());
    if (!definition->Serialize(document, false))
        return nullptr;
    sltLayoutDefinition* result = definition.release();
    AddLayout(result, path);
    return result;
}

sltLayoutEntry* sltLayoutManager::CreateEntry(sltELayoutEntryType type) const
{
    switch (type)
    {
    case sltELayoutEntryType_DUMMY:
        return new sltLayoutEntryDummy();
    case sltELayoutEntryType_JUNCTION:
        return new sltLayoutEntryJunction();
    case sltELayoutEntryType_TRACK:
        return new sltLayoutEntryTrack();
    case sltELayoutEntryType_PLUG:
        return new sltLayoutEntryPlug();
    default:
        return nullptr;
    }
}

sltLayoutEntry* sltLayoutManager::CloneEntry(const sltLayoutEntry* source) const
{
    if (!source)
        return nullptr;
    sltLayoutEntry* copy = CreateEntry(source->GetType());
    if (!copy)
        return nullptr;
    oxXMLElement* temporary = oxXMLElement::Create(nullptr);
    if (!temporary)
    {
        delete copy;
        return nullptr;
    }
    temporary->SetName("LayoutEntry");
    const_cast<sltLayoutEntry*>(source)->Serialize(temporary, true);
    copy->Serialize(temporary, false);
    oxXMLElement::Destroy(temporary);
    return copy;
}

const oxString& sltLayoutManager::GetEntryClassFile(sltELayoutEntryType type) const
{
    if (type < 0 || type >= sltELayoutEntryType_COUNT)
        return m_EmptyClassFile;
    return m_aClassFiles[type];
}

const sltLayoutEntry* sltLayoutManager::GetTemplateEntry(const sltLayoutEntry& read) const
{
    const oxString& path =
        read.GetPrototypeFile().GetLength() ? read.GetPrototypeFile() : GetEntryClassFile(read.GetType());
    if (!path.GetLength())
        return nullptr;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype = entities ? entities->GetPrototype(path.c_str()) : nullptr;
    if (!prototype)
        return nullptr;
    auto* section = static_cast<sltPsLayoutEntry*>(prototype->GetSectionByName("LAYOUTENTRY", false));
    return section ? section->GetEntry() : nullptr;
}
