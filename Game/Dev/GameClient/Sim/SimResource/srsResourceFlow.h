#pragma once
// One live line of a building's resource account: a resource it requires or
// produces, its maximum, stock and wanted quantity, its money value, and its side
// of every deal with flows of other buildings.
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sbPrefetch.h"
#include "srsResourceTransaction.h"
#include "srsTransactionPool.h"

class mpIterator;
class mpProperty;
class srsResourceManager;
class srsResourceType;
template <class Class>
class mpPropertySet;

// A path that carries a required flow's resource, with the producer at its start.
struct srsResourceContactPath
{
    stPath* m_pPath = nullptr;
    scCoResourceAgent* m_pContact = nullptr;
};

class srsResourceFlow
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 4,
    };

    srsResourceFlow() = default;
    srsResourceFlow(const srsResourceFlow&) = default;
    srsResourceFlow& operator=(const srsResourceFlow&) = default;

    // "ResourceName" (written through SetResource), "ResourceStock", "ResourceNbWanted",
    // "ResourceUnitMinPriceBenef", "HasProblem".
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceFlow>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceFlow>& set);
    static mpPropertySet<srsResourceFlow>* ms_pPropertySet;

    // Binds the flow to the manager's type of that name; nothing changes without one.
    void SetResource(const oxFixedString& name);
    void SetResource(srsResourceType* type);

    const oxFixedString& GetResourceName() const { return m_ResourceName; }
    srsResourceType* GetResourceType() const { return m_pResourceType; }
    u32 GetStock() const { return m_uResourceStock; }
    void SetStock(u32 stock) { m_uResourceStock = stock; }
    u32 GetNbWanted() const { return m_uResourceNbWanted; }
    void SetNbWanted(u32 wanted) { m_uResourceNbWanted = wanted; }
    f64 GetValue() const { return m_dValue; }
    void SetValue(f64 value) { m_dValue = value; }
    bool HasProblem() const { return m_bHasProblem; }
    void SetHasProblem(bool problem) { m_bHasProblem = problem; }

    // The sum of the deals' quantities.
    u32 GetTransactionQuantity() const;
    // False when one deal names a contact the resource manager no longer lists.
    bool AreContactsValid() const;
    // Starts loading what the walks over many agents read of the flow: the deal
    // list's block and size (both ends, which may lie on two lines), and with figures
    // the stock and the type.
    void Prefetch(bool figures) const
    {
        sbPrefetch(&m_vTransactions);
        sbPrefetch(reinterpret_cast<const char*>(&m_vTransactions) + sizeof(m_vTransactions) - 1);
        if (!figures)
            return;
        sbPrefetch(&m_uResourceStock);
        sbPrefetch(&m_pResourceType);
    }
    // AreContactsValid against the given manager (none: a deal with a contact is not valid).
    bool AreContactsListed(const srsResourceManager* manager) const;
    // A required flow: the non-null paths of its producers' mirror deals.
    void GetProviderPaths(oxVector<srsResourceContactPath>& out) const;
    // A required flow: every deal and its mirror go; the quantities return to the
    // producers' stock (at most their maximum), their paths deleted on request.
    void RemoveAllProvider(bool releasePaths);
    // A produced flow: every deal and its mirror go; the paths stay.
    void RemoveAllClient(bool releasePaths);
    void RemoveAll(bool releasePaths);
    // After a load: deals without contact or partner flow go; all go when the
    // maximum changed since the save.
    void CheckAfterLoad();

    // One chunk of version 4. Reading: the name binds the type; counts that cannot
    // fit are refused; false for a damaged chunk. Written at the given version.
    bool Serialize(oxStreamIO& stream, cbSave& save, u16 writeVersion = E_CHUNK_VERSION);

private:
    // What the walks over many agents read of a flow (its type, stock and deal list)
    // lies together at its start, in one or two cache lines; the rest is packed
    // without gaps (88 bytes).
    srsResourceType* m_pResourceType = nullptr;
    u32 m_uResourceStock = 0;
    u32 m_uResourceNbWanted = 0;

public:
    srsTransactionList m_vTransactions;
    bool m_bRequired = true;

private:
    bool m_bHasProblem = false;

public:
    u32 m_uId = 0;
    u32 m_uMaxQuantity = 0;
    u32 m_uSavedMaxQuantity = 0;
    f64 m_dResourceUnitMinPriceBenef = 0.0;
    scCoResourceAgent* m_pResourceAgent = nullptr;

private:
    oxFixedString GetResourceNameValue() const { return m_ResourceName; }
    void SetResourceNameValue(oxFixedString name) { SetResource(name); }

    oxFixedString m_ResourceName;
    f64 m_dValue = 0.0;
};
