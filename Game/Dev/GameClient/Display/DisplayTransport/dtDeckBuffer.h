#pragma once
// The deck buffer: every junction deck of one deck mesh model in a frame, each drawn as an
// instance of the corner fan of its point count, its outline written into the road effect's
// "JunctionArray" of 160 float4 registers; one draw each time the array is full or the fan
// changes. Preview decks (list B) are drawn in passes 0, 1 and 2, the others in pass 0 only.
#include <boost/signals2/connection.hpp>

#include "dtInstancingData.h"
#include "oxVector.h"

class ID3DX11EffectTechnique;
class ID3DX11EffectVariable;
class dtJunctionDeckPiece;
class dtPsDeckMeshModel;

class dtDeckBuffer
{
public:
    static constexpr u32 k_Registers = 160;

    dtDeckBuffer() = default;
    ~dtDeckBuffer();
    dtDeckBuffer(const dtDeckBuffer&) = delete;
    dtDeckBuffer& operator=(const dtDeckBuffer&) = delete;

    bool SetModel(dtPsDeckMeshModel* model, bool hardware);
    // False without model or shader, or when the shader's effect is not "#Road" (reported).
    bool Init();
    // Queues the deck on the fan of its point count; an outline of fewer than 3 or more than
    // 15 points is dropped.
    void AddDeck(const dtJunctionDeckPiece* deck, bool preview);
    void ClearQueues();
    void Render(dtRoadRenderContext& context, u32 pass);
    void BindEffectVariables();
    void Unload();
    void Reset();

    dtPsDeckMeshModel* GetModel() const { return m_pModel; }
    bool HasInstances() const { return m_bHasInstances; }
    bool IsInitialised() const { return m_bInitialised; }
    u32 GetDrawCalls() const { return m_uDrawCalls; }

private:
    void Flush(const dtPsDeckMeshModel& model, u32 entryIndex);
    void ClearVariables();

    u32 m_uVerticesPerInstance = 0;
    u32 m_uIndicesPerInstance = 0;
    u32 m_uDrawCalls = 0;
    u32 m_uBatchCount = 0;
    u32 m_uStride = 0;
    u32 m_uInstancesPerBatch = 0;
    bool m_bInitialised = false;
    bool m_bHasInstances = false;
    bool m_bUsable = false;
    bool m_bHardware = false;
    dtPsDeckMeshModel* m_pModel = nullptr;
    oxVector<f32> m_vConstants;
    ID3DX11EffectTechnique* m_hDeck = nullptr;
    ID3DX11EffectTechnique* m_hShadowDeck = nullptr;
    ID3DX11EffectVariable* m_hJunctionTextureRatio = nullptr;
    ID3DX11EffectVariable* m_hJunctionArray = nullptr;
    ID3DX11EffectVariable* m_hStrideJunction = nullptr;
    ID3DX11EffectVariable* m_hStrideJunctionInfo = nullptr;
    ID3DX11EffectVariable* m_hAlphaValue = nullptr;
    boost::signals2::connection m_EffectConnection;
};
