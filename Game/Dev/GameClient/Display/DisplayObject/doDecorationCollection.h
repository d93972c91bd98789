#pragma once
// The base of the collections that decorate layouts: it listens to the layout replacements (8),
// the moves of an entity's display (25) and the layout visibility decisions (36: near spawn 4, far spawn 3, despawn 1), picks out the
// entries of its own entry type and hands each one to the hooks of the specialised collection.
// Its two settings say whether the decorations are handled at all and whether they get nodes.
//
// Each layout entry binding keeps one word for its decoration: a state code (no bit above
// doEEntryObjectState_DATA_TESTMASK) or the address of the decoration's display object.
#include <cstdint>

#include "ceEntity.h"
#include "doContainerCollection.h"
#include "dltLayoutVisibilityTypes.h"
#include "oxEnumText.h"
#include "oxVector.h"
#include "sltCoLayouts.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "sltLayoutTypes.h"

struct mmTransform;

enum doEEntryObjectState : uintptr_t
{
    doEEntryObjectState_NOT_TREATED = 0,
    doEEntryObjectState_NOT_PRESENT = 1,
    doEEntryObjectState_NOT_SPAWNED = 2,
    doEEntryObjectState_DATA_TESTMASK = 0xFF,
};

// What does not depend on the object type.
namespace doDecoration
{
enum : s32
{
    E_NOTIFY_LAYOUT_CHANGED = 8,
    E_NOTIFY_DISPLAY_MOVED = 25,
    E_NOTIFY_LAYOUT_VISIBILITY = 36,
};

inline bool s_IsState(uintptr_t word) { return (word & ~(uintptr_t)doEEntryObjectState_DATA_TESTMASK) == 0; }
// The non-empty bindings of the instance whose entry has that type value (a copy of the list).
void s_CollectEntries(const sltLayoutInstance* instance, sltELayoutEntryType type,
                      oxVector<sltLayoutEntryBinding*>& out);
// The entry's world transform on the component's entity and whether the entry is shown there;
// with distance, its outline distance (left as it is when the entry reports none).
void s_GetPlacement(const sltLayoutEntryBinding& entry, const sltCoLayouts& layouts, mmTransform& transform,
                    bool& shown, f32* distance);
// A uniform draw in [0, 1] from the layout manager's generator (0 without the manager).
f32 s_Draw();
// The node under the game scene's grid root, or taken out of it.
void s_AddToGameScene(const sgNodePtr& node);
void s_RemoveFromGameScene(const sgNodePtr& node);
// The world matrix of a transform, on the node.
void s_SetWorldTransform(const sgNodePtr& node, const mmTransform& transform);
bool s_GetSettingBool(const char* path, bool defaultValue);
} // namespace doDecoration

template <class T, sltELayoutEntryType EntryType>
class doDecorationCollection : public doContainerCollection<T>
{
public:
    // The two setting paths of the kind: decorations handled, decorations with nodes.
    doDecorationCollection(const char* name, const char* nullCondition, bool attach, const char* objectPath,
                           const char* nodePath)
        : doContainerCollection<T>(name, nullCondition, attach)
        , m_szObjectPath(objectPath)
        , m_szNodePath(nodePath)
    {}

    bool Init() override
    {
        m_bObjectEnabled = doDecoration::s_GetSettingBool(m_szObjectPath, true);
        m_bNodeEnabled = doDecoration::s_GetSettingBool(m_szNodePath, true);
        return doContainerCollection<T>::Init();
    }

    void OnNotify(s32 type, s32 param, void* data) override;

    // Every object of that scene taken out (last first); its entry word goes back to NOT_SPAWNED
    // so that the entry spawns again instead of keeping a freed object's address.
    bool Reset(s32 scene) override
    {
        const oxVector<doObject*> objects = this->GetObjects();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if ((*it)->GetSceneIndex() == scene)
            {
                ForgetObject(*it, doEEntryObjectState_NOT_SPAWNED);
                this->Remove(*it);
            }
        return true;
    }

    bool IsObjectEnabled() const { return m_bObjectEnabled; }
    bool IsNodeEnabled() const { return m_bNodeEnabled; }

    virtual void OnEntryAdded(sltLayoutEntryBinding& entry, sltCoLayouts* layouts) = 0;
    // The entry's object, if it has one, leaves the scene and is destroyed; the entry becomes
    // NOT_TREATED either way.
    virtual void OnEntryRemoved(sltLayoutEntryBinding& entry, sltCoLayouts* layouts)
    {
        T* object = s_ObjectOf(entry.GetDecorationWord());
        if (!object)
        {
            entry.SetDecorationWord(doEEntryObjectState_NOT_TREATED);
            return;
        }
        if (const sgNodePtr node = object->GetNodePtr())
            DetachDecorationNode(node, object, layouts ? layouts->GetEntity() : nullptr);
        DestroyFor(entry, object, doEEntryObjectState_NOT_TREATED);
    }
    virtual void OnEntryRefreshed(sltLayoutEntryBinding& entry, sltCoLayouts* layouts) = 0;
    // Without a base display component on the entity the node goes under the game scene.
    virtual void AttachDecorationNode(const sgNodePtr& node, doObject* object, ceEntity*)
    {
        if (node && object)
            doDecoration::s_AddToGameScene(node);
    }
    virtual void DetachDecorationNode(const sgNodePtr& node, doObject* object, ceEntity*)
    {
        if (node && object)
            doDecoration::s_RemoveFromGameScene(node);
    }
    virtual void OnEntryMoved(sltLayoutEntryBinding& entry, sltCoLayouts* layouts) = 0;
    virtual void OnVisibilityRecord(const dltLayoutVisibilityDecision& record);
    virtual void OnEntryVisibility(const dltLayoutVisibilityDecision& record, sltLayoutEntryBinding& entry) = 0;

protected:
    // The object an entry word holds (null for a state code).
    static T* s_ObjectOf(uintptr_t word)
    {
        return doDecoration::s_IsState(word) ? nullptr : reinterpret_cast<T*>(word);
    }
    // Creates the object and ties it to its entry (whose word becomes the object).
    T* CreateFor(sltLayoutEntryBinding& entry, doObjectDesc& desc);
    // Destroys the entry's object, the entry word becoming state.
    void DestroyFor(sltLayoutEntryBinding& entry, T* object, uintptr_t state);

private:
    void ForgetObject(doObject* object, uintptr_t state);

    const char* m_szObjectPath;
    const char* m_szNodePath;
    bool m_bObjectEnabled = true;
    bool m_bNodeEnabled = true;
};

template <class T, sltELayoutEntryType EntryType>
void doDecorationCollection<T, EntryType>::OnNotify(s32 type, s32, void* data)
{
    if (!m_bObjectEnabled)
        return;
    if (type == doDecoration::E_NOTIFY_LAYOUT_CHANGED)
    {
        sltCoLayouts* layouts = sltCoLayouts::s_GetAnnouncing();
        const sltLayoutInstance* current = layouts ? layouts->GetLayoutInstance() : nullptr;
        const auto* previous = static_cast<const sltLayoutInstance*>(data);
        const bool shown = layouts && layouts->IsAvailable();
        oxVector<sltLayoutEntryBinding*> entries;
        if (current && current == previous && shown)
        {
            doDecoration::s_CollectEntries(current, EntryType, entries);
            for (sltLayoutEntryBinding* entry : entries)
                OnEntryRefreshed(*entry, layouts);
            return;
        }
        // The new entries first, then the old ones go.
        if (current && shown)
        {
            doDecoration::s_CollectEntries(current, EntryType, entries);
            for (sltLayoutEntryBinding* entry : entries)
                OnEntryAdded(*entry, layouts);
        }
        if (previous)
        {
            doDecoration::s_CollectEntries(previous, EntryType, entries);
            for (sltLayoutEntryBinding* entry : entries)
                OnEntryRemoved(*entry, layouts);
        }
    }
    else if (type == doDecoration::E_NOTIFY_DISPLAY_MOVED)
    {
        const auto* entity = static_cast<const ceEntity*>(data);
        auto* layouts =
            entity ? static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)) : nullptr;
        if (!layouts || !layouts->GetLayoutInstance() || !layouts->IsAvailable())
            return;
        oxVector<sltLayoutEntryBinding*> entries;
        doDecoration::s_CollectEntries(layouts->GetLayoutInstance(), EntryType, entries);
        for (sltLayoutEntryBinding* entry : entries)
            OnEntryMoved(*entry, layouts);
    }
    else if (type == doDecoration::E_NOTIFY_LAYOUT_VISIBILITY && data)
    {
        for (const dltLayoutVisibilityDecision& record :
             *static_cast<const oxVector<dltLayoutVisibilityDecision>*>(data))
            OnVisibilityRecord(record);
    }
}

template <class T, sltELayoutEntryType EntryType>
void doDecorationCollection<T, EntryType>::OnVisibilityRecord(const dltLayoutVisibilityDecision& record)
{
    const sltLayoutInstance* instance = record.m_pCoLayouts ? record.m_pCoLayouts->GetLayoutInstance() : nullptr;
    if (!instance)
        return;
    // The live list: a hook does not change the layout's bindings.
    for (sltLayoutEntryBinding* entry : instance->GetBindings())
        if (entry && entry->GetEntry() && entry->GetEntry()->IsType(EntryType))
            OnEntryVisibility(record, *entry);
}

template <class T, sltELayoutEntryType EntryType>
T* doDecorationCollection<T, EntryType>::CreateFor(sltLayoutEntryBinding& entry, doObjectDesc& desc)
{
    T* object = this->Create(desc);
    if (!object)
    {
        entry.SetDecorationWord(doEEntryObjectState_NOT_TREATED);
        return nullptr;
    }
    entry.SetDecorationWord(reinterpret_cast<uintptr_t>(object));
    object->SetDecorationEntry(&entry);
    return object;
}

template <class T, sltELayoutEntryType EntryType>
void doDecorationCollection<T, EntryType>::DestroyFor(sltLayoutEntryBinding& entry, T* object, uintptr_t state)
{
    entry.SetDecorationWord(state);
    object->SetDecorationEntry(nullptr);
    this->Remove(object);
}

template <class T, sltELayoutEntryType EntryType>
void doDecorationCollection<T, EntryType>::ForgetObject(doObject* object, uintptr_t state)
{
    T* decoration = static_cast<T*>(object);
    sltLayoutEntryBinding* entry = decoration->GetDecorationEntry();
    // A binding recycled since then holds another word: it is left alone.
    if (entry && entry->GetDecorationWord() == reinterpret_cast<uintptr_t>(object))
        entry->SetDecorationWord(state);
    decoration->SetDecorationEntry(nullptr);
}
