#pragma once
// The path renderer of the track display: the paths handed to it for a frame become records
// (a path, a height above its tracks, a colour) whose stretches are written as path instances
// (segment start and end, the ribbon pair (0, 0.5), a colour index into the frame's table of
// ten colours) into a 500-instance buffer; and the traffic of one vehicle type on a transport
// line becomes flow records per track, drawn as lines beside the track whose colour runs from
// green through yellow and orange to red with the decimal logarithm of the number of paths.
#include <memory>
#include <unordered_map>
#include <vector>

#include "cmBaseManager.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxVector.h"

class ceEntity;
class dtLineBatch;
class dtrPathDraw;
class mgRenderContext;
class smtMetaJunction;
class smtMetaTrack;
class stPath;

// One instance of the ribbon quad: 36 bytes on the per-instance stream.
struct dtrPathInstance
{
    P3f m_vStart{0, 0, 0};
    P3f m_vEnd{0, 0, 0};
    P2f m_vRibbon{0.0f, 0.5f};
    u32 m_uColorIndex = 0;
};
static_assert(sizeof(dtrPathInstance) == 36);

struct dtrPathRecord
{
    const stPath* m_pPath = nullptr;
    f32 m_fHeight = 0.0f;
    mgColor m_Color;
    s32 m_iColorIndex = 0;
};

// The flow of one track: the paths counted each way and the stretch of the track they cover.
struct dtrFlowRecord
{
    u32 m_uForward = 0;
    u32 m_uReverse = 0;
    f32 m_afForward[2] = {0.0f, 0.0f};
    f32 m_afReverse[2] = {0.0f, 0.0f};
    // 0 forward only, 1 reverse only, 2 both.
    s32 m_iDirection = 0;
};

class dtrPathRenderer : public cmBaseManager
{
public:
    static constexpr const char* s_szInstanceName = "dtrPathRenderer";
    static constexpr u32 s_uColorCapacity = 10;
    static constexpr u32 s_uInstanceCapacity = 500;
    static constexpr f32 s_fFirstHeight = 2.0f;
    static constexpr f32 s_fHeightStep = 1.5f;
    static constexpr f32 s_fFlowLift = 0.5f;
    static constexpr const char* s_szFlowEffect = "RoadTracks";
    static constexpr const char* s_szFlowTexture = "Data/Engine/PathDirection.tga";

    dtrPathRenderer();
    ~dtrPathRenderer() override;

    bool Init() override;
    bool Exit() override;
    // Reads "Render/WireframePath" (true when absent) and "Render/LineFlowPath" (false when
    // absent) and makes the three flow-line renderers.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool CanSave(s32) override { return true; }
    bool Reset(s32) override { return true; }

    // The colour of a flow of n paths: log10(n) capped at 2.0, green to yellow up to 1.3,
    // yellow to orange up to 1.7, orange to red above.
    static mgColor s_FlowColor(u32 count);
    // Where a junction of a path or track lies (its own world position).
    virtual P3f GetJunctionPosition(const smtMetaJunction* junction) const;
    // The parameter (0 at the start, 1 at the end, by length along the track's polyline of its
    // ends and corners) of a junction of the track; -1 for one the track does not pass.
    f32 GetJunctionParameter(const smtMetaTrack& track, const smtMetaJunction* junction) const;
    // The polyline of the track from t0 to t1 (either way round, t0's point first): the points
    // at both parameters and every corner between them.
    void SampleTrack(const smtMetaTrack& track, f32 t0, f32 t1, oxVector<P3f>& out) const;

    // The index of an equal colour; a new one while fewer than ten are held; else 0.
    s32 FindOrAddColor(const mgColor& color);
    void ResetColors() { m_uColorCount = 0; }
    u32 GetColorCount() const { return m_uColorCount; }
    const mgColor& GetColor(u32 index) const { return m_aColorTable[index < s_uColorCapacity ? index : 0]; }

    // A path to draw this frame, each floating 1.5 above the previous one from 2.0 up.
    void AddPath(const stPath* path, const mgColor& color);
    const std::vector<dtrPathRecord>& GetRecords() const { return m_vRecords; }
    // The paths of an entity: for a job provider its workers', else for a home its residents',
    // each in the colour of the person's richness; the tourists' of a park entrance, else of a
    // hotel, in the colour of richness 0; then the entity's own paths in the colour of their
    // vehicle type; for a transport line, the paths that use it (CollectLine).
    // For a company's entity, those of its company's most relevant member (s_ShownEntity).
    void CollectEntity(const ceEntity* selected);
    // The entity whose paths a selection shows: for a company entity its company's most relevant
    // member, when it has one; else the entity itself.
    static const ceEntity* s_ShownEntity(const ceEntity* entity);
    // The paths that use a transport line: each one a path in its vehicle type's colour while
    // "Render/LineFlowPath" is on, and the flows of the chosen vehicle type.
    void CollectLine(const oxVector<const stPath*>& paths);
    // The colour of the vehicle type a path starts with.
    static mgColor VehicleColor(const stPath& path);
    // Counts the paths' stretches of the chosen vehicle type on their tracks.
    void AddFlows(const oxVector<const stPath*>& paths);
    void AddFlowSegment(const smtMetaTrack* track, f32 tStart, f32 tEnd);
    const dtrFlowRecord* FindFlow(const smtMetaTrack* track) const;

    // The frame: nothing while "Render/WireframePath" is on; else, without paths handed over,
    // those of the first entity the cursor selection shows, then the records' instances and the
    // flow lines. The records and flows are emptied afterwards.
    void Render(mgRenderContext* context);
    // Writes the record's instances (one per pair of consecutive samples of every stretch).
    void EmitPath(const dtrPathRecord& record);
    const std::vector<dtrPathInstance>& GetInstances() const { return m_vInstances; }
    // The batches of instances drawn when the buffer filled or the frame ended: each batch one
    // instanced draw of the ribbon quad, each instance a ribbon of the line width in its colour
    // of the table.
    u32 GetInstanceBatches() const { return m_uBatches; }
    u32 GetInstancesDrawn() const { return m_uInstancesDrawn; }
    // The flow lines of the frame's flow records; the chunks drawn.
    u32 DrawFlowLines(const mgRenderContext* context);
    dtLineBatch* GetFlowLines(u32 which) const { return which < 3 ? m_apFlowLines[which].get() : nullptr; }
    // The instanced ribbons ("RoadPath" effect); null before Ignite and without a device.
    const dtrPathDraw* GetRibbons() const { return m_pRibbons.get(); }

    void SetVehicleType(s32 type) { m_iVehicleType = type; }
    s32 GetVehicleType() const { return m_iVehicleType; }
    void SetLineWidth(f32 width) { m_fLineWidth = width; }
    f32 GetLineWidth() const { return m_fLineWidth; }
    void SetShowDirections(bool show) { m_bShowDirections = show; }
    bool GetShowDirections() const { return m_bShowDirections; }
    f32 GetLaneOffset() const { return m_fLaneOffset; }
    bool IsWireframePath() const { return m_bWireframePath; }
    bool IsLineFlowPath() const { return m_bLineFlowPath; }

private:
    void FlushInstances();

    s32 m_iVehicleType = -1;
    bool m_bShowDirections = false;
    f32 m_fLineWidth = 3.5f;
    f32 m_fLaneOffset = 1.2f;
    bool m_bWireframePath = true;
    bool m_bLineFlowPath = false;
    mgColor m_aColorTable[s_uColorCapacity];
    u32 m_uColorCount = 0;
    std::vector<dtrPathRecord> m_vRecords;
    std::vector<dtrPathInstance> m_vInstances;
    u32 m_uBatches = 0;
    u32 m_uInstancesDrawn = 0;
    std::unordered_map<const smtMetaTrack*, dtrFlowRecord> m_oFlowMap;
    // Forward, reversed, both ways.
    std::unique_ptr<dtLineBatch> m_apFlowLines[3];
    std::unique_ptr<dtrPathDraw> m_pRibbons;
};
