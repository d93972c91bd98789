#pragma once
// The transport display manager: the display of roads, junctions and transport lines. It owns
// the road highlight colours and the road mesh library: one road mesh model with its road
// buffer per model file, and one deck mesh model with its deck buffer per deck file (a title
// beginning "r_dk"), found by their lower-case file titles. The road buffers are kept sorted by
// model type, ribbons first, then corners, roads and occluders. Its saved parts are empty
// chunks of version 0 (the base's).
// Each frame the render passes hand it the road and junction nodes the drawn traversal set
// aside, then call its numbered draw steps: 0, 1 and 2 in the opaque pass, 4 in the shadow-map
// pass, 5 in the reflection pass, and 1 and 2 again over the darkened metro view.
#include <map>

#include <boost/shared_ptr.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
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
class dtJunctionDeckPiece;
class dtPsDeckMeshModel;
class dtPsRoadMeshModel;
class dtRoadBuffer;
class dtRoadMeshInstance;
class dtRoadPiece;
class sgRenderContext;

class dtTransportManager : public cmBaseManager, public cmManagerInstance<dtTransportManager>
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

    // Creates the highlight colours and their atlas.
    bool Init() override;
    // The settings this manager reads.
    static cbSettingTable s_GetSettings();

    // Reads its settings, loads the road mesh library and the highlight strip.
    bool Ignite(const cmIgniteContext& context) override;
    // When a scene has loaded (15) the road effect is loaded into the effect cache.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Deletes the highlight colours and every road mesh model.
    bool Exit() override;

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
    // Road buffers by model type, highest first (ties keep their order); model i is then the
    // model of buffer i and carries index i.
    void SortRoadBuffers();
    // Loads the model so that its mesh can be drawn and picked: a model of the library through
    // its road buffer, which then builds its instancing shader and instancer once.
    void PrepareRoadMeshModel(dtPsRoadMeshModel& model);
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
    // Empties the frame's pieces and decks.
    void ClearFrame();
    dtInstancingData* GetInstancingData() const { return m_pInstancingData; }

    // A road or junction node of the frame joins the frame's list.
    virtual void PrepareRoad(const sgNodePtr& node);
    // One numbered road pass (dtERoadPass): the deck buffers, then the road buffers.
    virtual void Draw(u32 step, sgRenderContext& context);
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
    bool UsesHardwareInstancing() const;

    dtHighlight* m_pHighlight = nullptr;
    f32 m_fRoadPreviewHeight = 0.0f;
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
};
