#pragma once
// The construction states of the city: every construction state component in
// order of arrival, advanced each frame by the scaled game time; a demolition's
// end removes the building or turns a zone-grown one back into its plot. Also the
// zone plot lists the growth rules read, the tag of each state and the debug bars.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxVector.h"

class cglTimeDesc;
class ctTag;
class ceEntity;
class scnCoConstructionState;

// One progress bar over a building: pixel rectangle, depth, RGBA colour.
struct scnDebugBar
{
    f32 m_fLeft = 0.0f;
    f32 m_fTop = 0.0f;
    f32 m_fRight = 0.0f;
    f32 m_fBottom = 0.0f;
    f32 m_fDepth = 0.0f;
    u8 m_aColor[4] = {0, 0, 0, 0};
};

class scnConstructionManager : public ceComponentManager, public cmManagerInstance<scnConstructionManager>
{
public:
    static constexpr const char* s_szInstanceName = "scnConstructionManager";
    static constexpr const char* s_szInstanceModule = "SimConstruction";
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };
    enum : s32
    {
        E_NOTIFY_LOADED = 14,
        E_BUDGET_AGENT_COMPONENT = 7,
        E_CITIZEN_HOME_COMPONENT = 4,
        E_SATISFACTION_COMPONENT = 10,
    };

    scnConstructionManager();
    ~scnConstructionManager() override;

    // Notification 14 (a saved city's pointers are resolved): the plots are classified again.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Base ignition, then the state, zone, residence and richness tags.
    bool Ignite(const cmIgniteContext& context) override;
    // Base stop, then the two plot lists are emptied.
    bool Stop() override;
    // Chunk version 3: the residence plots, the firm plots, all states, each a count
    // and save references. A newer or damaged chunk is reported and changes nothing.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32) override { return true; }
    // Scene 0 (or any false flag): the three lists are emptied.
    bool Reset(s32 flag) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Once a frame, after the clock: the countdowns advance by the game delta times
    // the active timer's speed; ended demolitions are handled.
    void Update(const cglTimeDesc& time);
    // The tag of a state; null for a value outside the states or a tag the list lacks.
    ctTag* GetStateTag(s32 state) const;
    // Turns the entity so that its side touching the plug point faces it.
    static bool ReorientEntity(ceEntity* entity, const P2f& plug);
    // A zone-grown building outside any company starts its demolition; false for any
    // other entity (the budget manager's demolition of zone firms).
    static bool s_DestroyZoneBuilding(ceEntity* entity);

    void ClassifyZacFirmPlot(scnCoConstructionState* state);
    void ClassifyZacResidencePlot(scnCoConstructionState* state);
    bool IsZacFirmPlot(scnCoConstructionState* state) const;
    bool IsZacResidencePlot(scnCoConstructionState* state) const;
    // Richness ids 1 to N; false outside.
    bool IsEmptyResidencePlotOfRichness(u32 richness, scnCoConstructionState* state) const;
    u32 CountEmptyResidencePlotsByRichness(oxVector<u32>& out) const;
    // 0 for a richness id outside 1 to N.
    u32 GetEmptyResidencePlotCount(u32 richness) const;
    f64 GetEmptyZacPlotsUpkeep() const;
    // The bars of the states under way whose raised position projects inside the
    // screen, by the view-projection matrix (row vectors, DirectX order) and size.
    void DrawDebug(const f32 (&viewProjection)[16], f32 width, f32 height, oxVector<scnDebugBar>& out) const;

    // Without the places of states removed meanwhile.
    const oxVector<scnCoConstructionState*>& GetConstructionStates() const;
    const oxVector<scnCoConstructionState*>& GetZacFirmPlots() const { return m_vpZacFirmPlots; }
    const oxVector<scnCoConstructionState*>& GetZacResidencePlots() const { return m_vpZacResidencePlots; }
    u32 GetRichnessCount() const { return (u32)m_vpRichnessTags.size(); }

private:
    friend class scnCoConstructionState;

    // Removal (message 0) of an entity not flagged yet.
    static void PostRemoval(ceEntity* entity);
    // A demolished zone building back to its plot; false when no plot prototype is found.
    bool RevertToPlot(scnCoConstructionState* state);
    void ClassifyAll();
    // Drops the places of removed states, keeping the order; renumbers.
    void Compact() const;
    void Append(scnCoConstructionState* state);
    // The listed state's countdown back into the state; it is no longer listed.
    void Unlist(scnCoConstructionState* state) const;
    void UnlistAll() const;
    // After a load: the saved lists (only construction states) come first, then the
    // states listed meanwhile that they lack.
    void MergeLoadedLists();
    bool SerializeList(oxStreamIO& stream, cbSave& save, oxVector<scnCoConstructionState*>& list);

    oxFixedString m_strZacFirm;
    oxFixedString m_strZacResidence;
    oxFixedString m_strZone;
    mutable oxVector<scnCoConstructionState*> m_vpConstructionStates;
    // Beside the list, place for place: the countdown of each listed state whose
    // Update is the plain countdown (NaN for the others and for empty places), so
    // that a frame reads one array in a row and calls a state only when its
    // countdown ends or its Update does more.
    mutable oxVector<f32> m_vCountdowns;
    oxVector<ctTag*> m_vpStateTags;
    oxVector<scnCoConstructionState*> m_vpZacResidencePlots;
    oxVector<scnCoConstructionState*> m_vpZacFirmPlots;
    ctTag* m_pZoneTag = nullptr;
    ctTag* m_pResidenceTag = nullptr;
    oxVector<ctTag*> m_vpRichnessTags;
    // Places left by removed states (null entries of the list).
    mutable u32 m_uHoles = 0;
    // While Update walks the states the list keeps its places.
    bool m_bUpdating = false;
    // The lists of the last chunk read, never resized until merged, so that the
    // save can fill their slots when it resolves its references.
    oxVector<scnCoConstructionState*> m_vpLoadedResidencePlots;
    oxVector<scnCoConstructionState*> m_vpLoadedFirmPlots;
    oxVector<scnCoConstructionState*> m_vpLoadedStates;
    u16 m_uLoadedVersion = 0;
    bool m_bLoaded = false;
};
