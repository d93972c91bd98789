/*
 * Builds an entity prototype from a design file or a binary stream and answers property lookups
 * over its three stores: the tags, the sections and the extra properties. Create and Serialize
 * both load the tags and sections first, because FindPattern reads the entity type out of the
 * section of kind 0. Create comes to the extra properties last, since they are the values that no
 * tag or section declares. The prototype owns its sections, tags and extra set, which Clear
 * deletes, but it only lists its entities.
 */
#include "ceEntityPrototype.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <cstdlib>

#include "cbPropertyUtil.h"
#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cePrototypeSection.h"
#include "cePsEntity.h"
#include "ctTagContainer.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "cmNameRegistry.h"
#include "oxLog.h"

ceEntityPrototype::ceEntityPrototype() : m_pPattern(nullptr) {}

ceEntityPrototype::~ceEntityPrototype() { Clear(); }

// The file name and source text survive this call. Entities should have been taken out with
// RemoveEntity beforehand, because they are neither deleted nor told that the prototype is empty.
void ceEntityPrototype::Clear()
{
    delete m_pTagContainer;
    m_pTagContainer = nullptr;
    OX_DELETE(m_pExtraPropertySet);
    m_pExtraPropertySet = nullptr;
    OX_ASSERT(m_vpEntity.empty(), "ENTITYPROTOTYPE", "Some entities are still referenced in prototype");
    m_vpEntity.clear();
    // Destroy is virtual and runs while its section is still whole. The tags are already gone by
    // then, and earlier sections are deleted yet still listed, so an override must not look up its
    // siblings through the prototype.
    for (cePrototypeSection* section : m_vpSection)
    {
        section->Destroy();
        delete section;
    }
    m_vpSection.clear();
    m_pPattern = nullptr;
}

void ceEntityPrototype::AddSection(cePrototypeSection* section)
{
    if (!section)
        return;
    // The back pointer is set before the section is listed. Add a section once only: duplicates
    // are not checked, and Clear deletes every entry.
    section->SetPrototype(this);
    m_vpSection.push_back(section);
}

// Sections without a pool can never match, since the kind is stored in the pool. A default section
// returned by a ceTypedPrototypeSectionPool belongs to that pool and is shared, so a write to it
// shows in each prototype that falls back on it.
cePrototypeSection* ceEntityPrototype::GetSection(s32 kind, bool useDefault) const
{
    for (cePrototypeSection* section : m_vpSection)
        if (section->GetPool() && section->GetPool()->GetTypeId() == kind)
            return section;
    if (!useDefault)
        return nullptr;
    if (cmSectionPoolRegistry* registry = cmSectionPoolRegistry::s_GetInstance())
        for (const auto& entry : *registry)
            if (entry.second->GetTypeId() == kind)
                return entry.second->GetDefaultSection();
    return nullptr;
}

// Matches the pool's registered name, such as "ENTITY", whereas GetProperty matches the element
// name that starts a path, such as "Entity".
cePrototypeSection* ceEntityPrototype::GetSectionByName(const char* name, bool useDefault) const
{
    const oxFixedString key(name ? name : "");
    for (cePrototypeSection* section : m_vpSection)
        if (section->GetPool() && section->GetPool()->GetName() == key)
            return section;
    if (!useDefault)
        return nullptr;
    cmSectionPoolRegistry* registry = cmSectionPoolRegistry::s_GetInstance();
    cePrototypeSectionPool* pool = registry ? registry->Find(key) : nullptr;
    return pool ? pool->GetDefaultSection() : nullptr;
}

void ceEntityPrototype::AddEntity(ceEntity* entity) { m_vpEntity.push_back(entity); }

// Drops the first match only and keeps the order of the rest; an entity that is not listed is
// ignored.
void ceEntityPrototype::RemoveEntity(ceEntity* entity)
{
    auto it = std::find(m_vpEntity.begin(), m_vpEntity.end(), entity);
    if (it != m_vpEntity.end())
        m_vpEntity.erase(it);
}

bool ceEntityPrototype::IsGenerated() const
{
    // The cast is unchecked, so type id 0 must stay with the pool that makes cePsEntity sections.
    // No default is asked for: a prototype without that section counts as not generated.
    const auto* entity = static_cast<const cePsEntity*>(GetSection(0, false));
    return entity && entity->m_bGenerated;
}

void ceEntityPrototype::SetGenerated(bool generated)
{
    // Without a section of its own the call does nothing, which keeps the flag from being set on a
    // shared default.
    if (auto* entity = static_cast<cePsEntity*>(GetSection(0, false)))
        entity->m_bGenerated = generated;
}

bool ceEntityPrototype::Create(oxXML* document)
{
    if (!document)
        return false;
    m_Filename = document->GetFileName();
    ceEntityManager* manager = ceEntityManager::s_FindInstance();
    // The document holds the file's root element; its children are the sections.
    oxXMLElement* root = cePrototypeSectionPool::s_RootOf(document);
    m_pTagContainer = new ctTagContainer();
    if (root)
    {
        mpIterator tags;
        m_pTagContainer->GetIterator(tags);
        if (tags.IsValid())
            tags.SerializeXML(root, 0);
    }
    // Elements whose name has no pool are passed over without an error; their text can still end
    // up among the extra properties below. With no manager every element is passed over, and
    // FindPattern then fails.
    for (oxXMLElement* element = root ? root->GetFirstChild() : nullptr; element; element = element->GetNextSibling())
    {
        cePrototypeSectionPool* pool = manager ? manager->GetPrototypeSectionPool(element->GetName()) : nullptr;
        if (!pool)
            continue;
        if (cePrototypeSection* section = pool->CreateSection(document, element))
            AddSection(section);
    }
    // Needs the sections made above. A failure returns before the extra properties are read and
    // leaves the loaded tags and sections in place until Clear.
    if (!FindPattern(manager))
        return false;
    if (root)
        ReadExtraProperties(root, oxString());
    return true;
}

// Asks the property sets, not the values, so a declared path counts as known even if the file
// never filled it.
bool ceEntityPrototype::IsKnownPath(const char* path)
{
    mpIterator iterator;
    if (m_pTagContainer)
    {
        m_pTagContainer->GetIterator(iterator);
        if (iterator.GetPropertySet() && iterator.GetPropertySet()->FindByPath(path))
            return true;
    }
    for (cePrototypeSection* section : m_vpSection)
    {
        section->GetIterator(iterator);
        if (iterator.GetPropertySet() && iterator.GetPropertySet()->FindByPath(path))
            return true;
    }
    return false;
}

// Walks the elements depth first and joins their names into paths. The root's own name is left
// out: a child Foo holding Bar gives "Foo" and then "Foo/Bar".
void ceEntityPrototype::ReadExtraProperties(oxXMLElement* parent, const oxString& parentPath)
{
    for (oxXMLElement* element = parent->GetFirstChild(); element; element = element->GetNextSibling())
    {
        oxString path(parentPath);
        if (!path.IsEmpty())
            path += "/";
        path += element->GetName();
        // An element without text makes no variable of its own. "Entity/Type" is declared by
        // cePsEntity and is skipped, while "Entity/WithOptional1", which that class reads by hand
        // without declaring it, is kept here unless something else declares it.
        if (!IsKnownPath(path.c_str()) && element->GetData()[0] != 0)
        {
            mpPropertyTree* set = EnsureExtraPropertySet();
            const oxXMLAttribute* type = element->FindAttribute("Type");
            mpBaseVariable* variable =
                set ? cbPropertyUtil::EnsureVariable(*set, path.c_str(), type ? type->GetValue() : nullptr,
                                                     element->GetData())
                    : nullptr;
            if (variable)
            {
                if (const oxXMLAttribute* flag = element->FindAttribute("Flag"))
                {
                    char* end = nullptr;
                    // Base 0 accepts decimal, hexadecimal and octal: "16", "0x10" and "020" all
                    // give 16. The test below drops an empty text and one with trailing
                    // characters, such as "4x".
                    const long value = std::strtol(flag->GetValue(), &end, 0);
                    if (end != flag->GetValue() && *end == 0)
                        variable->SetFlag((u32)value);
                }
                // A value that came in through an included file is marked as inherited.
                if (element->GetIncludeLevel() > 0)
                    variable->SetFlag(mpEFlag_INHERITED);
                variable->FromString(oxString(element->GetData()));
            }
        }
        // Runs for known paths too, since a declared element may hold children that nothing
        // declares.
        ReadExtraProperties(element, path);
    }
}

mpPropertyTree* ceEntityPrototype::EnsureExtraPropertySet()
{
    if (!m_pExtraPropertySet)
        m_pExtraPropertySet = OX_NEW(E_MP_ALLOCATOR) mpPropertyTree();
    return m_pExtraPropertySet;
}

mpBaseVariable* ceEntityPrototype::AddExtraProperty(const char* path, const char* value, s32 typeNumber, u32 flags)
{
    return cbPropertyUtil::AddProperty(m_pExtraPropertySet, path, value, typeNumber, flags);
}

bool ceEntityPrototype::RemoveExtraProperty(const char* path)
{
    return cbPropertyUtil::RemoveProperty(m_pExtraPropertySet, path);
}

mpBaseVariable* ceEntityPrototype::GetProperty(const char* path)
{
    if (!path)
        return nullptr;
    // A backslash counts only when the path has no '/' at all, so "A\B/C" is cut into "A\B" and
    // not "A".
    const char* cut = std::strchr(path, '/');
    if (!cut)
        cut = std::strchr(path, '\\');
    if (cut)
    {
        // For "Entity/Type" this is "Entity". The section is still given the whole path, because
        // its variables are declared with the element name in front.
        const std::string element(path, cut);
        for (cePrototypeSection* section : m_vpSection)
            if (section->GetPool() && element == section->GetPool()->GetElementName().c_str())
            {
                if (mpBaseVariable* variable = section->GetProperty(path))
                    return variable;
                // Only the first section with this element name is asked; if it lacks the path,
                // the search goes on to the tags and extra properties.
                break;
            }
    }
    if (m_pTagContainer)
        if (mpBaseVariable* variable = m_pTagContainer->GetProperty(path))
            return variable;
    // The extra tree is not laid over an object, so a placeholder takes the place of the instance
    // that a section lookup passes.
    if (m_pExtraPropertySet)
        if (mpProperty* node = m_pExtraPropertySet->FindByPath(path))
            return node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance());
    return nullptr;
}

// A false answer does not stop the walk, as each call overwrites the previous result. The visitor
// must cope with an invalid iterator, which a section class without variables hands out.
bool ceEntityPrototype::Visit(const std::function<bool(mpIterator&)>& visitor)
{
    bool result = false;
    mpIterator iterator;
    if (m_pTagContainer)
    {
        m_pTagContainer->GetIterator(iterator);
        result = visitor(iterator);
    }
    for (cePrototypeSection* section : m_vpSection)
    {
        section->GetIterator(iterator);
        result = visitor(iterator);
    }
    if (m_pExtraPropertySet)
    {
        m_pExtraPropertySet->GetIterator(iterator);
        result = visitor(iterator);
    }
    return result;
}

void ceEntityPrototype::GetEnabledEntities(oxVector<ceEntity*>& out) const
{
    out.clear();
    // Room for every listed entity, so the pushes below never reallocate.
    out.reserve(m_vpEntity.size());
    for (ceEntity* entity : m_vpEntity)
        if (entity->IsEnabled())
            out.push_back(entity);
}

u32 ceEntityPrototype::CountEnabledEntities() const
{
    u32 count = 0;
    for (const ceEntity* entity : m_vpEntity)
        count += entity->IsEnabled() ? 1u : 0u;
    return count;
}

// Only a missing section is logged. An unknown entity type or a null manager sets the pattern to
// null and returns false silently.
bool ceEntityPrototype::FindPattern(ceEntityManager* manager)
{
    const auto* entity = static_cast<const cePsEntity*>(GetSection(0, false));
    if (!entity)
    {
        OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> does not contain a section 'ENTITY'", m_Filename.c_str());
        return false;
    }
    m_pPattern = manager ? manager->GetPattern(entity->m_EntityType.c_str()) : nullptr;
    return m_pPattern != nullptr;
}

// The stream holds the tags, the section count, each section's element name and data, a byte
// telling whether extra properties follow, and then those properties. Reading and writing must
// keep this same order.
bool ceEntityPrototype::Serialize(const char* name, oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 1);
    const bool reading = stream.IsLoading();
    // A chunk of version 0 leaves the prototype unchanged and still counts as success.
    if (reading && tag.GetVersion() == 0)
        return true;
    if (reading)
        m_Filename = name ? name : "";
    ceEntityManager* manager = ceEntityManager::s_FindInstance();
    if (!m_pTagContainer)
        m_pTagContainer = new ctTagContainer();
    if (!m_pTagContainer->Serialize(stream) && reading)
    {
        OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> : its tags cannot be read", m_Filename.c_str());
        tag.Skip();
        return false;
    }
    u32 count = (u32)m_vpSection.size();
    stream.SerializeU32(count);
    if (reading)
    {
        // Each section takes at least its element name's length word.
        const u32 left = stream.GetBytesLeft();
        // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass the test.
        if (!tag.IsValid() || (u64)count * 4u > left)
        {
            OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> : %u sections cannot fit in %u bytes", m_Filename.c_str(),
                     count, left);
            tag.Skip();
            return false;
        }
        for (u32 i = 0; i < count; ++i)
        {
            oxString element;
            if (!element.SerializeStr(stream))
            {
                tag.Skip();
                return false;
            }
            // Create skips an unknown element, but here it ends the load.
            cePrototypeSectionPool* pool = manager ? manager->GetPrototypeSectionPool(element.c_str()) : nullptr;
            if (!pool)
            {
                // The section's data cannot be read without its class.
                OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> : error while loading section <%s>", m_Filename.c_str(),
                         element.c_str());
                tag.Skip();
                return false;
            }
            cePrototypeSection* section = pool->CreateSection();
            // Added before it is read, so the section can already reach its prototype while
            // loading.
            AddSection(section);
            section->Serialize(stream);
        }
    }
    else
        for (cePrototypeSection* section : m_vpSection)
        {
            oxString element(section->GetPool() ? section->GetPool()->GetElementName().c_str() : "");
            element.SerializeStr(stream);
            section->Serialize(stream);
        }
    // The result is kept for the end because the extra properties must still pass through the
    // stream. Writing a prototype without a pattern therefore completes and returns false.
    const bool found = FindPattern(manager);
    // When reading, the stream replaces this value, and EnsureExtraPropertySet then makes the set
    // if there is none.
    u8 extra = m_pExtraPropertySet ? 1 : 0;
    stream.SerializeU8(extra);
    if (extra)
    {
        mpPropertyTree* set = EnsureExtraPropertySet();
        if (!set || !set->Serialize(stream, reading ? 1 : 3))
        {
            if (reading)
            {
                OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> : its extra properties cannot be read", m_Filename.c_str());
                tag.Skip();
            }
            return false;
        }
    }
    return found;
}
