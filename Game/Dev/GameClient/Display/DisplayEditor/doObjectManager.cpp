// The display-object manager; named for DisplayObject, kept above the editor objects' collection
// it makes (see the header).
#include "doObjectManager.h"

#include <boost/signals2/shared_connection_block.hpp>

#include "cglTimerSignal.h"
#include "deObjectBaseCollection.h"
#include "doBuildingCollection.h"
#include "doCityCollection.h"
#include "doFundationCollection.h"
#include "doFurnitureCollection.h"
#include "doGraphNodeCollection.h"
#include "doPlanetCollection.h"
#include "doSceneRoots.h"
#include "doTreeCollection.h"
#include "dsSceneManager.h"
#include "oxMem.h"

namespace
{
constexpr cbSettingDecl kObjectSettings[] = {
    cbSettingDecl::Bool("Render/Decoration/Tree/ObjectEnabled", "1").Added(),
    cbSettingDecl::Bool("Render/Decoration/Tree/NodeEnabled", "1").Added(),
    cbSettingDecl::Bool("Render/Decoration/Furniture/ObjectEnabled", "1").Added(),
    cbSettingDecl::Bool("Render/Decoration/Furniture/NodeEnabled", "1").Added(),
    cbSettingDecl::F32("Render/Decoration/Tree/Outline/ProbalityMaxDistance", "20").Added(),
    cbSettingDecl::Enum<doETreeCollectionOutlineProbalityFunction>("Render/Decoration/Tree/Outline/ProbalityFunction",
                                                                   "PROBA_MAX"),
    cbSettingDecl::Bool("Render/LoadTrees", "1"),
};
} // namespace

cbSettingTable doObjectManager::s_GetSettings() { return cbMakeSettingTable(kObjectSettings); }

// The address of the still empty root list is handed out here; Init fills the same list later and
// needs no second call.
doObjectManager::doObjectManager()
{
    m_sName = "doObjectManager";
    // The collections read the roots of the instance, which is always the newest manager.
    doSceneRoots::s_Hold(&m_oCtSceneNodes);
}

// The collections are deleted in Exit, not here, so Exit has to run first. The held address is
// cleared before the list it points to goes away.
doObjectManager::~doObjectManager()
{
    doSceneRoots::s_Hold(nullptr);
    // The frame signal outlives the manager: its handler must not call a deleted one.
    m_pProcessBlock.reset();
    m_oProcessConnection.disconnect();
    m_ptrCurrentSceneNode = nullptr;
    m_oCtSceneNodes.clear();
}

bool doObjectManager::Init()
{
    const bool result = InitBase();
    if (!result)
        return result;
    // Cleared first so that a repeated Init does not append a second set of roots. The position in
    // the list is the scene type, which GetSceneNode and the scene change in OnNotify use as
    // index.
    m_oCtSceneNodes.clear();
    for (s32 i = 0; i < sbESceneType_COUNT; ++i)
        m_oCtSceneNodes.push_back(sgNode::s_Create());
    if (!m_pCollections)
        m_pCollections = OX_NEW(10) oxVector<doObjectCollection*>();
    m_pCollections->reserve(k_CollectionRoom);
    // The order of these calls is the order in which updates, notifications, resets and removals
    // visit the collections. One that fails its own Init is deleted and left out, the following
    // ones move up a place, and Init still reports success.
    AdoptCollection(OX_NEW(10) doTreeCollection());
    AdoptCollection(OX_NEW(10) doFurnitureCollection());
    AdoptCollection(OX_NEW(10) doBuildingCollection());
    AdoptCollection(OX_NEW(10) doGraphNodeCollection());
    AdoptCollection(OX_NEW(10) doPlanetCollection());
    AdoptCollection(OX_NEW(10) doCityCollection());
    AdoptCollection(OX_NEW(10) deObjectBaseCollection());
    AdoptCollection(OX_NEW(10) doFundationCollection());
    return result;
}

// Takes ownership in either case: the collection ends up in the list or is deleted, so after a
// false result the pointer must not be used again.
bool doObjectManager::AdoptCollection(doObjectCollection* collection)
{
    if (!collection)
        return false;
    if (collection->Init())
    {
        AddCollection(collection);
        return true;
    }
    s_DeleteCollection(collection);
    return false;
}

void doObjectManager::s_DeleteCollection(doObjectCollection* collection)
{
    // A collection is itself a doObject and is stepped down like one before its memory is
    // released.
    doObject::s_StepDown(*collection);
    OX_DELETE(collection);
}

bool doObjectManager::Exit()
{
    if (m_pCollections)
    {
        // The collections go before the scene roots are cleared, because they read those roots.
        for (doObjectCollection* collection : *m_pCollections)
            s_DeleteCollection(collection);
        OX_DELETE(m_pCollections);
        // The frame handler is still connected at this point; Update returns at once when it finds
        // no list.
        m_pCollections = nullptr;
    }
    m_oCtSceneNodes.clear();
    return cmBaseManager::Exit();
}

bool doObjectManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    if (!result)
        return result;
    // A second Ignite would otherwise leave the earlier handler connected, and the collections
    // would be updated twice per signal.
    m_pProcessBlock.reset();
    m_oProcessConnection.disconnect();
    if (context.m_pFirstSignal)
    {
        // 100 is the slot's group, and signals2 calls lower groups first. The handler keeps a bare
        // pointer to the manager, which is why the destructor disconnects it.
        m_oProcessConnection =
            context.m_pFirstSignal->GetSignal().connect(100, [this](const cglTimeDesc& time) { Update(time); });
        // Nothing is updated until the first view state has been entered.
        m_pProcessBlock = std::make_unique<boost::signals2::shared_connection_block>(m_oProcessConnection, true);
    }
    return cmBaseManager::Ignite(context);
}

// No block object means no connection was made, as before Ignite or without a first signal, and
// that counts as blocked.
bool doObjectManager::IsUpdateBlocked() const { return !m_pProcessBlock || m_pProcessBlock->blocking(); }

void doObjectManager::Update(const cglTimeDesc& time)
{
    if (!m_pCollections)
        return;
    for (doObjectCollection* collection : *m_pCollections)
        collection->Update(time);
}

void doObjectManager::OnNotify(s32 type, s32 param, void* data)
{
    // Type 1 stops the frame updates and type 2 lets them run. The block object holds at most one
    // block, so two notifications of type 1 are undone by a single type 2.
    if (type == 1 || type == 2)
    {
        OX_ASSERT_TEXT(m_oProcessConnection.connected(), "DISPLAY", "m_oProcessConnection.connected()", "Corruption!");
        if (m_pProcessBlock)
        {
            if (type == 1)
                m_pProcessBlock->block();
            else
                m_pProcessBlock->unblock();
        }
    }
    else if (type == 7)
    {
        // An index outside the list, such as -1, is reported below and the current scene root
        // stays where it is.
        if (param >= 0 && (u32)param < m_oCtSceneNodes.size())
        {
            // The old root leaves its scene before the new one is hung in, so the objects of one
            // scene type at a time are attached through here.
            if (m_ptrCurrentSceneNode)
                m_ptrCurrentSceneNode->DetachFromParent();
            m_ptrCurrentSceneNode = m_oCtSceneNodes[param];
            const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
            const gsScenePtr scene = scenes ? scenes->GetScene(param) : gsScenePtr();
            // When the scene or its root is not there yet, the new root is still remembered as
            // current but hangs nowhere until another notification of type 7.
            if (scene && scene->GetRoot() && m_ptrCurrentSceneNode)
                scene->GetRoot()->AddChild(m_ptrCurrentSceneNode);
        }
        else
            OX_ERROR_BUILD("DISPLAY", "[dlObjectManager] scene index is out of range (%d)", param);
    }
    // Passed on for all types, after the manager's own handling, so on a valid scene change the
    // collections already find the new root current. A rejected scene index is passed on as well.
    if (m_pCollections)
        for (doObjectCollection* collection : *m_pCollections)
            collection->OnNotify(type, param, data);
}

bool doObjectManager::Reset(s32 scene)
{
    if (m_pCollections)
        for (doObjectCollection* collection : *m_pCollections)
            collection->Reset(scene);
    // True whatever the collections did, and also when there are none.
    return true;
}

// Does not call the collection's Init, so the caller must have done that. The list takes
// ownership, since Exit deletes what it holds. A collection added before Init creates the list and
// then comes ahead of the built-in ones.
void doObjectManager::AddCollection(doObjectCollection* collection)
{
    if (!collection)
        return;
    if (!m_pCollections)
        m_pCollections = OX_NEW(10) oxVector<doObjectCollection*>();
    m_pCollections->push_back(collection);
}

sgNodePtr doObjectManager::GetSceneNode(s32 index) const
{
    // A bad index gives a null pointer, not an error, so callers have to test the result.
    return index >= 0 && (u32)index < m_oCtSceneNodes.size() ? m_oCtSceneNodes[index] : sgNodePtr();
}

bool doObjectManager::RemoveAnywhere(doObject* object)
{
    if (!object || !m_pCollections)
        return false;
    // Each collection is asked in turn and the search ends with the first that reports the object
    // removed; false means that none of them did.
    for (doObjectCollection* collection : *m_pCollections)
        if (collection->Remove(object))
            return true;
    return false;
}
