#include "dtTransportManager.h"

#include "DeviceContext.h"
#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "dtHighlight.h"
#include "dtRoadMeshModel.h"

namespace
{
constexpr cbSettingDecl kTransportSettings[] = {
    // The raise reaches every preview piece's record: a value outside the range (or not a
    // number) is reported by the settings and the default used.
    cbSettingDecl::F32("Render/RoadPreviewHeight", "0", -1000.0, 1000.0),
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
        settings->Read(cbDeclared(kTransportSettings, "Render/RoadPreviewHeight"), previewHeight);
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
    for (dtPsRoadMeshModel* model : m_vModels)
        delete model;
    m_vModels.clear();
    m_ModelIndex.clear();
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
    return model;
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

void dtTransportManager::Draw(u32, sgRenderContext&) {}

void dtTransportManager::EndFrame() { m_vFrameRoads.clear(); }
