#pragma once
// The road buffer: every instance of one road mesh model in a frame, drawn in each road pass
// through an instancer with the model's "#Road" effect, one of its seven techniques chosen by
// the model type and the pass. Section pieces and junction pieces each have a list of their
// own and one of preview pieces; the lists live for one frame.
#include <map>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "dtInstancingData.h"
#include "oxString.h"
#include "oxVector.h"

class ID3DX11EffectTechnique;
class ID3DX11EffectVariable;
class dtPsRoadMeshModel;
class dtRoadMeshInstance;
class dtRoadPiece;

class dtRoadBuffer
{
public:
    // The name of the effect road models must use.
    static constexpr const char* k_EffectName = "#Road";
    static constexpr const char* k_EffectPath = "Data/Shader/#road.fx";

    dtRoadBuffer() = default;
    ~dtRoadBuffer();
    dtRoadBuffer(const dtRoadBuffer&) = delete;
    dtRoadBuffer& operator=(const dtRoadBuffer&) = delete;

    // Takes the model (not owned) and makes the instancer: hardware instancing when asked,
    // else shader instancing. Initialises at once when the model is loaded.
    bool SetModel(dtPsRoadMeshModel* model, dtInstancingData* data, bool hardware, bool trackSectionBoundBox);
    // False without model, shader or geometry, or when the shader's effect is not "#Road"
    // (reported); the buffer then draws nothing until it is unloaded.
    bool Initialise();
    void EnsureInitialised()
    {
        if (!m_bInitialised)
            Initialise();
    }

    void AddSectionPiece(const dtRoadMeshInstance* piece, bool preview);
    void AddJunctionPiece(const dtRoadPiece* piece, bool preview);
    void ClearInstances();
    bool HasInstances() const;

    // Draws one road pass (dtERoadPass).
    void Render(dtRoadRenderContext& context, u32 pass);
    // Adds this frame's draw calls to the entry of the model's name (made when absent).
    void AccumulateSummary(std::map<oxString, u32>& counts) const;
    // Loads the road effect into the effect factory's cache twice, without macros and with the
    // instancing defines of the mode, releasing both (run when a scene has loaded).
    static void PreloadRoadShader(bool hardware);
    void Reset();
    void Unload();
    void OnShaderReloaded();

    // Far-to-near key of a piece: (centre of its bounds - camera) . view direction.
    static f32 s_SortKey(const dtRoadMeshInstance& piece, const P3f& camera, const P3f& direction);
    // The projection of a tunnel: depth range moved a hundredth towards the near plane.
    static void s_ApplyTunnelDepthBias(f32* projection, bool orthographic, f32 farScale, f32 shift);

    dtPsRoadMeshModel* GetModel() const { return m_pModel; }
    dtRoadInstancer* GetInstancer() const { return m_pInstancer; }
    bool IsInitialised() const { return m_bInitialised; }
    bool IsUsable() const { return m_bUsable; }
    // Draw calls of the frame (since ClearInstances; a ribbon's since its last render).
    u32 GetDrawCount() const { return m_uDrawCount; }
    u32 GetVerticesPerInstance() const { return m_uVerticesPerInstance; }
    u32 GetIndicesPerInstance() const { return m_uIndicesPerInstance; }
    const oxVector<const dtRoadMeshInstance*>& GetPreviewSectionPieces() const { return m_vpPreviewSectionPieces; }
    const oxVector<const dtRoadMeshInstance*>& GetSectionPieces() const { return m_vpSectionPieces; }

private:
    void RenderRoad(dtRoadRenderContext& context, u32 pass);
    void RenderJunctionType(dtRoadRenderContext& context, u32 pass, ID3DX11EffectTechnique* technique, bool ribbon);
    void RenderOccluder(dtRoadRenderContext& context, u32 pass);
    void SetUp(dtRoadRenderContext& context, ID3DX11EffectTechnique* technique, u32 passIndex);
    void FeedSections(dtRoadRenderContext& context, const oxVector<const dtRoadMeshInstance*>& pieces);
    void FeedJunctions(dtRoadRenderContext& context, const oxVector<const dtRoadPiece*>& pieces);
    void FlushBatch(dtRoadRenderContext& context);
    void Finish(dtRoadRenderContext& context);
    void SetFloat(ID3DX11EffectVariable* variable, f32 value);
    void ClearHandles();
    void DrawSectionBoxes();

    u32 m_uVerticesPerInstance = 0;
    u32 m_uIndicesPerInstance = 0;
    u32 m_uDrawCount = 0;
    u32 m_uBatchInstances = 0;
    bool m_bInitialised = false;
    bool m_bUsable = false;
    bool m_bTunnelDepthBias = true;
    f32 m_fTunnelFarScale = 0.0f;
    f32 m_fTunnelShift = -0.01f;
    dtPsRoadMeshModel* m_pModel = nullptr;
    oxVector<const dtRoadMeshInstance*> m_vpSectionPieces;
    oxVector<const dtRoadPiece*> m_vpJunctionPieces;
    oxVector<const dtRoadPiece*> m_vpPreviewJunctionPieces;
    dtRoadInstancer* m_pInstancer = nullptr;
    dtInstancingData* m_pInstancingData = nullptr;
    oxVector<const dtRoadMeshInstance*> m_vpPreviewSectionPieces;
    ID3DX11EffectTechnique* m_hRoad = nullptr;
    ID3DX11EffectTechnique* m_hCorner = nullptr;
    ID3DX11EffectTechnique* m_hRibbon = nullptr;
    ID3DX11EffectTechnique* m_hShadowRoad = nullptr;
    ID3DX11EffectTechnique* m_hShadowCorner = nullptr;
    ID3DX11EffectTechnique* m_hShadowRibbon = nullptr;
    ID3DX11EffectTechnique* m_hOccluder = nullptr;
    ID3DX11EffectVariable* m_hMeshLength = nullptr;
    ID3DX11EffectVariable* m_hFrameMatrixArray = nullptr;
    ID3DX11EffectVariable* m_hAlphaValue = nullptr;
    boost::signals2::connection m_ShaderReload;
    bool m_bTrackSectionBoundBox = false;
    bool m_bHardware = false;
};

// Whether the effect's file is the named one (its base name, without case).
bool dtIsEffectNamed(const oxString& fileName, const char* name);
// A new shader of the same material (or, without one, of the same shader name) on the same
// effect file with the instancing defines of the mode: "_INSTANCING" and "_INSTANCING_HW" or
// "_INSTANCING_SHADER".
boost::shared_ptr<ShaderDx11::Shader> dtMakeInstancingShader(const ShaderDx11::Shader& shader, bool hardware);
