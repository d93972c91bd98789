#pragma once
// The display component of a road line (pool "DTCOTRANSPORTLINE", component type 25), beside
// the simulated line of the same entity: one road section display set per section, laid from the
// LINEAR objects of the line's section layouts (a section that continues a piece takes the
// objects of the section that began it), one road node standing for the whole line in the game
// scene (its bounds and culling sphere, handed to the transport display when visible), and the
// line's highlight. It answers the highlight (9), section highlight (10) and surface (22)
// messages; the bounding-box message (15) is its base's. Saved lines carry no display data:
// the display is rebuilt from the simulation.
#include "dbCoBaseDisplay.h"
#include "dtHighlightState.h"
#include "dtRoadSectionSet.h"
#include "dtRoadSubmitList.h"
#include "dtTransportNodeDisplay.h"
#include "ggRoad.h"
#include "oxVector.h"
#include "smtTrafficPosition.h"

class cbSave;
class dbPsDisplay;
class dtRoadMeshInstance;
class oxStreamIO;
class stCoTransportLine;
struct sgPickParam;

// The road node is made on create (not yet in the scene); enabled: Rebuild then UpdateNode,
// disabled: nothing (its lifecycle is the transport display components' one).
class dtCoTransportLine : public dtTransportNodeDisplay<dbCoBaseDisplay, dtCoTransportLine>
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 25, // DTCOTRANSPORTLINE
        E_MESSAGE_HIGHLIGHT = 9,
        E_MESSAGE_SECTION_HIGHLIGHT = 10,
        E_MESSAGE_SURFACE = 22,
    };
    static constexpr u16 k_ChunkVersion = 1;
    // Where the messages' values lie in the parameter block. Highlight: the show byte, then
    // the style (null: show or hide the line) right after it. Section highlight: the style,
    // then the section index (s32). Surface: the query record.
    static constexpr u32 k_HighlightShowOffset = 0;
    static constexpr u32 k_HighlightStyleOffset = 1;
    static constexpr u32 k_SectionStyleOffset = 0;
    static constexpr u32 k_SectionIndexOffset = 8;
    static constexpr u32 k_SurfaceQueryOffset = 0;

    // The traffic's question for the rendered road (the metatracks send it): a point and a
    // direction asked about, and the answer: answered set when the point lies on the road
    // surface, whose height the point then takes, the direction then laid onto it; a far point
    // is probed on a junction's deck only. One record for both sides, so that the handler never
    // reads or writes past what the sender gave.
    using SurfaceQuery = smtRenderedPositionQuery;

    dtCoTransportLine();
    ~dtCoTransportLine() override;

    // Phase 0 only: messages 9, 10 and 22; any other goes to the base.
    void OnMessage(s32 phase, const cmeMessage& message) override;
    // An empty chunk of version 1; a chunk of version 0 (older saves) holds the sets, its
    // count checked against the chunk's bytes. Always true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    void CreateNode() override;
    // Out of the game scene and its parent, the owner record freed.
    void DestroyNode() override;

    // The sets from the simulated line and its section layouts; a line without either gets
    // no set.
    void Rebuild();
    // The node's bounds, culling sphere and position from the sets, and its place in the game
    // scene (only while some set has bounds); an edit-only line is hidden outside edit mode.
    void UpdateNode();
    // The union of the sets' bounds (sets holding NaN left out); false when none has any.
    bool ComputeBounds(mmAABB& box) const;
    void PrepareRoadMeshModels();

    const oxVector<dtRoadSectionSet>& GetSectionSets() const { return m_vSectionSets; }
    u32 GetSectionSetCount() const { return (u32)m_vSectionSets.size(); }
    // A set changed through it makes the submission list stale.
    dtRoadSectionSet& GetSectionSet(u32 index)
    {
        m_oSubmitList.SetStale(true);
        return m_vSectionSets[index];
    }
    // The frame's packed copy of the sets (made again first when stale).
    const dtRoadSubmitList& GetSubmitList()
    {
        if (m_oSubmitList.IsStale())
            RebuildSubmitList();
        return m_oSubmitList;
    }
    void RebuildSubmitList();

    // The style's colour and opacity on that set (an index past the count changes nothing).
    void SetSectionHighlight(u32 index, const dtHighlightState& style);
    // Among the pieces of that set whose model has one of the functions, the nearest to the
    // point (the earlier on a tie); null for an index out of range.
    const dtRoadMeshInstance* FindNearestInstance(s32 index, const u32* functions, u32 count, const P3f& point) const;
    // The line's highlight onto every set, and the sets' pieces and quads refreshed.
    void ApplyHighlight();
    void RefreshSectionHighlights();
    const dtHighlightState& GetHighlight() const { return m_oHighlight; }

    // The prototype's display section asks for the line to show only in edit mode.
    bool IsEditModeOnly() const;
    // The sets' own pick tests; true when one hit (its point in point).
    bool PickSections(const sgNodePtr& node, const sgPickParam& pick, P3f& point);

    ggRoad* GetRoadNode() const { return m_spRoadNode.Get(); }

private:
    stCoTransportLine* GetLine() const;
    const dbPsDisplay* GetDisplaySection() const;
    // The highlight message: show or hide (null style), or the line's colour.
    void OnHighlight(bool show, const dtHighlightState* style);
    void OnSurfaceQuery(SurfaceQuery& query);
    void ResetHighlight();

    oxVector<dtRoadSectionSet> m_vSectionSets;
    dtRoadSubmitList m_oSubmitList;
    dtHighlightState m_oHighlight;
    ggRoadPtr m_spRoadNode;
};
