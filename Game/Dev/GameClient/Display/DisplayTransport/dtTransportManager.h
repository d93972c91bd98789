#pragma once
// The transport display manager: the display of roads, junctions and transport lines. It owns
// the road highlight colours and the road mesh library: one road mesh model with its road
// buffer per model file, and one deck mesh model with its deck buffer per deck file (a title
// beginning "r_dk"), found by their lower-case file titles. The road buffers are kept sorted by
// model type, ribbons first, then corners, roads and occluders. As the manager of the road
// line and junction display components it keeps the lists of the registered ones and saves
// them (chunk version 4: lines, junctions, the far-road level of detail's chunk, the route
// display's empty chunk), each as the save's 32-bit component id, in the order the save numbered
// the components.
// Each frame the render passes hand it the road and junction nodes the drawn traversal set
// aside, then call its numbered draw steps: 0, 1 and 2 in the opaque pass, 4 in the shadow-map
// pass, 5 in the reflection pass, and 1 and 2 again over the darkened metro view.
#include <map>
#include <memory>

#include <boost/shared_ptr.hpp>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "csScriptTarget.h"
#include "mmAABB.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "sgNode.h"

namespace WrapperDx11
{
class VertexBuffer;
}

struct cbSettingTable;
class dtDeckBuffer;
class dtHighlight;
class dtInstancingData;
class dtLodTransportManager;
class dtTransportRouteManager;
class dtJunctionDeckPiece;
class dtCoTransportJunction;
class dtPsDeckMeshModel;
class dtPsRoadMesh;
class dtPsRoadMeshModel;
class cbSerializeTag;
class ceComponent;
class cmeMessage;
class ctTag;
class dtCoTransportLine;
struct sbMoveContext;
struct sgPickParam;
class dtRoadBuffer;
class dtRoadMeshInstance;
class dtRoadPiece;
struct dtRoadSubmitEntry;
class sgRenderContext;
class sltLayoutEntry;

class dtTransportManager : public ceComponentManager,
                           public csScriptTarget,
                           public cmManagerInstance<dtTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtTransportManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dtTransportManager();
    ~dtTransportManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(dtTransportManager)

    // The folder of the road mesh library and the file the road statistics are written to.
    static constexpr const char* k_RoadMeshFolder = "Data/Gfx/Road";
    static constexpr const char* k_SummaryFile = "Roads_Summary.csv";
    // The component types of the road line and junction display components.
    static constexpr s32 k_LineType = 25;
    static constexpr s32 k_JunctionType = 27;
    static constexpr s32 k_EditorType = 13; // DBCOEDITORDISPLAY
    static constexpr u16 k_ChunkVersion = 4;
    static constexpr u32 k_FunctionCount = 12;

    // Creates the highlight colours and their atlas.
    bool Init() override;
    // The settings this manager reads.
    static cbSettingTable s_GetSettings();

    // Reads its settings, loads the road mesh library and the highlight strip, hears of entity
    // moves and simulation messages, and gives the display scene the cull and pick handlers of
    // the road and junction nodes.
    bool Ignite(const cmIgniteContext& context) override;
    // 14: the loaded lists are cleaned and the scene is loading. 15: loading is over, every
    // line rebuilds its sections, the road effect is loaded into the effect cache and the
    // progress (data: the save) advances by 10. 28 (the entities are loaded): every line
    // rebuilds and places its node. 30 (param: the view's edit flag): every edit-only line
    // is sent message 9 with that flag.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Deletes the highlight colours and every road mesh model.
    bool Exit() override;
    // Under its name among the managers and among the component managers.
    bool Register() override;
    bool Unregister() override;
    // Unloads and deletes the road mesh library and the road mesh entries, and stops hearing of
    // moves and messages.
    bool Stop() override;
    // 0: forgets every registered component and road mesh entry and unloads every buffer's
    // model (the library is kept); any other value changes nothing.
    bool Reset(s32 flag) override;
    // 0: the scene is no longer loading.
    bool CanSave(s32 flag) override;
    // Chunk version 4 (a save of another header id writes and reads an empty chunk). Reading
    // checks every count against the chunk's bytes: a damaged count is an Error and fails.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // A road line (type 25) or junction (type 27) display component joins its list once; other
    // types are ignored.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    const oxVector<ceComponent*>& GetLines() const { return m_vpLines; }
    const oxVector<ceComponent*>& GetJunctions() const { return m_vpJunctions; }
    // Between a scene's start of loading (14) and its end (15).
    bool IsLoading() const { return m_bLoading; }

    // A moved entity's road line (exactly type 25) rebuilds and places its node; notification
    // 25 (data: the entity) then goes to every manager. Entities without one change nothing.
    void OnEntityMoved(ceEntity* entity, const sbMoveContext& context);
    // Message 8 (the entity's layout changed) rebuilds its road line, unless a scene is loading
    // (its end rebuilds every line).
    void OnSimMessage(const cmeMessage& message);

    // Forgets every road mesh entry; they are freed with the library (pieces laid from them may
    // still point at them).
    void ClearRoadMeshEntries();

    // The tag of that name (null, and false, when the tag manager has none): the entities
    // tagged with it draw their road lines as previews.
    bool SetForcedPreviewTag(const char* name);
    ctTag* GetForcedPreviewTag() const { return m_pForcedPreviewTag; }
    // The forced preview tag is set and the component's entity's layouts hold it.
    bool IsForcedPreviewTagged(const ceComponent* component) const;
    // The line draws in the preview lists: forced by the tag, or a preview of the network.
    bool IsPreview(const dtCoTransportLine& line) const;

    // The pick test of a road or junction node: hidden nodes, nodes without a component owner
    // and rays without a (finite) direction are passed over; a line whose box the ray crosses lets its
    // sections add their hits, and the last picked line's box and point are kept for the debug
    // boxes.
    void Pick(const sgNodePtr& node, const sgPickParam* pick);
    bool HasDebugBox() const { return m_bDebugBox; }
    // The twelve two-letter function codes, in dtERoadMeshFunction order ("na" to "oc").
    static const char* s_GetFunctionCode(u32 function);

    // Whether roads are drawn at all ("Render/RoadMesh").
    bool IsRoadMeshShown() const { return m_bRoadMesh; }
    // Written by the active camera's display data; hides the far quads of tunnel sections.
    void SetHideTunnelRoads(bool hide) { m_bHideTunnelRoads = hide; }
    bool IsHideTunnelRoads() const { return m_bHideTunnelRoads; }
    f32 GetDeckOffset() const { return m_fDeckOffset; }
    f32 GetRibbonAndCornerOffset() const { return m_fRibbonAndCornerOffset; }

    dtHighlight* GetHighlight() const { return m_pHighlight; }
    // How far the pieces of preview lines are raised ("Render/RoadPreviewHeight").
    f32 GetRoadPreviewHeight() const { return m_fRoadPreviewHeight; }

    // Every "*.sgbin" file of the folder and its sub-folders joins the library (a title met
    // twice keeps its first file); with "Render/RoadMeshPrecache" set the meshes load now, but
    // for the files whose function code begins with one of "Render/RoadMeshPrecacheException".
    // The road buffers are sorted afterwards.
    void LoadRoadMeshes(const oxString& folder);
    // The model of that file, found by its lower-case title or made from it (its name parsed;
    // a name that does not parse, or a buffer refusing the model, gives null), with the road
    // buffer that draws its pieces; a new model sorts the buffers again.
    dtPsRoadMeshModel* GetOrCreateRoadMeshModel(const oxString& path);
    // By title, without case and with either separator.
    dtPsRoadMeshModel* FindRoadMeshModel(const oxFixedString& name) const;
    dtPsDeckMeshModel* FindDeckMeshModel(const oxFixedString& name) const;
    // The deck model whose identifier is the name, else the one with the longest identifier
    // that begins the name; null when none does.
    dtPsDeckMeshModel* FindDeckMeshModelByPrefix(const oxFixedString& name) const;
    // Among the models of that function whose identifier is the name or begins it, the one
    // with the longest identifier; between equal lengths the nearest in width + length +
    // height (the first on a tie). Null when none qualifies.
    dtPsRoadMeshModel* FindRoadMeshModelByFunction(u32 function, const oxFixedString& name, f32 width, f32 length,
                                                   f32 height) const;
    // The index of the candidate nearest in length + width (every candidate ties when both are
    // 0), ties broken by the smaller penalty + 100 x identifier length; 0 when all are null.
    static u32 SelectRoadMeshModel(dtPsRoadMeshModel* const* candidates, u32 count, f32 width, f32 length,
                                   const s32* penalties);
    // The same choice among deck candidates, with no sizes and no penalties: the shortest
    // identifier, the first on a tie; 0 when all are null.
    static u32 SelectDeckMeshModel(dtPsDeckMeshModel* const* candidates, u32 count);
    // Road buffers by model type, highest first (ties keep their order); model i is then the
    // model of buffer i and carries index i.
    void SortRoadBuffers();
    // Loads the model so that its mesh can be drawn and picked: a model of the library through
    // its road buffer, which then builds its instancing shader and instancer once.
    void PrepareRoadMeshModel(dtPsRoadMeshModel& model);
    // The road mesh entry made from a linear layout entry, kept for that entry until the library
    // is deleted; null for another kind of entry or when the entry cannot be made (it is tried
    // again at the next request). A kept entry whose layout entry now holds other values (a new
    // layout entry made where a destroyed one was) is made again.
    dtPsRoadMesh* GetRoadMeshEntry(const sltLayoutEntry* entry);
    u32 GetRoadMeshEntryCount() const { return (u32)m_RoadMeshEntries.size(); }
    u32 GetRoadMeshModelCount() const { return (u32)m_vModels.size(); }
    dtPsRoadMeshModel* GetRoadMeshModel(u32 index) const
    {
        return index < m_vModels.size() ? m_vModels[index] : nullptr;
    }
    u32 GetDeckMeshModelCount() const { return (u32)m_vDeckModels.size(); }
    dtRoadBuffer* GetRoadBuffer(u32 index) const { return index < m_vBuffers.size() ? m_vBuffers[index] : nullptr; }
    // The deck model of that file (a name starting "r_dk" that parses), with its deck buffer.
    dtPsDeckMeshModel* GetOrCreateDeckMeshModel(const oxString& path);
    dtDeckBuffer* GetDeckBuffer(const dtPsDeckMeshModel* model) const;

    // The frame's pieces, each to the buffer of its model (preview pieces to the preview lists);
    // a piece without a model, or of a model of another manager, is ignored.
    void AddSectionPiece(const dtRoadMeshInstance* piece, bool preview);
    void AddJunctionPiece(const dtRoadPiece* piece, bool preview);
    void AddDeck(const dtJunctionDeckPiece* deck, bool preview);
    // Empties the frame's lines, pieces, decks and far sections.
    void ClearFrame();
    dtInstancingData* GetInstancingData() const { return m_pInstancingData; }
    // The far-road level of detail, owned here; its life cycle follows this manager's.
    dtLodTransportManager* GetLodManager() const { return m_pLodManager; }
    // The route display made by Init when there is none yet; null otherwise.
    dtTransportRouteManager* GetOwnRouteManager() const { return m_pRouteManager; }

    // A road or junction node of the frame joins the frame's list; a shown node of a road line
    // or junction hands its pieces to the buffers (the preview lists for a preview). While the
    // camera position of the cell update is not a number nothing is submitted (one Error until it
    // is usable again).
    virtual void SubmitVisibleNode(const sgNodePtr& node);
    // The line among the frame's lines and its sections to the buffers: a section whose cell is
    // far and whose quad has its tile gives its quad to the far-road level of detail and only
    // its raised pieces to the buffers; any other section every piece.
    void SubmitLine(dtCoTransportLine& line);
    // The visible junction's corner and ribbon pieces, unless its cell lies beyond twice the far
    // distance, and its deck to their buffers; preview ones when the network's preview list
    // holds its entity.
    void SubmitJunction(dtCoTransportJunction& junction);
    // The junction's pieces asked when the pick meets its bounds; the debug box is left alone.
    void PickJunction(const sgNodePtr& node, const sgPickParam& pick, dtCoTransportJunction* junction);
    // An editor road piece: its own ray test; a hit sets the debug box to the piece's bounds.
    void PickEditorPiece(const sgNodePtr& node, const sgPickParam& pick, dtRoadMeshInstance* piece);
    // A piece of a packed submission list to the buffer of the model the list copied, or, when
    // the models were registered again since, to that of its own model.
    void AddSubmitPiece(const dtRoadSubmitEntry& entry, bool preview, bool junction);
    const oxVector<dtCoTransportLine*>& GetVisibleLines() const { return m_vpVisibleLines; }
    // One numbered road pass (dtERoadPass), nothing with "Render/RoadMesh" off: the deck buffers,
    // the road buffers, the far sections' quads (main and preview passes), and in the main pass
    // with "Render/TrackSectionBoundBox" or the road-boundings render flag the debug boxes: each
    // visible line's box and its sections' boxes, and the last picked line's box and point.
    virtual void Render(sgRenderContext& context, u32 pass);
    // Adds the frame's draws to the statistics while they are gathered, releases the frame's
    // roads and empties its pieces.
    virtual void EndFrame();
    const oxVector<sgNodePtr>& GetFrameRoads() const { return m_vFrameRoads; }

    // The road renderer's factor for draw step 1 (steps 0 and 2 use 1.0); 0.8 at start.
    static f32 s_GetRoadFactor() { return s_fRoadFactor; }
    static void s_SetRoadFactor(f32 factor) { s_fRoadFactor = factor; }
    static constexpr f32 k_fDefaultRoadFactor = 0.8f;

    // Road statistics (property "Summary"): turned on, every rendered frame adds each road
    // buffer's draws to its model's count; turned off, the counts are written to the statistics
    // file in the local application data folder, one "count;name" line per model in name order.
    bool GetSummary() const { return m_bSummary; }
    void SetSummary(bool value);
    const std::map<oxString, u32>& GetSummaryCounts() const { return m_SummaryCounts; }

private:
    void DeleteModels();
    void WriteSummary();
    // A model and its buffer joined to the library; null (both destroyed) when the name does
    // not parse or the buffer refuses the model.
    dtPsRoadMeshModel* AddRoadMeshModel(const oxString& path, const oxString& title, bool load);
    dtPsDeckMeshModel* AddDeckMeshModel(const oxString& path, const oxString& title, bool load);
    bool IsPrecacheException(const oxString& title) const;
    // False (reported once) while the far-road level of detail's last cell update had a camera
    // position that is not a finite number.
    bool IsCameraUsable();
    void DrawDebugBoxes();
    bool UsesHardwareInstancing() const;

    // The road line display component of the entity (exactly type 25), or null.
    static dtCoTransportLine* LineOf(ceEntity* entity, bool exact);
    void ConnectHandlers();
    void DisconnectHandlers();

    bool SerializeComponents(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, oxVector<ceComponent*>& list,
                             const char* what);

    dtHighlight* m_pHighlight = nullptr;
    dtLodTransportManager* m_pLodManager = nullptr;
    dtTransportRouteManager* m_pRouteManager = nullptr;
    f32 m_fRoadPreviewHeight = 0.0f;
    oxVector<ceComponent*> m_vpLines;
    oxVector<ceComponent*> m_vpJunctions;
    bool m_bLoading = false;
    bool m_bRoadMesh = true;
    bool m_bHideTunnelRoads = false;
    f32 m_fDeckOffset = 0.1f;
    f32 m_fRibbonAndCornerOffset = -0.3f;
    // What a road mesh entry was made from, to tell a reused layout entry address.
    struct RoadMeshEntrySource
    {
        dtPsRoadMesh* m_pEntry = nullptr;
        oxString m_sModel;
        f32 m_afValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        s32 m_iDocking = 0;
        bool m_bRevert = false;
    };
    std::map<const sltLayoutEntry*, RoadMeshEntrySource> m_RoadMeshEntries;
    // Entries made again: pieces laid before may still point at them until the library goes.
    oxVector<dtPsRoadMesh*> m_vpRetiredRoadMeshEntries;
    oxVector<dtPsRoadMeshModel*> m_vModels;
    std::map<oxString, u32> m_ModelIndex;
    oxVector<dtRoadBuffer*> m_vBuffers;
    oxVector<dtPsDeckMeshModel*> m_vDeckModels;
    oxVector<dtDeckBuffer*> m_vDeckBuffers;
    std::map<oxString, u32> m_DeckIndex;
    dtInstancingData* m_pInstancingData = nullptr;
    // The hardware instance stream shared by the road buffers of a pass ("vtx/dtHWInstancing").
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_spInstanceStream;
    bool m_bTrackSectionBoundBox = false;
    bool m_bPrecache = false;
    oxVector<oxString> m_vsPrecacheExceptions;
    bool m_bSummary = false;
    bool m_bSummaryWrite = false;
    oxString m_sSummaryFile;
    std::map<oxString, u32> m_SummaryCounts;
    static f32 s_fRoadFactor;
    oxVector<sgNodePtr> m_vFrameRoads;
    // The addresses each submitted node led to (its node, owner record, component, its packed
    // submission list's record and that list's first two lines), k_TrailSlots a node in submission order, for this frame and the one
    // before: the n-th node of a frame is mostly the n-th of the one before, so the submission
    // asks for the blocks of the node it expects some places ahead. Only prefetched, never read:
    // an address whose object has gone since costs nothing.
    static constexpr u32 k_TrailSlots = 6;
    oxVector<const void*> m_vSubmitTrail;
    oxVector<const void*> m_vLastTrail;
    oxVector<dtCoTransportLine*> m_vpVisibleLines;
    ctTag* m_pForcedPreviewTag = nullptr;
    mmAABB m_DebugBox;
    bool m_bDebugBox = false;
    P3f m_vDebugPoint{0.0f, 0.0f, 0.0f};
    bool m_bBadCameraReported = false;
    struct Connections;
    std::unique_ptr<Connections> m_pConnections;
};
