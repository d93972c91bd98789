#pragma once
// A worker barrack: per worker type, the places and housed workers of a gem
// building that the tourism set hires into and fires from, the coverages that put
// it in service, its sim-info messages and alert, and the worker statistics of the
// tourism set its records feed.
#include "ceComponent.h"
#include "oxString.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class oxStreamIO;
class saCoSimAlert;
class stoCoWorkerBarrack;
class stoPsWorkerBarrack;
class stoTouristSet;
struct stoBarrackTypeProto;

// The places of one worker type in a live barrack. While linked to a tourism set,
// a record of type 1 to 4 is counted once in that set's worker statistics.
class stoBarrackWorkerType
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoBarrackWorkerType() = default;
    // TypeID and MaxWorkers of the design, no worker, not linked.
    explicit stoBarrackWorkerType(const stoBarrackTypeProto& proto);
    // A copy of a linked record is linked to the same set and counted again.
    stoBarrackWorkerType(const stoBarrackWorkerType& other);
    stoBarrackWorkerType& operator=(const stoBarrackWorkerType& other);
    virtual ~stoBarrackWorkerType();

    // "TypeID", "MaxWorkers", "CurrentWorkers" (read-only).
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<stoBarrackWorkerType>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoBarrackWorkerType>& set);
    static mpPropertySet<stoBarrackWorkerType>* ms_pPropertySet;

    // Chunk of version 1: TypeID, MaxWorkers, CurrentWorkers (the link is not
    // saved). False, with an Error, for a chunk that is damaged, cut off or newer.
    // A linked record leaves its set's statistics while it reads and rejoins them after.
    virtual bool Serialize(oxStreamIO& stream);

    // False when not linked or the places do not hold them; the set counts them.
    bool AddWorkers(u32 count);
    // False when not linked or it houses fewer.
    bool RemoveWorkers(u32 count);
    // Moves the record's counts from the old set's statistics to the new one's.
    void SetTouristSet(stoTouristSet* set);
    // Drops the link without touching the statistics (the set is going away).
    void ForgetTouristSet() { m_pSet = nullptr; }
    stoTouristSet* GetTouristSet() const { return m_pSet; }

    u32 GetTypeId() const { return m_uTypeId; }
    u32 GetMaxWorkers() const { return m_uMaxWorkers; }
    u32 GetCurrentWorkers() const { return m_uCurrentWorkers; }
    u32 GetFree() const { return m_uMaxWorkers > m_uCurrentWorkers ? m_uMaxWorkers - m_uCurrentWorkers : 0u; }

    u32 m_uTypeId = 0;
    u32 m_uMaxWorkers = 0;
    u32 m_uCurrentWorkers = 0;
    // The barrack holding the record.
    stoCoWorkerBarrack* m_pOwner = nullptr;

private:
    // Types 1 to 4 have statistics; an empty record (type 0) and others feed nothing.
    bool HasStatistics() const;
    void AddToSet();
    void RemoveFromSet();

    stoTouristSet* m_pSet = nullptr;
};

// The name the tourism set's code used for a barrack's record.
using stoWorkerBarrack = stoBarrackWorkerType;

class stoCoWorkerBarrack : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 63, // STOCOWORKERBARRACK
        E_WORKER_TYPES = 4,
    };
    static constexpr u16 E_CHUNK_VERSION = 3;

    stoCoWorkerBarrack();
    ~stoCoWorkerBarrack() override;

    // "Barrack/Type1" to "Barrack/Type4" (the records), the totals and coverages,
    // and the section's "BarrackProto/Type%d" paths.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoWorkerBarrack>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoWorkerBarrack>& set);
    static mpPropertySet<stoCoWorkerBarrack>* ms_pPropertySet;

    // Binds the WORKERBARRACK section and builds the four records from it.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The records leave their set's statistics.
    bool OnDestroy() override;
    // The relink pass: Refresh.
    void PostLoad(cbSave* save) override;
    // 3 (construction state): links when unlinked, and once built sends message 17;
    // 13: the "GemBarrack" Lua table.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // Chunk of version 3: previous workers, coverages; then (2) the totals; then (1)
    // the records, always four.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The first four types of the design in order, then empty records; MaxWorkers
    // their sum. The records are not linked.
    void SetWorkerTypes(const oxVector<stoBarrackTypeProto>& types);
    // Links every record to the set (null unlinks them).
    void SetTouristSet(stoTouristSet* set);
    // The set goes away: its records drop the link without statistics calls.
    void ForgetTouristSet(const stoTouristSet* set);
    stoTouristSet* GetTouristSet() const { return m_pSet; }
    // Links the records to the tourism set of the company's gem.
    void Refresh();

    u32 GetCurrentWorkers() const { return m_uCurrentWorkers; }
    u32 GetMaxWorkers() const { return m_uMaxWorkers; }
    u32 GetPreviousWorkers() const { return m_uPreviousWorkers; }
    f32 GetElecCoverage() const { return m_fElecCoverage; }
    f32 GetWasteCoverage() const { return m_fWasteCoverage; }
    void SetElecCoverage(f32 coverage) { m_fElecCoverage = coverage; }
    void SetWasteCoverage(f32 coverage) { m_fWasteCoverage = coverage; }
    // Both coverages above 0.
    bool IsOperational() const { return m_fElecCoverage > 0.0f && m_fWasteCoverage > 0.0f; }

    stoBarrackWorkerType* FindWorkerType(u32 typeId);
    const stoBarrackWorkerType* FindWorkerType(u32 typeId) const
    {
        return const_cast<stoCoWorkerBarrack*>(this)->FindWorkerType(typeId);
    }
    const oxVector<stoBarrackWorkerType>& GetWorkerTypes() const { return m_vWorkerTypes; }
    const stoPsWorkerBarrack* GetPrototype() const { return m_pProto; }
    const oxString& GetShownAlert() const { return m_strShownAlert; }

    // In service, a record of the type with that many free places.
    bool CanHireWorkers(u32 typeId, u32 count) const;
    // In service and the record (linked) takes them: the totals follow and the
    // sim-info pass runs. False, changing nothing, otherwise.
    bool HireWorkers(u32 typeId, u32 count);
    bool FireWorkers(u32 typeId, u32 count);
    // Workers of a job provider letting them all go, or relocated away, leave their
    // places whatever the service: the record and the total follow.
    bool GiveBackWorkers(u32 typeId, u32 count);
    // Each record's workers are relocated through the tourism manager.
    void ReleaseWorkers();
    // The sim-info messages and the alert (electricity before waste treatment).
    void UpdateSimInfo(const u32* turn);
    void OnNewDay(bool) {}

private:
    bool ChangeWorkers(u32 typeId, u32 count, bool hire, bool anyService);
    void ResizeRecords();
    saCoSimAlert* FindAlert();
    void ClearShownAlert();
    void SetAlert(const char* name, bool on);
    void FillLuaInfo(struct lua_State* state) const;

    u32 m_uCurrentWorkers = 0;
    u32 m_uMaxWorkers = 0;
    u32 m_uPreviousWorkers = 0;
    f32 m_fElecCoverage = 0.0f;
    f32 m_fWasteCoverage = 0.0f;
    oxString m_strShownAlert;
    saCoSimAlert* m_pAlert = nullptr;
    oxVector<stoBarrackWorkerType> m_vWorkerTypes;
    const stoPsWorkerBarrack* m_pProto = nullptr;
    stoTouristSet* m_pSet = nullptr;
};
