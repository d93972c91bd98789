/*
 * Draws queued junction decks in instanced batches with the road effect. SetModel attaches a
 * model, AddDeck queues decks by corner count, Render writes their records into a constant array
 * and Flush issues one draw per batch. Setup runs at once for a loaded model and otherwise waits
 * for the first Render that has decks. The effect handles are shared by these steps and are bound
 * again whenever the effect reloads.
 */
#include "dtDeckBuffer.h"

#include <algorithm>

#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "Shader.h"
#include "dgInstancingCtrl.h"
#include "dtDeckMeshModel.h"
#include "dtJunctionDeckPiece.h"
#include "dtRoadBuffer.h"
#include "ggRenderFlags.h"
#include "mgEngineDx.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "tfEffects11.h"

namespace
{
// How many decks ahead of the one written the buffer asks for a deck's fields.
constexpr size_t k_DeckAhead = 8;

ID3DX11EffectVariable* DeckVariable(ID3DX11Effect* fx, const char* name)
{
    // Effects11 answers an unknown name with an invalid object instead of null, so validity is
    // tested here and callers need only a null test.
    ID3DX11EffectVariable* variable = fx ? fx->GetVariableByName(name) : nullptr;
    return variable && variable->IsValid() ? variable : nullptr;
}

void DeckSetFloat(ID3DX11EffectVariable* variable, f32 value)
{
    if (ID3DX11EffectScalarVariable* scalar = variable ? variable->AsScalar() : nullptr)
        scalar->SetFloat(value);
}
} // namespace

dtDeckBuffer::~dtDeckBuffer() { Reset(); }

bool dtDeckBuffer::SetModel(dtPsDeckMeshModel* model, bool hardware)
{
    // Reset clears the model pointer, so it has to come before the new one is stored.
    Reset();
    m_pModel = model;
    m_bHardware = hardware;
    m_bInitialised = false;
    m_bHasInstances = false;
    if (model && model->IsLoaded())
        return Init();
    // Not a failure: a model that is not loaded yet is set up later by Render.
    return true;
}

bool dtDeckBuffer::Init()
{
    m_bUsable = false;
    if (!m_pModel)
        return false;
    // Set before the checks that can fail, so a model with no shader or the wrong effect is not
    // tried again on every Render; the usable flag stays false and keeps it from drawing.
    m_bInitialised = true;
    m_pModel->Load();
    const ShaderDx11::ShaderPtr shader = m_pModel->GetShader();
    if (!shader)
        return false;
    const WrapperDx11::Effect* effect = shader->PeekEffect();
    const oxString effectName = effect ? effect->GetFileName() : oxString();
    if (!effect || !dtIsEffectNamed(effectName, dtRoadBuffer::k_EffectName))
    {
        OX_ERROR("DisplayTransport", "[dtDeckBuffer] : Can't create a shader #Road from %s", effectName.c_str());
        return false;
    }
    m_pModel->SetShader(dtMakeInstancingShader(*shader, m_bHardware));
    // One register is four floats, hence the factor; the array is sized once for the largest batch
    // Render accepts.
    m_vConstants.assign((size_t)k_Registers * 4, 0.0f);
    m_EffectConnection.disconnect();
    // A reload replaces the effect's objects, so the handles must be fetched again. The callback
    // holds this buffer's pointer, which is why Unload and Reset, and through it the destructor,
    // disconnect it.
    if (WrapperDx11::Effect* reloaded = const_cast<WrapperDx11::Effect*>(m_pModel->GetShader()->PeekEffect()))
        m_EffectConnection = reloaded->ConnectOnReload([this] { BindEffectVariables(); });
    BindEffectVariables();
    m_bUsable = true;
    return true;
}

void dtDeckBuffer::BindEffectVariables()
{
    const ShaderDx11::ShaderPtr shader = m_pModel ? m_pModel->GetShader() : ShaderDx11::ShaderPtr();
    const WrapperDx11::Effect* effect = shader ? shader->PeekEffect() : nullptr;
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    ID3DX11EffectTechnique* deck = fx ? fx->GetTechniqueByName("tDeck") : nullptr;
    ID3DX11EffectTechnique* shadow = fx ? fx->GetTechniqueByName("tShadowDeck") : nullptr;
    m_hDeck = deck && deck->IsValid() ? deck : nullptr;
    m_hShadowDeck = shadow && shadow->IsValid() ? shadow : nullptr;
    m_hJunctionTextureRatio = DeckVariable(fx, "JunctionTextureRatio");
    m_hJunctionArray = DeckVariable(fx, "JunctionArray");
    m_hStrideJunction = DeckVariable(fx, "StrideJunction");
    m_hStrideJunctionInfo = DeckVariable(fx, "StrideJunctionInfo");
    m_hAlphaValue = DeckVariable(fx, "g_AlphaValue");
}

void dtDeckBuffer::AddDeck(const dtJunctionDeckPiece* deck, bool preview)
{
    if (!deck || !m_pModel)
        return;
    // A deck whose point count has no entry in the model is dropped silently. The queue holds
    // pointers, so a queued deck must stay alive until the queues are cleared.
    if (dtPsDeckMeshModel::CornerEntry* entry = m_pModel->GetCornerEntry(deck->GetPointCount()))
    {
        m_pModel->QueueDeck(*entry, deck, preview);
        m_bHasInstances = true;
    }
}

void dtDeckBuffer::ClearQueues()
{
    if (m_pModel)
        m_pModel->ClearQueues();
    m_bHasInstances = false;
}

void dtDeckBuffer::ClearVariables()
{
    m_hJunctionTextureRatio = nullptr;
    m_hJunctionArray = nullptr;
    m_hStrideJunction = nullptr;
    m_hStrideJunctionInfo = nullptr;
    m_hAlphaValue = nullptr;
}

// Unlike Reset, this keeps the model pointer, so the next Render with decks queued runs Init again
// and reloads it.
void dtDeckBuffer::Unload()
{
    if (m_pModel)
        m_pModel->Unload();
    m_EffectConnection.disconnect();
    ClearVariables();
    m_bInitialised = false;
    m_bUsable = false;
}

void dtDeckBuffer::Reset()
{
    m_EffectConnection.disconnect();
    ClearVariables();
    m_pModel = nullptr;
    m_bInitialised = false;
    m_bUsable = false;
}

void dtDeckBuffer::Render(dtRoadRenderContext& context, u32 pass)
{
    // Tested before the setup, so a buffer without decks never triggers a load.
    if (!m_bHasInstances)
        return;
    if (!m_bInitialised)
        Init();
    if (!m_pModel || !m_pModel->GetShader() || !m_bUsable)
        return;
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetWorldMatrix(mmMatrix44(true));
    const ggRenderFlags* flags = ggGetRenderFlags();
    if ((flags && !flags->Get(ggERenderFlag_ShowRoadDeck)) || pass > dtERoadPass_PREVIEW_OPAQUE)
        return;
    const ShaderDx11::ShaderPtr& shader = m_pModel->GetShader();
    m_uStride = m_uInstancesPerBatch = m_uBatchCount = m_uDrawCalls = 0;
    DeckSetFloat(m_hAlphaValue, pass == dtERoadPass_PREVIEW ? context.m_fRoadAlpha : 1.0f);
    if (ID3DX11EffectVectorVariable* ratio = m_hJunctionTextureRatio ? m_hJunctionTextureRatio->AsVector() : nullptr)
    {
        const f32 values[4] = {m_pModel->GetLength(), m_pModel->GetWidth(), 0.0f, 0.0f};
        ratio->SetFloatVectorArray(values, 0, 1);
    }
    oxVector<dtPsDeckMeshModel::CornerEntry>& entries = m_pModel->GetEntries();
    if (entries.empty() || !entries[0].m_pGeometry)
        return;
    // A road buffer's pass may still be current: the deck technique starts afresh.
    context.m_spLastEffect.reset();
    context.m_pLastTechnique = nullptr;
    shader->Begin(context.m_pRenderContext, m_hDeck);
    // Pass 1 serves the preview and pass 0 the others. The vertex declaration comes from the first
    // entry and is set once, so every entry's geometry must fit it.
    shader->BeginPass(pass == dtERoadPass_PREVIEW ? 1 : 0, entries[0].m_pGeometry->GetVertexDeclaration());
    for (u32 k = 0; k < (u32)entries.size(); ++k)
    {
        dtPsDeckMeshModel::CornerEntry& entry = entries[k];
        // The product is the registers a full batch fills. Skipping an entry above k_Registers
        // keeps the record writes below inside m_vConstants.
        if ((entry.m_vListA.empty() && entry.m_vListB.empty()) || !entry.m_pGeometry ||
            entry.m_uStride * entry.m_uInstancesPerBatch > k_Registers)
            continue;
        m_uInstancesPerBatch = entry.m_uInstancesPerBatch;
        m_uStride = entry.m_uStride;
        DeckSetFloat(m_hStrideJunction, (f32)m_uStride);
        DeckSetFloat(m_hStrideJunctionInfo, (f32)(m_uStride - 1));
        auto feed = [&](const oxVector<const dtRoadPiece*>& decks) {
            const size_t count = decks.size();
            // The first decks are fetched here, and the loop then asks for the one eight places
            // ahead, so each is requested before it is written.
            for (size_t i = 0; i < k_DeckAhead && i < count; ++i)
                dtPrefetchLines(decks[i], 128);
            for (size_t i = 0; i < count; ++i)
            {
                if (i + k_DeckAhead < count)
                    dtPrefetchLines(decks[i + k_DeckAhead], 128);
                const dtRoadPiece* deck = decks[i];
                // Records lie back to back: with a stride of 5 registers, the third deck of a
                // batch (count 2) starts at float 5 * 2 * 4 = 40.
                deck->WriteInstanceRecord(
                    reinterpret_cast<u8*>(m_vConstants.data() + (size_t)m_uStride * m_uBatchCount * 4));
                if (++m_uBatchCount >= m_uInstancesPerBatch)
                    Flush(*m_pModel, k);
            }
        };
        // List B is drawn in every pass that gets this far, list A only in the main one. Nothing
        // is flushed between them, so one batch can hold decks of both.
        feed(entry.m_vListB);
        if (pass == dtERoadPass_MAIN)
            feed(entry.m_vListA);
        // Sends the partly filled last batch. It has to go before the next entry, whose geometry
        // and stride may differ.
        if (m_uBatchCount)
            Flush(*m_pModel, k);
    }
    shader->GetEffect();
}

void dtDeckBuffer::Flush(const dtPsDeckMeshModel& model, u32 entryIndex)
{
    const dtPsDeckMeshModel::CornerEntry& entry = const_cast<dtPsDeckMeshModel&>(model).GetEntries()[entryIndex];
    const ShaderDx11::Geometry& geometry = *entry.m_pGeometry;
    // The count is zeroed even when nothing can be drawn, otherwise the next record would be
    // written past the batch.
    if (geometry.GetVertexBuffers().empty() || geometry.GetIndexBuffers().empty() || m_uInstancesPerBatch == 0)
    {
        m_uBatchCount = 0;
        return;
    }
    // The buffers hold a full batch's worth of copies, so one instance is the total divided by the
    // batch size. With 600 indices for 10 instances, a rest of 3 decks draws 3 * 60 = 180.
    m_uVerticesPerInstance = geometry.GetVertexBuffers()[0]->GetCount() / m_uInstancesPerBatch;
    m_uIndicesPerInstance = geometry.GetIndexBuffers()[0]->GetCount() / m_uInstancesPerBatch;
    geometry.GetIndexBuffers()[0]->Set();
    geometry.GetVertexBuffers()[0]->SetStream(0, 0);
    if (ID3DX11EffectVectorVariable* array = m_hJunctionArray ? m_hJunctionArray->AsVector() : nullptr)
        array->SetFloatVectorArray(m_vConstants.data(), 0, m_uStride * m_uBatchCount);
    // The pass was begun before these constants were written, so they must be committed before the
    // draw or it would use the previous batch's values.
    if (WrapperDx11::Effect* effect = const_cast<WrapperDx11::Effect*>(model.GetShader()->PeekEffect()))
        effect->CommitChanges();
    if (DeviceContext* device = mgDevCtx())
    {
        device->SetPrimitiveTopology(4);
        device->DrawIndexed(m_uBatchCount * m_uIndicesPerInstance, 0, 0);
    }
    ++m_uDrawCalls;
    m_uBatchCount = 0;
}
