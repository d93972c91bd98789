#include "dtTransportManager.h"

#include <strings.h>

#include "DeviceContext.h"
#include "VertexBuffer.h"
#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "dgInstancingCtrl.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtHighlight.h"
#include "dtInstancingData.h"
#include "dtJunctionDeckPiece.h"
#include "dtRoadBuffer.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "mgEngineDx.h"
#include "sgRenderContext.h"

namespace
{
constexpr cbSettingDecl kTransportSettings[] = {
    // The raise reaches every preview piece's record: a value outside the range (or not a
    // number) is reported by the settings and the default used.
    cbSettingDecl::F32("Render/RoadPreviewHeight", "0", -1000.0, 1000.0),
    // The road buffers draw the boxes of their section pieces in the main scene.
    cbSettingDecl::Bool("Render/TrackSectionBoundBox", "0"),
};
} // namespace

cbSettingTable dtTransportManager::s_GetSettings() { return cbMakeSettingTable(kTransportSettings); }

dtTransportManager::dtTransportManager() { m_sName = "dtTransportManager"; }

dtTransportManager::~dtTransportManager()
{
    delete m_pHighlight;
    DeleteModels();
}

bool dtTransportManager::Init()
{
    if (!m_pHighlight)
    {
        m_pHighlight = new dtHighlight();
        m_pHighlight->Init();
    }
    return cmBaseManager::Init();
}

bool dtTransportManager::Ignite(const cmIgniteContext& context)
{
    f32 previewHeight = 0.0f;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kTransportSettings, "Render/RoadPreviewHeight"), previewHeight);
        settings->Read(cbDeclared(kTransportSettings, "Render/TrackSectionBoundBox"), m_bTrackSectionBoundBox);
    }
    m_fRoadPreviewHeight = previewHeight;
    // A missing strip is reported by the highlight; the colours then read as white. Without a
    // graphics device (a display without its engine) there is no texture to read.
    if (m_pHighlight && mgDevCtx())
        m_pHighlight->ReloadRamp();
    return cmBaseManager::Ignite(context);
}

bool dtTransportManager::Exit()
{
    delete m_pHighlight;
    m_pHighlight = nullptr;
    DeleteModels();
    return cmBaseManager::Exit();
}

void dtTransportManager::DeleteModels()
{
    for (dtRoadBuffer* buffer : m_vBuffers)
        delete buffer;
    m_vBuffers.clear();
    for (dtDeckBuffer* buffer : m_vDeckBuffers)
        delete buffer;
    m_vDeckBuffers.clear();
    for (dtPsRoadMeshModel* model : m_vModels)
        delete model;
    m_vModels.clear();
    m_ModelIndex.clear();
    for (dtPsDeckMeshModel* model : m_vDeckModels)
    {
        model->Release();
        delete model;
    }
    m_vDeckModels.clear();
    m_DeckIndex.clear();
    delete m_pInstancingData;
    m_pInstancingData = nullptr;
    m_spInstanceStream.reset();
}

bool dtTransportManager::UsesHardwareInstancing() const
{
    const dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance();
    return instancing && instancing->GetPolicy() == dgEInstancingPolicy_HARDWARE;
}

namespace
{
// The file name without its folders and its extension.
oxString BaseName(const oxString& path)
{
    std::string text(path.c_str());
    const size_t slash = text.find_last_of("/\\");
    if (slash != std::string::npos)
        text = text.substr(slash + 1);
    const size_t dot = text.find_last_of('.');
    if (dot != std::string::npos)
        text = text.substr(0, dot);
    return oxString(text.c_str());
}
} // namespace

dtPsRoadMeshModel* dtTransportManager::GetOrCreateRoadMeshModel(const oxString& path)
{
    const oxString name = BaseName(path);
    if (name.IsEmpty())
        return nullptr;
    const auto found = m_ModelIndex.find(name);
    if (found != m_ModelIndex.end())
        return m_vModels[found->second];
    dtPsRoadMeshModel* model = new dtPsRoadMeshModel();
    if (!model->ParseName(path, name, false))
    {
        delete model;
        return nullptr;
    }
    model->SetName(oxFixedString(name.c_str()));
    model->SetIndex((u32)m_vModels.size());
    m_ModelIndex[name] = (u32)m_vModels.size();
    m_vModels.push_back(model);
    if (!m_pInstancingData)
        m_pInstancingData = new dtInstancingData();
    dtRoadBuffer* buffer = new dtRoadBuffer();
    buffer->SetModel(model, m_pInstancingData, UsesHardwareInstancing(), m_bTrackSectionBoundBox);
    m_vBuffers.push_back(buffer);
    return model;
}

dtPsDeckMeshModel* dtTransportManager::GetOrCreateDeckMeshModel(const oxString& path)
{
    const oxString name = BaseName(path);
    if (name.IsEmpty())
        return nullptr;
    const auto found = m_DeckIndex.find(name);
    if (found != m_DeckIndex.end())
        return m_vDeckModels[found->second];
    dtPsDeckMeshModel* model = new dtPsDeckMeshModel();
    if (!model->ParseName(path, name, false))
    {
        delete model;
        return nullptr;
    }
    model->SetName(oxFixedString(name.c_str()));
    model->SetIndex((u32)m_vDeckModels.size());
    m_DeckIndex[name] = (u32)m_vDeckModels.size();
    m_vDeckModels.push_back(model);
    dtDeckBuffer* buffer = new dtDeckBuffer();
    buffer->SetModel(model, UsesHardwareInstancing());
    m_vDeckBuffers.push_back(buffer);
    return model;
}

dtDeckBuffer* dtTransportManager::GetDeckBuffer(const dtPsDeckMeshModel* model) const
{
    if (!model || model->GetKeyIndex() >= m_vDeckModels.size() || m_vDeckModels[model->GetKeyIndex()] != model)
        return nullptr;
    return m_vDeckBuffers[model->GetKeyIndex()];
}

void dtTransportManager::AddSectionPiece(const dtRoadMeshInstance* piece, bool preview)
{
    const dtPsRoadMeshModel* model = piece ? piece->GetModel() : nullptr;
    const u32 index = model ? model->GetKey().m_uIndex : 0;
    if (model && index < m_vModels.size() && m_vModels[index] == model)
        m_vBuffers[index]->AddSectionPiece(piece, preview);
}

void dtTransportManager::AddJunctionPiece(const dtRoadPiece* piece, bool preview)
{
    const dtPsRoadMeshModel* model = piece ? piece->GetModel() : nullptr;
    const u32 index = model ? model->GetKey().m_uIndex : 0;
    if (model && index < m_vModels.size() && m_vModels[index] == model)
        m_vBuffers[index]->AddJunctionPiece(piece, preview);
}

void dtTransportManager::AddDeck(const dtJunctionDeckPiece* deck, bool preview)
{
    if (dtDeckBuffer* buffer = deck ? GetDeckBuffer(deck->GetDeckModel()) : nullptr)
        buffer->AddDeck(deck, preview);
}

void dtTransportManager::ClearFrame()
{
    for (dtRoadBuffer* buffer : m_vBuffers)
        buffer->ClearInstances();
    for (dtDeckBuffer* buffer : m_vDeckBuffers)
        buffer->ClearQueues();
}

dtPsRoadMeshModel* dtTransportManager::FindRoadMeshModel(const oxFixedString& name) const
{
    const auto found = m_ModelIndex.find(oxString(name.c_str()));
    return found == m_ModelIndex.end() ? nullptr : m_vModels[found->second];
}

void dtTransportManager::PrepareRoadMeshModel(dtPsRoadMeshModel& model) { model.Load(); }

f32 dtTransportManager::s_fRoadFactor = dtTransportManager::k_fDefaultRoadFactor;

void dtTransportManager::PrepareRoad(const sgNodePtr& node)
{
    if (node)
        m_vFrameRoads.push_back(node);
}

void dtTransportManager::Draw(u32 step, sgRenderContext& context)
{
    bool any = false;
    for (const dtRoadBuffer* buffer : m_vBuffers)
        any = any || buffer->HasInstances();
    for (const dtDeckBuffer* buffer : m_vDeckBuffers)
        any = any || buffer->HasInstances();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!any || !engine || !mgDevCtx())
        return;
    mgDevCtx()->ApplyRenderStates();
    if (!m_spInstanceStream)
        m_spInstanceStream =
            WrapperDx11::VertexBuffer::s_Create(dtRoadRenderContext::k_StreamCapacity, dtInstancingData::k_Stride,
                                                "vtx/dtHWInstancing", nullptr, true, false);
    dtRoadRenderContext road;
    road.m_spInstanceStream = m_spInstanceStream;
    road.m_pRenderContext = &context;
    road.m_CameraPosition = engine->GetCameraPosition();
    road.m_ViewDirection = engine->GetViewDirection();
    road.m_fRoadAlpha = s_fRoadFactor;
    road.m_bMainScene = step == dtERoadPass_MAIN;
    for (dtDeckBuffer* buffer : m_vDeckBuffers)
        buffer->Render(road, step);
    for (dtRoadBuffer* buffer : m_vBuffers)
        buffer->Render(road, step);
    if (road.m_pInstancer)
        road.m_pInstancer->End(road);
}

void dtTransportManager::EndFrame()
{
    m_vFrameRoads.clear();
    ClearFrame();
}
