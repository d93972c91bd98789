/*
 * Keeps layout definitions and the world entities that stand for their entries in step, and reads,
 * writes and converts layout files. Added and removed entities arrive through OnEntityAdded and
 * OnEntityRemoved, which attach them to a layout and keep the default and active layout pointers
 * valid; moves arrive through the grid manager's callback and go straight into the entry.
 * BindLayout turns entries into entities, and UnbindLayout only disables those entities, so a
 * later bind can bring them back. File paths go through s_ResolveLayoutPath before a layout file
 * is opened. Changes are announced to the view through Post.
 */
#include "ebEditableDataManager.h"

#include <boost/signals2/connection.hpp>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxStringUtils.h"
#include "oxXML.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "sbScene.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "vbViewMessenger.h"

namespace
{
constexpr const char* kModule = "EDITABLE-DATA-MANAGER";

// A null entity gives null, so callers need to test only the result.
sltCoEditableData* ebDataOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}

sltCoEditableLayout* ebLayoutOf(const ceEntity* entity)
{
    return entity ? static_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE))
                  : nullptr;
}

// The path's first two parts are "data" and "design", whatever their case.
bool ebIsDesignPath(const std::string& folded)
{
    static const char kPrefix[] = "data/design/";
    // The prefix is 12 characters long, and a path of just that length names the folder and no
    // file, so it does not count.
    if (folded.size() <= sizeof(kPrefix) - 1)
        return false;
    for (size_t i = 0; i < sizeof(kPrefix) - 1; ++i)
        if (std::tolower((unsigned char)folded[i]) != kPrefix[i])
            return false;
    return true;
}
} // namespace

// The callback held here captures the manager's this pointer. A scoped connection disconnects when
// it is destroyed or replaced, so the callback cannot stay registered after this struct is gone.
struct ebEditableDataManager::MoveConnection
{
    boost::signals2::scoped_connection m_Moves;
};

ebEditableDataManager::ebEditableDataManager() : m_pMoveConnection(std::make_unique<MoveConnection>())
{
    m_sName = "ebEditableDataManager";
}

ebEditableDataManager::~ebEditableDataManager() { m_pMoveConnection->m_Moves.disconnect(); }

bool ebEditableDataManager::Init() { return true; }

bool ebEditableDataManager::Exit()
{
    m_pMoveConnection->m_Moves.disconnect();
    if (m_pEditedEntity)
    {
        ceEntity* edited = m_pEditedEntity;
        // The member is cleared before the release, so that if the release leads back into this
        // manager, the entity going away is no longer found here.
        m_pEditedEntity = nullptr;
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->ReleaseEntity(edited);
    }
    return true;
}

bool ebEditableDataManager::Ignite(const cmIgniteContext&)
{
    // Kept, so a grid manager outliving this manager never calls it.
    m_pMoveConnection->m_Moves.disconnect();
    // Without a grid manager no connection is made, and Ignite still succeeds; moves then do not
    // reach the entries.
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        m_pMoveConnection->m_Moves = grid->ConnectMoveCallback(
            [this](ceEntity* entity, const sbMoveContext& move) { OnEntityMoved(entity, move); });
    return true;
}

bool ebEditableDataManager::Stop()
{
    m_pMoveConnection->m_Moves.disconnect();
    return true;
}

bool ebEditableDataManager::SceneSerialize(oxStreamIO&, cbSave&) { return true; }

// Besides answering, this creates the edited prototype's entity for the building editor scene when
// there is none. GetEditedPrototypeComponent calls it for that effect. A failed creation leaves
// the pointer null, still returns true, and is tried again on the next call.
bool ebEditableDataManager::CanSave(s32 sceneType)
{
    if (sceneType == sbESceneType_BUILDINGEDITOR && !m_pEditedEntity)
        m_pEditedEntity = CreateWorldEntity(s_szEditedPrototypeFile);
    return true;
}

// Only forgets the pointers, and only for the building editor scene; no entity is released and no
// layout is deactivated here.
bool ebEditableDataManager::Reset(s32 sceneType)
{
    if (sceneType == sbESceneType_BUILDINGEDITOR)
    {
        m_pEditedEntity = nullptr;
        m_pDefaultLayout = nullptr;
        m_pActiveLayout = nullptr;
    }
    return true;
}

ceEntity* ebEditableDataManager::CreateWorldEntity(const char* file)
{
    // A world whose entity manager reads no entity sections yet (a bare domain) makes none.
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities || !entities->GetPrototypeSectionPool("Entity"))
        return nullptr;
    ceEntity* entity = entities->CreateEntity(file, true);
    if (!entity)
    {
        OX_ERROR(kModule, "[ebEditableDataManager] : Unable to create an entity from %s", file);
        return nullptr;
    }
    // Creation alone does not enable the entity; BindLayout relies on that difference to recognise
    // its new ones.
    entities->EnableEntity(entity);
    return entity;
}

void ebEditableDataManager::Post(s32 type, ceEntity* entity)
{
    if (vbViewMessenger* messenger = vbViewMessenger::s_FindInstance())
        messenger->Send(cmeMessage(type, entity));
}

void ebEditableDataManager::OnEntityMoved(ceEntity* entity, const sbMoveContext& move)
{
    sltCoEditableData* data = ebDataOf(entity);
    sltLayoutEntryBinding* binding = data ? data->GetBinding() : nullptr;
    sltLayoutEntry* entry = binding ? binding->GetEntry() : nullptr;
    // Moves of entities without a layout entry end here, as do moves that carry no matrix.
    if (!entry || !move.m_pMatrix)
        return;
    mmTransform transform;
    // A matrix that cannot be turned into a transform leaves the entry at its last position.
    if (transform.SetFromMatrix(*move.m_pMatrix))
        entry->SetTransform(transform);
}

// Keeps the entry's ID when it is free or already its own, and otherwise replaces its trailing
// digits with a counter. If another entry holds "House7", the base is "House" and the next tries
// are "House001", "House002" and so on. Without an entry the result is empty; without a definition
// the ID is returned unchecked.
std::string ebEditableDataManager::s_UniqueEntryName(const sltCoEditableData& data, const sltCoEditableLayout& layout)
{
    const sltLayoutEntry* entry = data.GetBinding() ? data.GetBinding()->GetEntry() : nullptr;
    const sltLayoutDefinition* definition = layout.GetDefinition();
    if (!entry)
        return std::string();
    std::string candidate = entry->GetID().c_str();
    if (!definition)
        return candidate;
    std::string base = candidate;
    while (!base.empty() && std::isdigit((unsigned char)base.back()))
        base.pop_back();
    for (u32 counter = 1;; ++counter)
    {
        const sltLayoutEntry* holder = definition->FindEntry(oxString(candidate.c_str()));
        // An entry already in this definition finds itself here and must keep its name, or it
        // would be renumbered each time it is added.
        if (!holder || holder == entry)
            return candidate;
        char text[16];
        // Three digits are a minimum, not a limit: after 999 comes 1000, and the largest u32 has
        // ten digits, which fits the buffer.
        std::snprintf(text, sizeof(text), "%03u", counter);
        candidate = base + text;
    }
}

void ebEditableDataManager::OnEntityAdded(ceEntity* entity)
{
    if (sltCoEditableData* data = ebDataOf(entity))
    {
        sltCoEditableLayout* parent = data->GetOwnerLayout();
        if (!parent)
            parent = GetDefaultLayout();
        sltLayoutEntryBinding* binding = data->GetBinding();
        sltLayoutEntry* entry = binding ? binding->GetEntry() : nullptr;
        if (parent && entry)
        {
            // The ID is settled before AddItem, while the entry can still be compared with those
            // already in the layout.
            entry->SetID(oxString(s_UniqueEntryName(*data, *parent).c_str()));
            parent->AddItem(data);
            data->UpdateFromEntity();
        }
        Post(vbEMessageType_ONEDITABLEENTITY_ADDED, entity);
    }
    if (sltCoEditableLayout* layout = ebLayoutOf(entity))
    {
        // The first layout to arrive becomes the default, and it also becomes active if no other
        // is. Later ones are bound without changing either pointer.
        if (!m_pDefaultLayout)
            m_pDefaultLayout = layout;
        if (!m_pActiveLayout)
            SetActiveLayout(layout);
        BindLayout(layout);
    }
}

void ebEditableDataManager::OnEntityRemoved(ceEntity* entity)
{
    if (entity && entity == m_pEditedEntity)
        m_pEditedEntity = nullptr;
    if (sltCoEditableData* data = ebDataOf(entity))
    {
        if (sltCoEditableLayout* parent = data->GetOwnerLayout())
            parent->RemoveItem(data);
        Post(vbEMessageType_ONEDITABLEENTITY_REMOVED, entity);
    }
    if (sltCoEditableLayout* layout = ebLayoutOf(entity))
    {
        // The default is cleared before it serves as the fallback below. If the leaving layout was
        // both, the active layout becomes null instead of pointing at it again.
        if (layout == m_pDefaultLayout)
            m_pDefaultLayout = nullptr;
        if (layout == m_pActiveLayout)
            SetActiveLayout(m_pDefaultLayout);
        UnbindLayout(layout);
        Post(vbEMessageType_ONEDITABLEENTITY_REMOVED, entity);
    }
}

void ebEditableDataManager::OnComponentAdded(ceEntity*, ceComponent*) {}

void ebEditableDataManager::OnComponentRemoved(ceEntity*, ceComponent*) {}

ceComponent* ebEditableDataManager::GetEditedPrototypeComponent()
{
    if (!m_pEditedEntity)
        CanSave(sbESceneType_BUILDINGEDITOR);
    return m_pEditedEntity ? m_pEditedEntity->GetComponentByName("EBCOEDITEDPROTOTYPE") : nullptr;
}

sltCoEditableLayout* ebEditableDataManager::GetDefaultLayout()
{
    // The new entity's arrival stores its layout as the default one.
    if (!m_pDefaultLayout)
        CreateWorldEntity(s_szDefaultLayoutFile);
    // Still null when the entity could not be made or brought no layout, so callers have to test
    // it.
    return m_pDefaultLayout;
}

// Null is accepted and leaves no layout active. The former layout is switched off before the new
// one is switched on, so two are not active at once through this method.
void ebEditableDataManager::SetActiveLayout(sltCoEditableLayout* layout)
{
    if (m_pActiveLayout)
        m_pActiveLayout->SetActive(false);
    m_pActiveLayout = layout;
    if (m_pActiveLayout)
        m_pActiveLayout->SetActive(true);
}

// Works in two passes: first each entry gets an entity and an item, then the items are placed or
// read back. Without a definition it does nothing and posts nothing.
void ebEditableDataManager::BindLayout(sltCoEditableLayout* layout)
{
    sltLayoutDefinition* definition = layout ? layout->GetDefinition() : nullptr;
    if (!definition)
        return;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // Every entry leaves the definition and comes back in its order: through its new
    // item, or as it was when no entity could be made for it.
    oxVector<sltLayoutEntry*> entries;
    // From here the entries are held only in this local list, so each path through the loop has to
    // put its entry back or it would be lost to the layout.
    definition->TakeEntries(entries);
    for (sltLayoutEntry* entry : entries)
    {
        ceEntity* entity = entities ? entities->CreateEntity(entry->GetPrototypeFile().c_str(), true) : nullptr;
        OX_ASSERT_TEXT(entity, kModule, "(pEntity)", "Entity Created from EntityManager is null");
        sltCoEditableData* data = ebDataOf(entity);
        if (!data)
        {
            // An entity without editable data cannot stand for the entry: the entry returns
            // unchanged and the entity is released.
            definition->AddEntry(entry);
            if (entity)
                entities->ReleaseEntity(entity);
            continue;
        }
        // The entry must be set first, because AddItem receives only the data and has to find the
        // entry through it.
        data->SetEntry(entry);
        layout->AddItem(data);
    }
    // A copy is walked, so a change to the layout's own list while items are placed or enabled
    // does not disturb the loop.
    const oxVector<sltCoEditableData*> items = layout->GetItems();
    for (sltCoEditableData* item : items)
    {
        // A new item stands where its entry says; a listed one keeps its place.
        ceEntity* entity = item->GetEntity();
        if (entity && !entity->IsEnabled())
        {
            // Placed while still disabled, so the entity is already at its entry's position when
            // it is enabled. Items that UnbindLayout disabled take this branch too and return to
            // where their entry says.
            item->PlaceEntity();
            if (entities)
                entities->EnableEntity(entity);
        }
        else
            item->UpdateFromEntity();
    }
    Post(vbEMessageType_ONEDITABLEENTITY_ADDED, layout->GetEntity());
}

// Disables the entities but leaves items and entries in the layout; nothing is released, and a
// later BindLayout enables them again.
void ebEditableDataManager::UnbindLayout(sltCoEditableLayout* layout)
{
    if (!layout)
        return;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    const oxVector<sltCoEditableData*> items = layout->GetItems();
    for (sltCoEditableData* item : items)
    {
        ceEntity* entity = item->GetEntity();
        if (entities && entity && entity->IsEnabled())
            entities->DisableEntity(entity);
    }
    Post(vbEMessageType_ONEDITABLEENTITY_REMOVED, layout->GetEntity());
}

bool ebEditableDataManager::UpdateEditableEntity(ceEntity* entity)
{
    sltCoEditableData* data = ebDataOf(entity);
    if (!data)
        return false;
    // The entry is brought up to date before the message goes out, so whoever receives it reads
    // the new values.
    data->UpdateFromEntity();
    Post(vbEMessageType_ONEDITABLEENTITY_CHANGED, entity);
    return true;
}

// Chooses the folder from the path: "Data/Design/a.xml" is looked up in the installation, while
// "a.xml" goes to the user layout folder among the personal files. The result is empty after a
// refusal, and success does not mean that the file exists.
bool ebEditableDataManager::s_ResolveLayoutPath(const char* path, std::string& out)
{
    out.clear();
    const std::string given = path ? path : "";
    if (!oxIsConfinedPath(given))
    {
        OX_ERROR(kModule, "[ebEditableDataManager] : refused layout path \"%s\": not a relative path below its folder",
                 given.c_str());
        return false;
    }
    const std::string folded = oxFoldPath(given);
    // The folders that exist already are matched without case.
    if (ebIsDesignPath(folded))
    {
        if (!oxFileFunc::GetDiskPath(oxString(folded.c_str()), oxPathTypeValues::E_INSTALL, out))
            out = folded;
        return true;
    }
    out = oxFileFunc::ResolveCase(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, s_szUserLayoutFolder) +
                                  "/" + folded);
    return true;
}

// Also fails for readable XML without a layout node, so a caller can rely on finding a layout in
// the document.
bool ebEditableDataManager::s_ReadLayoutFile(const char* path, oxXML& document)
{
    std::string file;
    if (!s_ResolveLayoutPath(path, file))
        return false;
    if (!document.LoadFromFile(file.c_str()) || !sltLayoutDefinition::FindLayoutNode(&document))
    {
        OX_ERROR(kModule, "[ebEditableDataManager] : Unable to load layout file %s", path);
        return false;
    }
    return true;
}

// Acts on the default layout, creating it if needed. The definition is given the path as the
// caller wrote it, while the disk is accessed through the resolved one.
bool ebEditableDataManager::LoadOrSaveDefaultLayout(const char* path, bool save)
{
    sltCoEditableLayout* layout = GetDefaultLayout();
    sltLayoutDefinition* definition = layout ? layout->GetDefinition() : nullptr;
    if (!definition)
        return false;
    std::string file;
    if (!s_ResolveLayoutPath(path, file))
        return false;
    oxXML document;
    if (save)
    {
        // A binding's user data is the editable data it was made for.
        for (const sltLayoutEntryBinding* binding : layout->GetBindings())
        {
            const auto* data = binding ? reinterpret_cast<const sltCoEditableData*>(binding->GetCloneIndex()) : nullptr;
            const ceEntity* pEntity = data ? data->GetEntity() : nullptr;
            // Only a check: the loop changes nothing and the save goes on after it.
            OX_ASSERT_TEXT(pEntity, kModule, "(pEntity)", "Entity from EditableData Binding User Data is null");
        }
        // An existing file keeps what it holds besides its layout.
        if (std::filesystem::exists(file))
            document.LoadFromFile(file.c_str());
        std::error_code error;
        // With an error code passed in, a failure to create the folders does not throw; it shows
        // when SaveToFile fails below.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
        definition->SetFileName(path);
        // Writing tells the layout manager that the file changed.
        definition->Serialize(&document, true);
        if (!document.SaveToFile(file.c_str()))
        {
            OX_ERROR(kModule, "[ebEditableDataManager] : Unable to save layout file %s", path);
            return false;
        }
        return true;
    }
    // The file is read and checked before any item is removed, so a failed load leaves the open
    // layout as it was.
    if (!s_ReadLayoutFile(path, document))
        return false;
    layout->RemoveAllItems();
    definition->SetFileName(path);
    definition->Serialize(&document, false);
    // Serialize fills the definition with entries only; this gives them their entities and items.
    BindLayout(layout);
    return true;
}

// Works on a definition of its own, apart from the layouts that are open. Both paths, both files
// and the conversion itself must succeed before anything is written, so an earlier failure leaves
// the layout file unchanged.
bool ebEditableDataManager::ConvertLayoutFile(const char* layoutPath, const char* conversionPath)
{
    std::string layoutFile, conversionFile;
    if (!s_ResolveLayoutPath(layoutPath, layoutFile) || !s_ResolveLayoutPath(conversionPath, conversionFile))
        return false;
    oxXML conversion;
    if (!conversion.LoadFromFile(conversionFile.c_str()))
    {
        OX_ERROR(kModule, "[ebEditableDataManager] : Unable to load conversion file %s", conversionPath);
        return false;
    }
    oxXML document;
    sltLayoutDefinition definition;
    definition.SetFileName(layoutPath);
    if (!document.LoadFromFile(layoutFile.c_str()) || !definition.Serialize(&document, false))
    {
        OX_ERROR(kModule, "[ebEditableDataManager] : Unable to load layout file %s", layoutPath);
        return false;
    }
    if (!definition.ApplyConversions(&conversion))
        return false;
    // Written into the document it was read from, so that what the file holds besides its layout
    // goes back with it.
    definition.Serialize(&document, true);
    if (!document.SaveToFile(layoutFile.c_str()))
    {
        OX_ERROR(kModule, "[ebEditableDataManager] : Unable to save layout file %s", layoutPath);
        return false;
    }
    return true;
}
