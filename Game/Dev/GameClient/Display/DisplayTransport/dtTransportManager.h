#pragma once
// The transport display manager: the display of roads, junctions and transport lines. It owns
// the road highlight colours and the table of road mesh models (one per model file, found by
// base name). Its saved parts are empty chunks of version 0 (the base's).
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

    // Creates the highlight colours and their atlas.
    bool Init() override;
    // The settings this manager reads.
    static cbSettingTable s_GetSettings();

    // Reads its settings and loads the highlight strip.
    bool Ignite(const cmIgniteContext& context) override;
    // Deletes the highlight colours and every road mesh model.
    bool Exit() override;

    dtHighlight* GetHighlight() const { return m_pHighlight; }
    // How far the pieces of preview lines are raised ("Render/RoadPreviewHeight").
    f32 GetRoadPreviewHeight() const { return m_fRoadPreviewHeight; }

    // The model of that file, found by its base name or made from it (its name parsed; a name
    // that does not parse gives null), with the road buffer that draws its pieces.
    dtPsRoadMeshModel* GetOrCreateRoadMeshModel(const oxString& path);
    dtPsRoadMeshModel* FindRoadMeshModel(const oxFixedString& name) const;
    // Loads the model so that its mesh can be drawn and picked.
    void PrepareRoadMeshModel(dtPsRoadMeshModel& model);
    u32 GetRoadMeshModelCount() const { return (u32)m_vModels.size(); }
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
    // Releases the frame's roads and empties its pieces.
    virtual void EndFrame();
    const oxVector<sgNodePtr>& GetFrameRoads() const { return m_vFrameRoads; }

    // The road renderer's factor for draw step 1 (steps 0 and 2 use 1.0); 0.8 at start.
    static f32 s_GetRoadFactor() { return s_fRoadFactor; }
    static void s_SetRoadFactor(f32 factor) { s_fRoadFactor = factor; }
    static constexpr f32 k_fDefaultRoadFactor = 0.8f;

private:
    void DeleteModels();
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
    static f32 s_fRoadFactor;
    oxVector<sgNodePtr> m_vFrameRoads;
};
