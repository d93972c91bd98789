#pragma once
// The base of the display-object collections: the live objects in creation order, the root
// nodes of the five display scenes taken from the object manager, and the flow that links an
// object in and takes it out again. The typed collections (doTObjectCollection<T>) own the
// objects' memory. Collections take no lock: calls on one collection must not overlap.
//
// Life cycle (clSimpleton's names): Init takes the scene roots and makes the list; Destroy
// (STAGE1 to INSTANCE) releases the roots and every object still held.
#include "clSimpleton.h"
#include "doObjectSet.h"
#include "oxVector.h"
#include "sgNode.h"

class cglTimeDesc;
class doObject;
class doObjectDesc;

class doObjectCollection : public clSimpleton
{
public:
    doObjectCollection() = default;
    ~doObjectCollection() override;
    doObjectCollection(const doObjectCollection&) = delete;
    doObjectCollection& operator=(const doObjectCollection&) = delete;

    bool Init() override;
    bool Destroy() override;
    // The base makes nothing.
    virtual doObject* Create(doObjectDesc& desc);
    // Takes a held object out: unlinked, stepped down and freed. False when not held.
    virtual bool Remove(doObject* object);
    // Where a linked object's node goes: the base tells the object.
    virtual void Link(doObject* object);
    virtual void Unlink(doObject* object);
    virtual void OnNotify(s32 type, s32 param, void* data);
    virtual void Update(const cglTimeDesc& time);
    virtual bool Reset(s32 scene);
    virtual doObject* AllocObject() = 0;
    virtual void FreeObject(doObject* object) = 0;
    // The stored root of that scene (null past the stored ones).
    sgNodePtr GetSceneNode(s32 index) const;
    u32 GetSceneNodeCount() const { return (u32)m_oCtNodes.size(); }

    bool Holds(const doObject* object) const;
    u32 GetObjectCount() const;
    // The held objects in creation order.
    oxVector<doObject*> GetObjects() const;

protected:
    // Appends a started object to the list (Create's step once Setup and Start succeeded).
    void Append(doObject* object);
    // The current display scene of the scene manager (the game scene without one).
    static s32 s_GetCurrentSceneIndex();

private:
    // The list in creation order, linked through the objects, with the set that tells at once
    // whether an object is held (a pointer that is not held is never read).
    struct List
    {
        doObject* m_pFirst = nullptr;
        doObject* m_pLast = nullptr;
        doObjectSet m_Held;
    };
    // Takes the object out of the chain (the set is the caller's).
    void Unchain(doObject* object);

    List* m_pList = nullptr;
    oxVector<sgNodePtr> m_oCtNodes;
};
