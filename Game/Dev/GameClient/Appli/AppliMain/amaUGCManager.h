#pragma once
// The subscribed workshop items' installer. Each installed item keeps a record
// in "Data/UGC/<id>.txt", a copy of the item's "workshopitem.txt", whose lines
// "source->destination" name the files copied into the install's data folder.
// Construction synchronises with the workshop: subscribed items are installed,
// items no longer subscribed are removed. The city loader asks which of a
// save's items are missing; the city saver stores the installed ones.
#include <memory>
#include <set>

#include "oxTypes.h"
#include "oxVector.h"

class amaUGCManager
{
public:
    amaUGCManager();
    ~amaUGCManager();
    amaUGCManager(const amaUGCManager&) = delete;
    amaUGCManager& operator=(const amaUGCManager&) = delete;

    // Called by the application before the manager is freed.
    void Shutdown();

    // The two per-frame hooks of the main loop (both empty).
    void Update();
    void PostUpdate();

    // Installs or updates the item whose folder Steam gave; true when its record exists afterwards.
    bool InstallItem(const char* pszFolder, u64 uItemId);
    // Deletes the files the item's record lists, then the record; false without a record.
    bool UninstallItem(u64 uItemId);
    // Asks the workshop for the item's folder and installs it.
    bool OnItemInstalled(u64 uItemId);

    // The ids of the installed items, ascending (replaces the vector's content).
    void GetInstalledItems(oxVector<u64>& vIds);
    // Keeps in vIds only the items that are not installed (they become the pending
    // list); true when none is missing.
    bool CheckRequiredItems(oxVector<u64>& vIds);
    // Subscribes to every pending item, in order, and empties the pending list.
    void SubscribeToMissing();
    const oxVector<u64>& GetPendingItems() const { return m_vPending; }

    // Synchronisation with the workshop (run at construction).
    void InstallSubscribed();
    bool RemoveUnsubscribed();

    // Null, without a report, when none exists.
    static amaUGCManager* s_GetInstance() { return ms_pInstance; }

    enum : u32
    {
        E_INSTALLED_CHANGED = 1u << 0,
        E_INSTALLED_RESCAN = 1u << 1,
    };
    u32 GetInstalledFlags() const { return m_uInstalledFlags; }

private:
    struct Callback;

    void RescanRecords();
    void AddInstalled(u64 uItemId);
    void ItemInstalledCallback(u64 uAppId, u64 uItemId);

    std::unique_ptr<Callback> m_pCallback;
    std::set<u64> m_oInstalled;
    u32 m_uInstalledFlags;
    oxVector<u64> m_vPending;

    static amaUGCManager* ms_pInstance;
};
