#pragma once
// The display-object manager: one root node per display scene kind (the collections hang their
// objects' nodes below them, so a scene switch moves one root), the collections it owns and
// drives once a frame, and the entries that create an object through the collection of its type
// (made on first use) and destroy one wherever it is held. Its one instance is the live actor
// display manager. Named for DisplayObject, it stands in the editor objects' room because it makes
// their collection with the built-in ones; the collections below read its roots from doSceneRoots.
#include <memory>

#include <boost/signals2/connection.hpp>

#include "cbSettingDecl.h"
#include "cglTimeDesc.h"
#include "clSingleton.h"
#include "cmBaseManager.h"
#include "doTObjectCollection.h"
#include "oxVector.h"
#include "sgNode.h"

namespace boost
{
namespace signals2
{
class shared_connection_block;
}
} // namespace boost

class doObjectManager : public clSingleton<doObjectManager, cmBaseManager>
{
public:
    enum : u32
    {
        k_CollectionRoom = 16,
    };

    doObjectManager();
    ~doObjectManager() override;

    // The settings its collections and objects read (decorations, trees).
    static cbSettingTable s_GetSettings();

    // The instance or null, without a report.
    static doObjectManager* s_FindInstance() { return static_cast<doObjectManager*>(ms_pInstance); }

    // Type 1 blocks and type 2 unblocks the frame update, type 7 makes the root of scene param
    // the current one; every notification then goes to every collection.
    void OnNotify(s32 type, s32 param, void* data) override;
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Reset(s32 scene) override;
    // From then on the manager updates, notifies, resets and finally deletes it.
    virtual void AddCollection(doObjectCollection* collection);

    // The frame's update of every collection, in list order.
    void Update(const cglTimeDesc& time);
    // The root of that scene kind; null past the roots.
    sgNodePtr GetSceneNode(s32 index) const;
    const sgNodePtr& GetCurrentSceneNode() const { return m_ptrCurrentSceneNode; }
    const oxVector<doObjectCollection*>* GetCollections() const { return m_pCollections; }
    bool IsUpdateBlocked() const;

    // An object of T from the description, through the collection of T (made, initialised,
    // started and registered on first use). Null when the object's Setup failed.
    template <class T>
    T* CreateObject(doObjectDesc& desc)
    {
        doTObjectCollection<T>* collection = doTObjectCollection<T>::s_GetInstance(true);
        if (!collection)
        {
            collection = OX_NEW(10) doTObjectCollection<T>();
            collection->Init();
            collection->Start();
            AddCollection(collection);
        }
        return collection->Create(desc);
    }
    // Hands the object back to the collection of T, else to whichever collection holds it.
    // Null once removed; the object unchanged when no collection held it.
    template <class T>
    T* DestroyObject(T* object)
    {
        doTObjectCollection<T>* collection = doTObjectCollection<T>::s_GetInstance(true);
        if (collection && collection->Remove(object))
            return nullptr;
        return RemoveAnywhere(object) ? nullptr : object;
    }

protected:
    // The cmBaseManager part of Init (state and registration by name).
    virtual bool InitBase() { return cmBaseManager::Init(); }
    // Initialises the collection and keeps it, or undoes and frees it when its Init fails.
    bool AdoptCollection(doObjectCollection* collection);

private:
    bool RemoveAnywhere(doObject* object);
    static void s_DeleteCollection(doObjectCollection* collection);

    oxVector<doObjectCollection*>* m_pCollections = nullptr;
    oxVector<sgNodePtr> m_oCtSceneNodes;
    sgNodePtr m_ptrCurrentSceneNode;
    boost::signals2::connection m_oProcessConnection;
    std::unique_ptr<boost::signals2::shared_connection_block> m_pProcessBlock;
};
