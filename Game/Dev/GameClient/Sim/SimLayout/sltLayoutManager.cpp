/*
 * Loads building layouts on demand and keeps replaced ones alive while others may still point at
 * them. A request becomes a normalised key, looked up among the held definitions, then among the
 * released ones, which are read again into the same object, and read from disk as a new definition
 * only after that. Reading a definition can ask for its base through the same calls, so a stack of
 * keys in progress stops circular chains. Entries are made by handlers in a table indexed by type,
 * which must be filled before entries are created or copied. Seeds come from a separate generator
 * tied to the city clock.
 */
#include "sltLayoutManager.h"

#include <algorithm>
#include <deque>

#include <boost/signals2/signal.hpp>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxXML.h"
#include "sltLayoutController.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryHandler.h"
#include "sltLayoutFactory.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "sltPsLayoutEntry.h"

namespace
{
constexpr const char* kLayoutModule = "SIMLAYOUT";

// The settings sltLayoutManager reads; both are stored when missing.
constexpr cbSettingDecl kLayoutSettings[] = {
    cbSettingDecl::String("Layout/FilterTypes", "FURNITURE;TREE").Added(),
    cbSettingDecl::String("Layout/ExcludeTypes", "TRACK;JUNCTION").Added(),
};

// The first this-many places of the handler table are indexed by entry type; places beyond them
// hold displaced handlers in no type order. Code that adds or removes handlers must keep that
// split.
constexpr u32 kLayoutHandlerSlots = (u32)sltELayoutEntryType_COUNT;

// The entry types named by a ';' separated text (names or numbers; other words
// are skipped); false when the text holds no token.
bool sltReadTypeList(const oxString& text, std::vector<sltELayoutEntryType>& out)
{
    // Splits by hand so that empty tokens are kept: "A;B" gives two tokens, "A;" gives "A" and an
    // empty one, and empty text gives none. The result tells whether there was a token, not
    // whether a type was recognised, so a text of unknown words still returns true and adds
    // nothing.
    std::vector<std::string> tokens;
    std::string current;
    for (const char* c = text.c_str(); *c; ++c)
    {
        if (*c == ';')
        {
            tokens.push_back(current);
            current.clear();
        }
        else
            current += *c;
    }
    // The last token has no ';' behind it and is added here. The second test adds an empty last
    // token after a trailing ';', while a wholly empty text stays without tokens.
    if (!current.empty() || !tokens.empty())
        tokens.push_back(current);
    if (tokens.empty())
        return false;
    for (const std::string& token : tokens)
    {
        s32 value = 0;
        if (sltParseEnumText(*oxEnumText<sltELayoutEntryType>::s_GetInstance(), token.c_str(), value))
            out.push_back((sltELayoutEntryType)value);
    }
    return true;
}

// Reads a layout file named by a normalised key: a relative path below the data folder.
bool sltReadLayoutFile(const std::string& key, oxXML& document)
{
    // The path is checked before the file is opened, because keys can come from base names written
    // inside layout files as well as from callers.
    if (!oxIsConfinedPath(key))
    {
        OX_ERROR(kLayoutModule,
                 "sltLayoutManager::GetLayout: refused layout path <%s>: not a relative path below "
                 "the data folder",
                 key.c_str());
        return false;
    }
    if (!document.LoadFromFile(key.c_str()))
    {
        OX_ERROR(kLayoutModule, "sltLayoutManager::GetLayout: can't read layout file <%s> %s", key.c_str(),
                 document.GetLastError().c_str());
        return false;
    }
    return true;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(sltLayoutManager)

void sltLayoutManager::s_FillPropertySet(mpPropertySet<sltLayoutManager>& set)
{
    set.AddVariable("FilterwithOpenMP", &sltLayoutManager::m_bFilterwithOpenMP, 0, "");
}

cbSettingTable sltLayoutManager::s_GetSettings() { return cbMakeSettingTable(kLayoutSettings); }

// Defined here so that the header needs only the connection type of the signal library. The
// manager's constructor and destructor must stay in this file too, since unique_ptr needs the
// complete type there.
struct sltLayoutManager::RemovalSignal
{
    boost::signals2::signal<void(sltCoLayouts*)> m_Signal;
};

sltLayoutManager::sltLayoutManager() : m_pRemovalSignal(std::make_unique<RemovalSignal>())
{
    m_sName = s_szInstanceName;
}

boost::signals2::connection sltLayoutManager::ConnectComponentRemoved(const std::function<void(sltCoLayouts*)>& slot)
{
    // Dropping the returned connection does not disconnect the slot. A listener that can die
    // before the manager must disconnect it or hold it in a scoped connection.
    return m_pRemovalSignal->m_Signal.connect(slot);
}

// The slots run on the calling thread and have finished when this returns, so the caller must
// announce a component before it is destroyed.
void sltLayoutManager::AnnounceRemoval(sltCoLayouts* layouts) { m_pRemovalSignal->m_Signal(layouts); }

sltLayoutManager::~sltLayoutManager()
{
    // After a normal Exit the containers are already empty and this does nothing. Without one, the
    // definitions must still go before the factory, as they hand their prepared bindings back to
    // it.
    DeleteLayouts();
    DestroyOwnHandlers();
    m_pFactory.reset();
}

bool sltLayoutManager::Init()
{
    // The base result is only remembered: the factory, controller and handlers are made even when
    // it is false, so later calls find them.
    const bool result = ceComponentManager::Init();
    m_pFactory = std::make_unique<sltLayoutFactory>();
    m_pFactory->Init();
    m_pController = std::make_unique<sltLayoutController>();
    m_pController->Init();
    // Prototype files may be read before the ignition: their LAYOUTENTRY
    // sections need the handlers to make their templates.
    CreateEntryHandlers();
    // Makes the first seed after Init start the generator afresh, even if the clock shows the same
    // moment as before.
    ForgetSeedMoment();
    return result;
}

bool sltLayoutManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    // Builds the manager's own handlers anew, because Stop destroys them and a stopped manager may
    // be ignited again. The set made in Init is removed first, so no type gets two of them.
    CreateEntryHandlers();
    ReadTypeSettings();
    if (m_pFactory)
        m_pFactory->Ignite();
    // A missing controller counts as success. Both results are taken before they are combined, so
    // the controller is ignited even when the base class failed.
    const bool controller = !m_pController || m_pController->Ignite(context);
    return result && controller;
}

bool sltLayoutManager::Stop()
{
    if (m_pController)
        m_pController->Stop();
    // Only the handlers go here; the definitions and their entries stay until Exit.
    DestroyOwnHandlers();
    if (m_pFactory)
        m_pFactory->Stop();
    return ceComponentManager::Stop();
}

bool sltLayoutManager::Exit()
{
    // The definitions give their prepared bindings back before the factory goes.
    DeleteLayouts();
    if (m_pFactory)
        m_pFactory->Exit();
    m_pFactory.reset();
    if (m_pController)
        m_pController->Exit();
    m_pController.reset();
    return ceComponentManager::Exit();
}

void sltLayoutManager::DeleteLayouts()
{
    // Owners go first, then the retired definitions, then the loose entries. The lists are left
    // empty, so a second call, such as the destructor's after Exit, deletes nothing twice.
    m_mapLayouts.clear();
    m_mapReleasedLayouts.clear();
    m_vpRetiredLayouts.clear();
    for (sltLayoutEntry* entry : m_vpRetiredEntries)
        delete entry;
    m_vpRetiredEntries.clear();
}

void sltLayoutManager::RetireEntries(sltLayoutDefinition& definition) { definition.TakeEntries(m_vpRetiredEntries); }

void sltLayoutManager::RetireEntry(sltLayoutEntry* entry)
{
    // The search keeps an entry from being listed twice, which would make DeleteLayouts delete it
    // twice. A null entry is ignored.
    if (entry && std::find(m_vpRetiredEntries.begin(), m_vpRetiredEntries.end(), entry) == m_vpRetiredEntries.end())
        m_vpRetiredEntries.push_back(entry);
}

std::string sltLayoutManager::s_NormalisePath(const char* path)
{
    // Null gives an empty key, which the look-up treats as no layout. For example
    // "Data\Layouts\A.XML" becomes "data/layouts/a.xml". Dot segments and doubled slashes are
    // kept, so two such spellings of one file are two different keys.
    std::string key(path ? path : "");
    // The C locale's lower case (the process never sets another), without a call per character.
    for (char& c : key)
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c + ('a' - 'A'));
    return key;
}

// ---- definitions ---------------------------------------------------------------------

sltLayoutDefinition* sltLayoutManager::FindLayout(const char* path) { return FindLayoutByKey(s_NormalisePath(path)); }

sltLayoutDefinition* sltLayoutManager::FindLayoutByKey(const std::string& key)
{
    if (key.empty())
        return nullptr;
    auto held = m_mapLayouts.find(key);
    // A null slot counts as not held, so the search goes on to the released definitions.
    if (held != m_mapLayouts.end() && held->second)
        return held->second.get();
    auto released = m_mapReleasedLayouts.find(key);
    if (released == m_mapReleasedLayouts.end() || !released->second)
        return nullptr;
    // The released definition is being read again further up the call stack. Returning it now
    // would hand out a half-read object, and reading it once more would recurse without end.
    if (std::find(m_vLoading.begin(), m_vLoading.end(), key) != m_vLoading.end())
        return nullptr;
    oxXML document;
    // The file is read before the old entries are taken out, so an unreadable file leaves the
    // released definition as it was.
    if (!sltReadLayoutFile(key, document))
        return nullptr;
    // The same object is filled again instead of a new one, so definitions that use it as their
    // base keep a valid pointer.
    sltLayoutDefinition* definition = released->second.get();
    // Live layout instances may still bind the old entries: they are kept until Exit.
    definition->TakeEntries(m_vpRetiredEntries);
    m_vLoading.push_back(key);
    const bool loaded = definition->Serialize(&document, false);
    m_vLoading.pop_back();
    // The definition stays in the released map, without the entries it had, and a later request
    // tries the file again.
    if (!loaded)
    {
        OX_ERROR(kLayoutModule, "sltLayoutManager::FindLayout: layout file <%s> holds no Layout element", key.c_str());
        return nullptr;
    }
    // Loading the bases may have changed the maps: look the key up again.
    released = m_mapReleasedLayouts.find(key);
    // Ownership leaves the map before the erase, which would otherwise delete the definition. It
    // is then given up here because AddLayoutByKey takes the raw pointer over.
    std::unique_ptr<sltLayoutDefinition> owned = std::move(released->second);
    m_mapReleasedLayouts.erase(released);
    owned.release();
    AddLayoutByKey(definition, key);
    return definition;
}

void sltLayoutManager::AddLayout(sltLayoutDefinition* definition, const char* path)
{
    if (definition)
        AddLayoutByKey(definition, s_NormalisePath(path));
}

void sltLayoutManager::AddLayoutByKey(sltLayoutDefinition* definition, const std::string& key)
{
    // Takes ownership of the definition. The index operator makes an empty slot for a new key,
    // which the code below fills.
    std::unique_ptr<sltLayoutDefinition>& slot = m_mapLayouts[key];
    // Adding the definition the slot already owns must not reach the reset: unique_ptr would
    // delete the object and keep a dangling pointer to it.
    if (slot.get() != definition)
    {
        // Definitions built on the replaced one keep a valid base until Exit.
        if (slot)
            m_vpRetiredLayouts.push_back(std::move(slot));
        slot.reset(definition);
    }
    // A loaded definition took this name before its entries were read.
    if (definition->GetFileName() != key.c_str())
        definition->SetFileName(key.c_str());
}

sltLayoutDefinition* sltLayoutManager::LoadLayout(sltLayoutDefinition* definition, oxXML& document,
                                                  const std::string& key)
{
    // Owns the new definition until it is in the map, so a failed read frees it on return.
    std::unique_ptr<sltLayoutDefinition> owned(definition);
    // The name is known before the entries are read, so messages can give it.
    definition->SetFileName(key.c_str());
    // Serialize can come back into GetLayout for the base, which is checked against this stack.
    // The key is popped before the result is tested, so a failed read does not leave it blocked.
    m_vLoading.push_back(key);
    const bool loaded = definition->Serialize(&document, false);
    m_vLoading.pop_back();
    if (!loaded)
    {
        OX_ERROR(kLayoutModule, "sltLayoutManager::GetLayout: layout file <%s> holds no Layout element", key.c_str());
        return nullptr;
    }
    AddLayoutByKey(owned.release(), key);
    return definition;
}

sltLayoutDefinition* sltLayoutManager::GetLayout(const char* path)
{
    const std::string key = s_NormalisePath(path);
    if (key.empty())
        return nullptr;
    // This test comes before the look-up because FindLayoutByKey refuses a key in progress without
    // a message.
    auto loading = std::find(m_vLoading.begin(), m_vLoading.end(), key);
    if (loading != m_vLoading.end())
    {
        // Builds the loop for the message from the first occurrence on: with a, b and c being
        // loaded and b asked for again, it reads "b -> c -> b".
        std::string chain;
        for (auto it = loading; it != m_vLoading.end(); ++it)
            chain += *it + " -> ";
        chain += key;
        OX_ERROR(kLayoutModule, "sltLayoutManager::GetLayout: layout <%s> is its own base (%s); it loads without it",
                 key.c_str(), chain.c_str());
        return nullptr;
    }
    if (sltLayoutDefinition* found = FindLayoutByKey(key))
        return found;
    // The look-up above has just tried and failed to read this released definition. Loading a
    // second object would split the name between two definitions, with derived ones still based on
    // the old.
    if (m_mapReleasedLayouts.count(key))
        return nullptr;
    oxXML document;
    if (!sltReadLayoutFile(key, document))
        return nullptr;
    return LoadLayout(new sltLayoutDefinition(), document, key);
}

sltLayoutDefinition* sltLayoutManager::GetLayout(oxXML* document, const char* path)
{
    const std::string key = s_NormalisePath(path);
    if (std::find(m_vLoading.begin(), m_vLoading.end(), key) != m_vLoading.end())
    {
        OX_ERROR(kLayoutModule, "sltLayoutManager::GetLayout: layout <%s> is being loaded already", key.c_str());
        return nullptr;
    }
    // A definition that is found wins, and the document passed in is then not read. A released one
    // is read again from its file, not from this document.
    if (sltLayoutDefinition* found = FindLayoutByKey(key))
        return found;
    if (!document)
        return nullptr;
    return LoadLayout(new sltLayoutDefinition(), *document, key);
}

sltLayoutDefinition* sltLayoutManager::GetLayout(oxXML* document)
{
    return document ? GetLayout(document, document->GetFileName().c_str()) : nullptr;
}

void sltLayoutManager::ReleaseLayout(const char* path)
{
    if (!path || !*path)
        return;
    auto first = m_mapLayouts.find(path);
    if (first == m_mapLayouts.end() || !first->second)
        return;
    // Cached searches rank definitions whose tags may change when they are read again.
    if (m_pController)
        m_pController->ClearSearchCache();
    // Works through the chain of bases breadth first. With B based on A and C on B, releasing A
    // moves A, then B, then C. Derived definitions are collected by comparing base pointers, so
    // the objects must stay alive throughout; they only change their owner.
    std::deque<sltLayoutDefinition*> work{first->second.get()};
    while (!work.empty())
    {
        sltLayoutDefinition* definition = work.front();
        work.pop_front();
        for (const auto& held : m_mapLayouts)
            if (held.second && held.second->GetBaseDefinition() == definition)
                work.push_back(held.second.get());
        auto own = std::find_if(m_mapLayouts.begin(), m_mapLayouts.end(),
                                [definition](const auto& held) { return held.second.get() == definition; });
        // A definition can be queued more than once; on a later visit it has already left the held
        // map and there is nothing to move.
        if (own == m_mapLayouts.end())
            continue;
        std::unique_ptr<sltLayoutDefinition> moved = std::move(own->second);
        m_mapLayouts.erase(own);
        // Filed under the definition's own file name, which AddLayoutByKey keeps equal to its key.
        // An older released definition of that name is retired rather than deleted, since others
        // may still use it as base.
        std::unique_ptr<sltLayoutDefinition>& slot = m_mapReleasedLayouts[definition->GetFileName().c_str()];
        if (slot)
            m_vpRetiredLayouts.push_back(std::move(slot));
        slot = std::move(moved);
    }
}

bool sltLayoutManager::IsLayoutReleased(const char* path) const
{
    return path && m_mapReleasedLayouts.count(path) != 0;
}

void sltLayoutManager::CopyLayout(sltLayoutDefinition* destination, const sltLayoutDefinition* source)
{
    // Copying a definition onto itself must stop here, because Clear would drop the very entries
    // to be copied.
    if (!destination || !source || destination == source)
        return;
    const sltLayoutDefinition* base = source->GetBaseDefinition();
    if (base && !base->GetFileName().IsEmpty())
        destination->SetBaseFileName(base->GetFileName());
    destination->Clear();
    for (const sltLayoutEntry* entry : source->GetEntries())
        destination->AddEntry(CloneEntry(entry));
}

void sltLayoutManager::PrepareLayout(const char* name)
{
    if (name && *name)
        GetLayout(name);
}

// ---- entries and handlers -----------------------------------------------------------

sltLayoutEntryHandler* sltLayoutManager::GetEntryHandler(sltELayoutEntryType type) const
{
    // The size test matters before the handlers are created, when the table is still empty. A type
    // inside the range can also give null if its slot has no handler.
    if ((s32)type < 0 || (u32)type >= kLayoutHandlerSlots || (u32)type >= m_vpEntryHandlers.size())
        return nullptr;
    return m_vpEntryHandlers[(u32)type];
}

sltLayoutEntry* sltLayoutManager::CreateEntry(sltELayoutEntryType type) const
{
    sltLayoutEntryHandler* handler = GetEntryHandler(type);
    return handler ? handler->CreateEntry() : nullptr;
}

sltLayoutEntry* sltLayoutManager::CloneEntry(const sltLayoutEntry* source) const
{
    if (!source)
        return nullptr;
    // The new entry comes from the handler of the source's kind, so both have the same concrete
    // type. The caller owns the copy.
    sltLayoutEntry* copy = CreateEntry(source->GetType());
    if (!copy)
    {
        OX_ERROR(kLayoutModule, "sltLayoutManager::CloneEntry: no handler makes entries of kind %s (entry <%s>)",
                 source->GetTypeName().c_str(), source->GetID().c_str());
        return nullptr;
    }
    // The copy takes the value texts an XML round trip would carry; kinds that
    // need the tree itself go through a temporary element.
    sltLayoutEntry* from = const_cast<sltLayoutEntry*>(source);
    if (from->CopyPropertiesTo(*copy))
        return copy;
    oxXMLElement* temporary = oxXMLElement::Create(nullptr);
    if (!temporary)
    {
        delete copy;
        return nullptr;
    }
    // The source writes itself into this element and the copy reads itself from it. The element is
    // only a carrier and is destroyed before returning.
    temporary->SetName("LayoutEntry");
    from->Serialize(temporary, true);
    copy->Serialize(temporary, false);
    oxXMLElement::Destroy(temporary);
    return copy;
}

sltLayoutEntry* sltLayoutManager::CreateEntryFromClassFile(const oxString& path) const
{
    // Walks the whole table, displaced handlers included, so the typed slots are asked first and a
    // displaced handler still gets its turn.
    for (sltLayoutEntryHandler* handler : m_vpEntryHandlers)
        if (handler)
            if (sltLayoutEntry* entry = handler->CreateFromClassFile(path))
                return entry;
    return nullptr;
}

const oxString& sltLayoutManager::GetEntryClassFile(sltELayoutEntryType type) const
{
    sltLayoutEntryHandler* handler = GetEntryHandler(type);
    // The result is a reference, so the empty answer has to be a member; a temporary string would
    // be gone when the caller reads it.
    return handler ? handler->GetClassFile() : m_EmptyClassFile;
}

s32 sltLayoutManager::RegisterEntryHandler(sltLayoutEntryHandler* handler)
{
    if (!handler)
        return -1;
    // The type is checked because it is used as an index below. The return value is that type, or
    // -1 when the handler is refused; the table does not take ownership.
    const sltELayoutEntryType type = handler->GetEntryType();
    if ((s32)type < 0 || (u32)type >= kLayoutHandlerSlots)
    {
        OX_ERROR(kLayoutModule, "sltLayoutManager::RegisterEntryHandler: refused a handler of entry type %d",
                 (s32)type);
        return -1;
    }
    if (m_vpEntryHandlers.size() < kLayoutHandlerSlots)
        m_vpEntryHandlers.resize(kLayoutHandlerSlots, nullptr);
    // The earlier handler moves behind the typed slots, where GetEntryHandler no longer reaches it
    // but CreateEntryFromClassFile does.
    if (m_vpEntryHandlers[(u32)type])
        m_vpEntryHandlers.push_back(m_vpEntryHandlers[(u32)type]);
    m_vpEntryHandlers[(u32)type] = handler;
    return (s32)type;
}

void sltLayoutManager::UnregisterEntryHandler(sltLayoutEntryHandler* handler)
{
    if (!handler)
        return;
    const sltELayoutEntryType type = handler->GetEntryType();
    // A table shorter than the typed range has never been filled, and the search below starts at
    // that offset, so it would begin past the end.
    if ((s32)type < 0 || (u32)type >= kLayoutHandlerSlots || m_vpEntryHandlers.size() < kLayoutHandlerSlots)
        return;
    if (m_vpEntryHandlers[(u32)type] == handler)
    {
        // The slot is emptied, not erased, so the other types keep their indexes. A handler
        // displaced earlier is not moved back into it.
        m_vpEntryHandlers[(u32)type] = nullptr;
        return;
    }
    // A displaced handler leaves the table; the registered one stays.
    auto displaced = std::find(m_vpEntryHandlers.begin() + kLayoutHandlerSlots, m_vpEntryHandlers.end(), handler);
    if (displaced != m_vpEntryHandlers.end())
        m_vpEntryHandlers.erase(displaced);
}

sltLayoutEntryHandler* sltLayoutManager::RemoveEntryHandler(sltELayoutEntryType type)
{
    // Only the table entry is removed. One of the manager's own handlers still belongs to
    // m_vpOwnHandlers, so the caller must not delete it.
    sltLayoutEntryHandler* handler = GetEntryHandler(type);
    UnregisterEntryHandler(handler);
    return handler;
}

void sltLayoutManager::CreateEntryHandlers()
{
    // Makes repeated calls harmless: without this the second call, in Ignite, would push the
    // handlers made in Init to the end of the table as displaced ones.
    DestroyOwnHandlers();
    m_vpEntryHandlers.resize(kLayoutHandlerSlots, nullptr);
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryDummyHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryJunctionHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryTrackHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryTreeHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryFurnitureHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryPlugHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryLinearHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntrySubLayoutHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryCarpetPatternHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryCollisionBoxHandler>());
    m_vpOwnHandlers.push_back(std::make_unique<sltLayoutEntryPlacementDummyHandler>());
    for (const auto& handler : m_vpOwnHandlers)
        RegisterEntryHandler(handler.get());
}

void sltLayoutManager::DestroyOwnHandlers()
{
    for (const auto& handler : m_vpOwnHandlers)
    {
        auto slot = std::find(m_vpEntryHandlers.begin(), m_vpEntryHandlers.end(), handler.get());
        if (slot == m_vpEntryHandlers.end())
            continue;
        // A typed slot is only set to null, since erasing it would shift every later type by one.
        // Places behind the typed range have no fixed index and can be erased.
        if (slot - m_vpEntryHandlers.begin() < (std::ptrdiff_t)kLayoutHandlerSlots)
            *slot = nullptr;
        else
            m_vpEntryHandlers.erase(slot);
    }
    // The handlers are deleted only now, after the table has dropped its pointers to them.
    m_vpOwnHandlers.clear();
}

ceEntityPrototype* sltLayoutManager::FindClassFilePrototype(ceEntityManager& entities, sltELayoutEntryType type,
                                                            const oxString& path) const
{
    // A kind's class file is normalised once for as long as its text stays.
    if ((s32)type >= 0 && (u32)type < kLayoutHandlerSlots)
    {
        if (m_vClassFileKeys.size() < kLayoutHandlerSlots)
            m_vClassFileKeys.resize(kLayoutHandlerSlots);
        ClassFileKey& slot = m_vClassFileKeys[(u32)type];
        // Compared with the text last seen for this kind, so normalising is repeated only when the
        // class file changes. Each kind remembers one path.
        if (slot.m_Path != path.c_str())
        {
            bool unsafe = false;
            slot.m_Path = path.c_str();
            slot.m_Key = ceEntityManager::s_NormalisePath(path.c_str(), &unsafe);
            // An empty key switches the shortcut off for this path, and each call then goes to
            // GetPrototype, which decides what to do with it.
            if (unsafe)
                slot.m_Key.clear();
        }
        // Held and never failed: what the entity manager's own look-up answers.
        if (!slot.m_Key.empty())
        {
            const auto& held = entities.GetPrototypes();
            const auto found = held.find(slot.m_Key);
            if (found != held.end() && !entities.IsFailedPrototype(slot.m_Key.c_str()))
                return found->second;
        }
    }
    // Reached when the prototype is not held yet, has failed before, or has no usable key; the
    // entity manager then gives the full answer.
    return entities.GetPrototype(path.c_str());
}

const sltLayoutEntry* sltLayoutManager::GetTemplateEntry(const sltLayoutEntry& read) const
{
    // The entry's own prototype file decides alone when it is set: if that prototype is missing or
    // has no LAYOUTENTRY section, the result is null and the class file is not tried.
    const bool own = read.GetPrototypeFile().GetLength() != 0;
    const oxString& path = own ? read.GetPrototypeFile() : GetEntryClassFile(read.GetType());
    if (!path.GetLength())
        return nullptr;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities)
        return nullptr;
    ceEntityPrototype* prototype =
        own ? entities->GetPrototype(path.c_str()) : FindClassFilePrototype(*entities, read.GetType(), path);
    if (!prototype)
        return nullptr;
    // The cast is unchecked and relies on sections of this name being sltPsLayoutEntry objects.
    auto* section = static_cast<sltPsLayoutEntry*>(prototype->GetSectionByName("LAYOUTENTRY", false));
    return section ? section->GetEntry() : nullptr;
}

// ---- settings and generator ---------------------------------------------------------

void sltLayoutManager::ReadTypeSettings()
{
    // The defaults are taken by position, so the order of kLayoutSettings must stay filter first,
    // exclude second. They remain in use when there is no settings object.
    oxString exclude(kLayoutSettings[1].m_szDefault);
    oxString filter(kLayoutSettings[0].m_szDefault);
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kLayoutSettings, "Layout/ExcludeTypes"), exclude);
        settings->Read(cbDeclared(kLayoutSettings, "Layout/FilterTypes"), filter);
    }
    std::vector<sltELayoutEntryType> types;
    // A text without tokens keeps the list from before, while one with only unknown words empties
    // it.
    if (sltReadTypeList(exclude, types))
        m_vExcludeTypes = types;
    // The filter list starts with the excluded types and the filter setting is appended. With the
    // default texts, and all names known, it holds TRACK, JUNCTION, FURNITURE, TREE in that order.
    types = m_vExcludeTypes;
    if (sltReadTypeList(filter, types))
        m_vFilterTypes = types;
}

u32 sltLayoutManager::GetRandom()
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    const scTimer* clock = time ? time->GetCityTimer() : nullptr;
    const u32 moment[3] = {clock ? clock->GetTurn() : 0u, clock ? clock->GetStep() : 0u,
                           clock ? clock->GetSubStep() : 0u};
    // Starts the generator again only when the moment differs from the last one. Three calls in
    // turn 5, step 2 give the first, second and third word of one sequence; the first call in step
    // 3 begins a new one. The flag covers the first call, when the stored zeros could match a real
    // moment.
    if (!m_bSeedMomentKnown || !std::equal(moment, moment + 3, m_aSeedMoment))
    {
        // A fixed word ahead of the moment keeps these seeds apart from other generators
        // seeded with small numbers.
        const u32 key[4] = {0x6C8E9CF5u, moment[0], moment[1], moment[2]};
        if (!m_pSeedRandom)
            m_pSeedRandom = std::make_unique<oxRandom>(0u);
        m_pSeedRandom->SeedByArray(key, 4);
        std::copy(moment, moment + 3, m_aSeedMoment);
        m_bSeedMomentKnown = true;
    }
    return m_pSeedRandom->Next();
}

sltLayoutEntry* sltLayoutManager::GetEntryCopy(const char* name) const
{
    if (!name || !*name)
        return nullptr;
    // The map is unordered, so its keys are sorted to make the same definition win in every run.
    // Pointers to the keys are enough, as the map does not change before the search ends.
    std::vector<const std::string*> keys;
    for (const auto& [key, definition] : m_mapLayouts)
        if (definition)
            keys.push_back(&key);
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    for (const std::string* key : keys)
        if (const sltLayoutEntry* entry = m_mapLayouts.at(*key)->FindEntry(oxString(name)))
            return CloneEntry(entry);
    return nullptr;
}
