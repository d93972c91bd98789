#pragma once
// The component manager of the ski lifts and pistes: the city's lists of ski
// line ("PESCOSKILINE") and ski slope ("PESCOSKISLOPE") components, announced
// as they come and go (notifications 37 and 38) and saved with the city scene
// (chunk v1; a v0 chunk holds the lines only). From Ignite to Stop it follows
// the grid's entity moves, so moved ski lines recompute their sections, and
// holds the piste display filters. It tells whether a ski building reaches the
// pistes (its unplugged alert) and counts the ski lines at a company's park
// entrances. One instance at a time.
#include <boost/signals2/connection.hpp>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"
#include "pesComponentList.h"
#include "stPFSearchParams.h"

class ceEntity;
class pesCoSkiLine;
class pesCoSkiSlope;
class pesSkiPathContext;
class pesSkierProfile;
class sbCoEntityPosition;
class smtMetaTrack;
class stCoPath;
class stPath;
class stoCoParkEntrance;
class stoCoTourist;
struct pesSkiPathResult;
struct stPFCrossingCost;
struct sbMoveContext;

class pesSkiTransportManager : public ceComponentManager, public cmManagerInstance<pesSkiTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesSkiTransportManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr u16 E_CHUNK_VERSION = 1;
    static constexpr const char* s_szStationUnplugged = "SkiStationUnplugged";
    static constexpr const char* s_szDomainUnplugged = "SkiDomainUnplugged";
    static constexpr const char* s_szBuildingUnplugged = "BuildingUnplugged";

    pesSkiTransportManager();
    ~pesSkiTransportManager() override;

    void OnNotify(s32 type, s32 param, void* data) override;
    bool Ignite(const cmIgniteContext& context) override;
    // Drops the move connection and removes the piste filters; the lists stay.
    bool Stop() override;
    // "SkiLineInfos" in the table: per level name, "SkiLineCount", the
    // average "TouristCount" per line and the "SkiLineLength" sum, rounded.
    bool ExportToLua(lua_State* state, s32 tableIndex) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    bool Reset(s32 flag) override;

    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    bool IsSkiLinesChanged() const { return m_bSkiLinesChanged; }
    void ClearSkiLinesChanged() { m_bSkiLinesChanged = false; }
    const oxVector<pesCoSkiLine*>& GetSkiLines() const { return m_vpSkiLines; }
    const oxVector<pesCoSkiSlope*>& GetSkiSlopes() const { return m_vpSkiSlopes; }
    const oxFixedString& GetSkiLineFilter() const { return m_SkiLineFilter; }
    const oxFixedString& GetSkiSlopeFilter() const { return m_SkiSlopeFilter; }
    // The track manager's "Ski" vehicle type from Ignite on; -1 before or without one.
    s32 GetSkiVehicleType() const { return m_iSkiVehicleType; }
    bool IsFollowingMoves() const { return m_oMoveConnection.connected(); }
    // The building's unplugged alert, cleared then raised again when its plug
    // reaches no track of the ski vehicle ("SkiStationUnplugged" for a park
    // entrance, "SkiDomainUnplugged" for a domain activity) or no track at all
    // ("BuildingUnplugged" for any other building). True when connected, and
    // for a building that keeps no alerts.
    bool CheckBuildingConnection(sbCoEntityPosition* position);
    // Per level at the end touching them, the ski lines plugged to the park
    // entrances of the entrance's company, added to the five counters (local
    // zeros when none are given); the total of the counters and the lines'
    // length go to the entrance. False, nothing changed, without a company.
    bool CountSkiLinesAtEntrances(stoCoParkEntrance* entrance, u32* counters = nullptr);
    // "SkiLiftInfos"/"SkiLineCount" per level name in the table at tableIndex:
    // the counts of CountSkiLinesAtEntrances; nothing when it fails.
    void GetSkiLiftLuaInfo(lua_State* state, s32 tableIndex, stoCoParkEntrance* entrance);
    // A moved entity's ski line recomputes its sections from the terrain.
    void OnEntityMoved(ceEntity* entity, const sbMoveContext& context);

    // Ski paths (pesSkiPathSearch.cpp). One segment of a path walk: its
    // gauge step added to the context; the cost pair is not written. True.
    bool EvaluateSkiSegment(smtMetaTrack* track, f32 start, f32 end, u16 vehicleType, bool countThis, u32 repeat,
                            stPFCrossingCost& cost, pesSkiPathContext& context);
    // The stored path walked segment by segment with the path's ski context
    // (made when it has none): the steps simplified and normalised, the
    // result filled and the money left handed back. Answers the satisfaction.
    f32 EvaluateSkiPath(stPath& path, pesSkierProfile* profile, pesSkiPathResult& result, f32& money, u32 richnessId,
                        s32 hour);
    // A ski search from the tourist's position with the ski request; a path
    // record the path component keeps takes the found path and a copy of the
    // search's context. Always false.
    bool ComputeSkiPath(stCoPath* path, u32 slot, stoCoTourist* tourist, pesSkierProfile* profile);
    const stPFSearchParams& GetSkiPathRequest() const { return m_oSkiPathRequest; }
    // The path finder keeps no copy of the ski request: no index.
    static constexpr u32 E_NO_SKI_PATH_SETTINGS = 0xFFFFFFFFu;
    u32 GetSkiPathSettingsIndex() const { return m_uSkiPathSettingsIndex; }

private:
    // The ski request: cost limit "PFParams/MaxFatigue", revisits counted,
    // the whole reach explored, the ski vehicle as start vehicle.
    void FillSkiPathRequest();
    // Adds (true) or removes the component from the lists it belongs to; true when one matched.
    bool Update(ceComponent* component, bool add);
    // The layer rules redraw the piste colours.
    static void RaisePisteColour();

    oxVector<pesCoSkiLine*> m_vpSkiLines;
    oxVector<pesCoSkiSlope*> m_vpSkiSlopes;
    oxFixedString m_SkiLineFilter;
    oxFixedString m_SkiSlopeFilter;
    bool m_bSkiLinesChanged = false;
    s32 m_iSkiVehicleType = -1;
    bool m_bPisteFilters = false;
    // Kept so that Stop disconnects: the grid's signal outlives the manager.
    boost::signals2::connection m_oMoveConnection;
    pesSavedComponents m_oSavedLines;
    pesSavedComponents m_oSavedSlopes;
    stPFSearchParams m_oSkiPathRequest;
    u32 m_uSkiPathSettingsIndex = E_NO_SKI_PATH_SETTINGS;
};
