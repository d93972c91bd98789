#pragma once
// The track layer's registry: vehicle types (children of the tag "Vehicle"),
// their colours, the capacity-reduction factors, and the parameter sets and
// patterns of SimTracks.cfg plus the patterns built from layout files.
#include <map>
#include <memory>
#include <string>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxString.h"
#include "oxVector.h"
#include "strTrackTypes.h"

struct cbSettingTable;

class camActionMapper;
class cbSave;
class cbSerializeTag;
class ctTag;
class oxHDFile;
class sclCollisionManager;
class sltLayoutDefinition;
class strTrackParams;
class strTrackPattern;
class stConnectorBase;
class stConnectorLine;
class smtMetaJunction;
class smtMetaTrack;
class stPath;
class mgShape3D;

class strTrackManager : public ceComponentManager, public cmManagerInstance<strTrackManager>
{
public:
    static constexpr const char* s_szInstanceName = "strTrackManager";
    static constexpr const char* s_szInstanceModule = "SimTrack";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    static constexpr u32 E_NO_VEHICLE = 0xFFFFFFFFu;
    static constexpr const char* s_szConfigFile = "Data/Config/SimTracks.cfg";

    strTrackManager();
    ~strTrackManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(strTrackManager)

    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool CanSave(s32 arg) override;
    bool Reset(s32 keep) override;

    enum : u16
    {
        E_PATTERN_CHUNK_VERSION = 2,
        E_CONNECTOR_CHUNK_VERSION = 1,
    };
    // The patterns by name and identity (older saves: parameter sets and
    // whole patterns, restored as obsolete copies when they changed).
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    // The connector list. A damaged chunk is refused (false, logged).
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // 26 (a saved scene's entities all exist): the post-load fix-up.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The fix-up itself; steps past the collision grid check need a save of version 20 or more.
    void RunLoadFixUp(cbSave* save);
    // After a load, plugs sharing a spot are joined again, patch by patch of
    // the grid (outer patches reach out to +-1000000) and spot by spot in
    // point order. The plugs are grouped by spot once (a hash of the exact
    // position), and each spot is filed in the patches whose bounds hold it.
    void ReconnectPlugsByPatch(const sclCollisionManager& grid);
    // The same result by scanning every connector for every patch (the
    // reference the benchmark measures against).
    void ReconnectPlugsByPatchScan(const sclCollisionManager& grid);
    const oxVector<strTrackParams*>& GetRestoredParams() const { return m_vpRestoredParams; }
    const oxVector<strTrackPattern*>& GetRestoredPatterns() const { return m_vpRestoredPattern; }

    // Vehicle types.
    u32 GetVehicleTypeId(const char* name, bool warn) const;
    const char* GetVehicleTypeName(u32 index) const;
    ctTag* GetVehicleTag(u32 index) const;
    u32 GetVehicleTypeCount() const;
    mgColor GetVehicleColor(u32 index) const;
    f32 GetCapacityReduction(smtECapacityReduction reduction) const;

    // Parameter sets and patterns.
    strTrackParams* FindParams(const char* name) const;
    strTrackParams* FindParams(const oxFixedString& normalisedName) const;
    strTrackPattern* FindOrLoadPattern(const char* name);
    // A pattern already held, never loaded.
    strTrackPattern* FindPattern(const char* name) const;
    const oxVector<strTrackPattern*>& GetPatterns() const { return m_vpPattern; }
    const oxVector<strTrackParams*>& GetParams() const { return m_vpParams; }
    u32 GetConfigPatternCount() const { return m_uConfigPatternCount; }
    // A layout named after a configured pattern, for a line whose class lists
    // that pattern's name as its layout: made on first ask and kept while the
    // manager lives; null for a name that no configured pattern has.
    sltLayoutDefinition* GetPatternLayout(const char* name);
    oxVector<stConnectorBase*>& GetConnectors() { return m_vpConnector; }

    // The track-and-path report: counts of the live network and its paths,
    // written to a dated CSV file of the user's local folder. Returns the
    // file name, empty when the file could not be opened.
    // A name already taken in that second gets "_2", "_3" ... before the
    // extension, so an earlier report is never overwritten.
    oxString DumpTrackAndPathReport();
    void WriteTrackAndPathReport(oxHDFile& file) const;
    // The action "DumpTrackAndPathReport" of the mapper, bound to this manager
    // (created when the mapper lacks it).
    void RegisterActions(camActionMapper& mapper);

    // One line of the pattern summary: a layout as a prototype names it and
    // the state of the pattern built from it.
    struct strPatternRecord
    {
        oxString m_sName;
        strETrackPatternState m_eState;
    };
    // With "Track/ValidatePatterns" on: the summary of every layout the
    // prototypes of the entity manager (the running one when null) use,
    // written to "TrackPatternsSummary.txt" of the user's local folder.
    void ValidatePatterns(class ceEntityManager* entities = nullptr);
    // The records sorted by state, then by name without case (stable).
    static void SortPatternRecords(oxVector<strPatternRecord>& records);
    // Headings and names of sorted records.
    static void WritePatternSummary(oxHDFile& file, const oxVector<strPatternRecord>& records);
    static bool IsPatternValidationOn();

    // Points along a metatrack from fFrom to fTo (distances from its first
    // end), moved sideways by fLateralOffset on a line; appended to out.
    // Nothing without both end metajunctions and an owner.
    static void GetMetaTrackPolyline(const smtMetaTrack* track, f32 fFrom, f32 fTo, oxVector<P3f>& out,
                                     f32 fLateralOffset);
    // The same with the range kept fMargin away from both ends (a range
    // turned empty by it becomes a quarter margin around its midpoint).
    static void GetMetaTrackPolylineWithMargin(const smtMetaTrack* track, f32 fFrom, f32 fTo, f32 fMargin,
                                               oxVector<P3f>& out, f32 fLateralOffset);
    // The range the margin form walks.
    static void ClampRangeToMargin(f32 length, f32 fMargin, f32& fFrom, f32& fTo);
    // Second-colour alpha of a metajunction joining that many metatracks.
    static u8 GetMetaJunctionAlpha(u32 metaTrackCount);

    // Connectors of the position, line and junction components; each is
    // offered to the hub manager, except while a saved city is read (the
    // post-load fix-up attaches the plugs to the hubs once the city is whole).
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Metajunction of class 0, 1 or 2; null for any other value.
    static smtMetaJunction* CreateMetaJunction(s32 classType);
    // The metajunction a pattern junction of that class gets.
    static smtMetaJunction* CreateMetaJunctionForJunctionClass(strEJunctionClassType classType);
    static stConnectorBase* FindJunctionConnectorBetween(const stConnectorLine* a, const stConnectorLine* b);
    void CollectMetaTracksOfPath(const stPath* path, const stConnectorBase* extra, oxVector<smtMetaTrack*>& out) const;

    // After layout edits: every pattern named after a layout the layout
    // manager holds is destroyed; the entities whose connectors used one drop
    // their layouts, lines and junctions are disabled (other entities take
    // their own prototype again), then lines and junctions are enabled again,
    // which loads the patterns anew on demand.
    void ReloadLayoutPatterns();

    // The configuration file read by Ignite (tests point it elsewhere).
    void SetConfigFile(const char* path) { m_sConfigFile = path ? path : ""; }

    static constexpr mgColor s_DefaultVehicleColor = mgColor(128, 56, 175, 200);
    // A metatrack's colour, and that of one of a line holding other than one.
    static constexpr mgColor s_MetaTrackColor = mgColor(255, 0, 0, 100);
    static constexpr mgColor s_MetaTrackSharedColor = mgColor(0, 0, 0, 255);

    // The frame's debug drawing the render flags ask for.
    void Render(mgShape3D& shape);
    void RenderMetaTrack(const smtMetaTrack& track, mgShape3D& shape) const;
    // Grows by 0.2 a frame while metatrack spawns are shown, back to 0 past 200.
    f32 GetSpawnPhase() const { return m_fSpawnPhase; }

    bool m_bRenderTrackConnection = false;
    bool m_bRenderTrackCurved = false;
    bool m_bRenderPlug = false;
    bool m_bRenderBuildingCollision = false;
    bool m_bRenderMetaTrack = false;
    bool m_bRenderMetaJunction = false;
    bool m_bRenderMetaTrackSpawn = false;
    bool m_bRenderMetaLaneConnection = false;
    bool m_bRenderMetaTrackSpeed = false;

private:
    void ReadConfiguration();
    void ReadVehicleColors(class oxXMLElement* root);
    void ReadCapacityReductions(class oxXMLElement* root);
    void DestroyPatterns(oxVector<strTrackPattern*>& list, u32 from);
    void DestroyParams(oxVector<strTrackParams*>& list);
    // A pattern name that is no configured pattern must be a plain path below data/.
    static bool IsLoadablePatternPath(const std::string& name);
    bool ReadPatternsV2(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag);
    bool ReadPatternsV1(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag);
    bool ReadPatternsV0(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag);
    bool ReadRestoredParams(oxStreamIO& stream, cbSave& save, cbSave& legacy, cbSerializeTag& tag,
                            oxVector<strTrackParams*>& dropped);
    bool ReadRestoredPatterns(oxStreamIO& stream, cbSave& save, cbSave& legacy, cbSerializeTag& tag,
                              oxVector<strTrackPattern*>& dropped);

    oxVector<strTrackPattern*> m_vpPattern;
    oxVector<strTrackParams*> m_vpParams;
    oxVector<stConnectorBase*> m_vpConnector;
    // From the resolved pointers of a load to its fix-up (or the load's end).
    bool m_bReadingScene = false;
    ctTag* m_pVehicleTag = nullptr;
    oxVector<strTrackParams*> m_vpRestoredParams;
    oxVector<strTrackPattern*> m_vpRestoredPattern;
    u32 m_uConfigPatternCount = 0;
    std::map<std::string, std::shared_ptr<sltLayoutDefinition>> m_mapPatternLayouts;
    f32 m_afCapacityReduction[smtECapacityReduction_COUNT] = {1.0f / 3.0f, 2.0f / 3.0f, 5.0f / 9.0f, 0.0f};
    oxVector<mgColor> m_vVehicleColor;
    std::string m_sConfigFile = s_szConfigFile;
    f32 m_fSpawnPhase = 0.0f;
};
