#pragma once
// Makes the built-in component pools (one per component type id), binds each to
// the manager that runs its components, links derived types to their parents,
// and takes the pools plug-ins bring, with type ids after the built-in ones.
#include <string>
#include <vector>

#include "cmBaseManager.h"
#include "oxVector.h"

class ceComponentPool;

// One row of the component catalogue.
struct aenComponentRow
{
    typedef ceComponentPool* (*Creator)();

    const char* m_pName;    // registered pool name
    const char* m_pParent;  // parent pool name, or null
    const char* m_pManager; // registered name of the manager
    s32 m_iScene;           // 0 game, 1 earth view, 2 building editor
    Creator m_pCreator;     // the typed pool of the row's class; null when the program lacks that class
};

class aenComponentFactory : public cmBaseManager
{
public:
    enum : s32
    {
        E_BUILTIN_COUNT = 83,
        E_PARENT_LINK_COUNT = 34,
    };

    aenComponentFactory();
    ~aenComponentFactory() override;

    static aenComponentFactory* s_GetInstance() { return s_pInstance; }
    // The catalogue, indexed by type id.
    static const aenComponentRow& s_GetRow(s32 typeId);
    // The ids in the order their pools are made.
    static const s32* s_GetCreationOrder();
    // The pools waiting for their classes: a missing one of these is no Error, the entity
    // manager names them all in one Info line.
    static const std::vector<std::string>& s_GetWaitingPools();
    static bool s_IsWaitingPool(const char* name);

    // Base Ignite, then CreatePools; the base's answer.
    bool Ignite(const cmIgniteContext& context) override;
    // Every pool (built-in and plug-in) leaves its registry and is deleted.
    bool Stop() override;

    void CreatePools();
    // Replaces a row's creator for this factory (classes that are made elsewhere, tests).
    void SetCreator(s32 typeId, aenComponentRow::Creator creator);

    // False when the pool is listed already. Its type id is one more than the highest in
    // the vector (at least the built-in count), so ids are never given twice.
    bool RegisterPluginPool(ceComponentPool* pool, const char* managerName);
    // False when the pool is not listed.
    bool UnregisterPluginPool(ceComponentPool* pool);

    const oxVector<ceComponentPool*>& GetPools() const { return m_vpPool; }
    ceComponentPool* GetPool(s32 index) const;
    // The waiting pools the last CreatePools left out, in type id order.
    const std::vector<std::string>& GetMissingWaitingPools() const { return m_vMissingWaiting; }

private:
    void DeletePools();

    oxVector<ceComponentPool*> m_vpPool;
    // Pools this factory made (plug-in pools belong to their plug-in).
    oxVector<bool> m_vbOwned;
    aenComponentRow::Creator m_apCreator[E_BUILTIN_COUNT];
    s32 m_iHighestTypeId = E_BUILTIN_COUNT - 1;
    std::vector<std::string> m_vMissingWaiting;

    static aenComponentFactory* s_pInstance;
};

// A row's creator: the typed pool of component class T (include ceTypedComponentPool.h).
template <class T>
ceComponentPool* aenMakeTypedPool();
