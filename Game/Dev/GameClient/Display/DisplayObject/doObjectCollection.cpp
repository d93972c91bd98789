#include "doObjectCollection.h"

#include "doObject.h"
#include "doObjectManager.h"
#include "dsSceneManager.h"
#include "oxMem.h"

namespace
{
constexpr s32 k_SceneRoots = sbESceneType_COUNT;
}

doObjectCollection::~doObjectCollection()
{
    // A collection deleted without Destroy still lets go of its list (the objects' memory is
    // the typed collection's, which releases it with its pool).
    if (m_pList)
        OX_DELETE(m_pList);
    m_pList = nullptr;
}

bool doObjectCollection::Init()
{
    const bool result = clSimpleton::Init();
    if (!result)
        return result;
    if (!m_pList)
        m_pList = OX_NEW(10) List();
    m_oCtNodes.clear();
    m_oCtNodes.reserve(k_SceneRoots);
    doObjectManager* manager = doObjectManager::s_FindInstance();
    for (s32 i = 0; i < k_SceneRoots; ++i)
        m_oCtNodes.push_back(manager ? manager->GetSceneNode(i) : sgNodePtr());
    return result;
}

bool doObjectCollection::Destroy()
{
    m_oCtNodes.clear();
    if (m_pList)
    {
        while (doObject* object = m_pList->m_pFirst)
        {
            m_pList->m_Held.Erase(object);
            Unchain(object);
            Unlink(object);
            doObject::s_StepDown(*object);
            FreeObject(object);
        }
        OX_DELETE(m_pList);
        m_pList = nullptr;
    }
    return clSimpleton::Destroy();
}

doObject* doObjectCollection::Create(doObjectDesc&) { return nullptr; }

bool doObjectCollection::Remove(doObject* object)
{
    // Tested and taken out of the set in one probe; the object is read only once it is held.
    if (!m_pList || !m_pList->m_Held.Erase(object))
        return false;
    Unchain(object);
    Unlink(object);
    doObject::s_StepDown(*object);
    FreeObject(object);
    return true;
}

void doObjectCollection::Link(doObject* object)
{
    if (object)
        object->OnLink(this);
}

void doObjectCollection::Unlink(doObject* object)
{
    if (object)
        object->OnUnlink();
}

void doObjectCollection::OnNotify(s32, s32, void*) {}

void doObjectCollection::Update(const cglTimeDesc&) {}

bool doObjectCollection::Reset(s32) { return true; }

sgNodePtr doObjectCollection::GetSceneNode(s32 index) const
{
    return index >= 0 && (u32)index < m_oCtNodes.size() ? m_oCtNodes[index] : sgNodePtr();
}

bool doObjectCollection::Holds(const doObject* object) const
{
    return object && m_pList && m_pList->m_Held.Contains(object);
}

u32 doObjectCollection::GetObjectCount() const { return m_pList ? m_pList->m_Held.Size() : 0u; }

oxVector<doObject*> doObjectCollection::GetObjects() const
{
    oxVector<doObject*> out;
    if (!m_pList)
        return out;
    out.reserve(m_pList->m_Held.Size());
    for (doObject* object = m_pList->m_pFirst; object; object = object->m_pNextInCollection)
        out.push_back(object);
    return out;
}

void doObjectCollection::Append(doObject* object)
{
    if (!m_pList)
        m_pList = OX_NEW(10) List();
    object->m_pPrevInCollection = m_pList->m_pLast;
    object->m_pNextInCollection = nullptr;
    if (m_pList->m_pLast)
        m_pList->m_pLast->m_pNextInCollection = object;
    else
        m_pList->m_pFirst = object;
    m_pList->m_pLast = object;
    m_pList->m_Held.Insert(object);
}

void doObjectCollection::Unchain(doObject* object)
{
    doObject* prev = object->m_pPrevInCollection;
    doObject* next = object->m_pNextInCollection;
    (prev ? prev->m_pNextInCollection : m_pList->m_pFirst) = next;
    (next ? next->m_pPrevInCollection : m_pList->m_pLast) = prev;
    object->m_pPrevInCollection = object->m_pNextInCollection = nullptr;
}

s32 doObjectCollection::s_GetCurrentSceneIndex()
{
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? (s32)scenes->GetCurrentScene() : (s32)sbESceneType_GAME;
}
