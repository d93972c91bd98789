/*
 * Builds the terrain's parts, hands them raw pointers to one another, and takes those links apart
 * again at the end. The constructor makes the landscape, buffers, distance offset and material;
 * Init adds the settings, the event connection, the cull handlers and the texture container.
 * LoadLandscape makes a shader on demand, loads, then raises the landscape signal. Because parts
 * hold plain pointers to parts owned here, a replacement is handed round before the old object is
 * freed in AdoptShader and SetTexContainer, and Exit follows a fixed order.
 */
#include "lndManager.h"

#include <algorithm>

#include "lndBufferManager.h"
#include "lndDraft.h"
#include "lndEditableMaterial.h"
#include "lndEventManager.h"
#include "lndMaterial.h"
#include "lndNode.h"
#include "lndPassRenderer.h"
#include "lndPaths.h"
#include "lndRenderSettings.h"
#include "lndShader.h"
#include "lndTextureContainer.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgIActionPriority.h"
#include "sgNode.h"

namespace
{
// The terrain root lets the traversal into its nodes only while its visible flag is set.
bool CullLandscapeRoot(const sgNodePtr& node, void*, sgAction&)
{
    // The cast is unchecked: it holds because Init registers this handler for the terrain root's
    // class id alone. A null node answers false before the cast is reached.
    return node && static_cast<const lndRoot&>(*node).IsVisible();
}
} // namespace

// The buffer manager and the distance offset are plain owned pointers, freed by hand in Exit,
// while the landscape and the material are reference counted.
lndManager::lndManager()
    : m_pLandscape(OX_NEW(2) lndLandscape)
    , m_pBufferManager(OX_NEW(2) lndBufferManager)
    , m_pDistanceOffset(OX_NEW(2) f32(0.0f))
    , m_pMaterial(OX_NEW(2) lndMaterial)
{
    m_pLandscape->SetDistanceOffset(m_pDistanceOffset);
}

// A virtual call made from a destructor stays in this class, so a derived manager's own Exit does
// not run from here. After an earlier Exit, the null tests let this second pass go through.
lndManager::~lndManager() { Exit(); }

void lndManager::CreatePassRenderer()
{
    if (!m_pPassRenderer)
        InstallPassRenderer(std::make_unique<lndPassRenderer>());
}

void lndManager::InstallPassRenderer(std::unique_ptr<lndPassRenderer> renderer)
{
    m_pPassRenderer = std::move(renderer);
    if (!m_pPassRenderer)
        return;
    // The shader may still be null at this point; AdoptShader passes the later one on. Likewise
    // Init hands the pass object to the geometry manager again, for the case where it did not
    // exist yet.
    m_pPassRenderer->SetShader(m_pShader.get());
    m_pPassRenderer->SetLandscape(m_pLandscape.Get());
    if (m_pLandscape && m_pLandscape->GetGeometryManager())
        m_pLandscape->GetGeometryManager()->SetPassRenderer(m_pPassRenderer.get());
}

bool lndManager::Init(sgGraphEngine* _pGraphEngine, sgNode* _pGameSceneRoot, ggShaderSettings* _pShaderSettings,
                      lndEventManager* _pEventManager)
{
    OX_ASSERT_TEXT(_pGraphEngine != nullptr, "CORE", "_pGraphEngine", "%s", "");
    OX_ASSERT_TEXT(_pGameSceneRoot != nullptr, "CORE", "_pGameSceneRoot", "%s", "");
    OX_ASSERT_TEXT(_pShaderSettings != nullptr, "CORE", "_pShaderSettings", "%s", "");
    OX_ASSERT_TEXT(_pEventManager != nullptr, "CORE", "_pEventManager", "%s", "");
    // Settings installed beforehand by a derived manager are kept as they are, and the event
    // manager and shader settings are then not set on them here.
    if (!m_pRenderSettings)
    {
        std::unique_ptr<lndRenderSettings> settings = std::make_unique<lndRenderSettings>();
        settings->SetEventManager(_pEventManager);
        settings->SetShaderSettings(_pShaderSettings);
        SetRenderSettings(std::move(settings));
    }
    m_pGraphEngine = oxRefPtr<sgGraphEngine>(_pGraphEngine);
    m_pGameSceneRoot = oxRefPtr<sgNode>(_pGameSceneRoot);
    m_pEventManager = _pEventManager;
    // Dropping the earlier connection first keeps a repeated Init from leaving two, which would
    // refill the draft twice for each signal. The lambda holds this manager's address, so Exit
    // disconnects as well.
    m_AreaConnection.disconnect();
    if (_pEventManager)
        m_AreaConnection = _pEventManager->GetLandscapeAreaSignal().connect(
            [this](s32 x, s32 y, s32 w, s32 h) { OnLandscapeArea(x, y, w, h); });
    if (_pGraphEngine && _pGraphEngine->GetActionCtrl())
    {
        _pGraphEngine->GetActionCtrl()->SetHandler(sgEAction_CULL, ggEClassID_LANDSCAPE_ROOT, CullLandscapeRoot);
        _pGraphEngine->GetActionCtrl()->SetHandler(sgEAction_CULL, ggEClassID_LANDSCAPE_NODE, &lndNode::s_Cull);
        // The draft, the terrain nodes and the terrain root are culled in the main pass only:
        // the terrain draws its shadow and reflection through steps of its own.
        for (u32 id : {ggEClassID_LANDSCAPE_DRAFT, ggEClassID_LANDSCAPE_NODE, ggEClassID_LANDSCAPE_ROOT})
            _pGraphEngine->GetActionCtrl()->SetCullingMode(id, sgECullingMode_MAIN_ONLY);
    }
    // Once: the material's resources stay until Exit.
    if (m_pMaterial && !m_pMaterial->HasResources())
        m_pMaterial->CreateResources();
    // Runs after the settings exist and the material has its resources, since both are passed on
    // here as plain pointers.
    if (m_pLandscape)
        m_pLandscape->Init(_pGraphEngine, _pGameSceneRoot, m_pBufferManager, m_pRenderSettings.get(), m_pDistanceOffset,
                           m_pMaterial.Get(), GetEditableMaterial(), _pEventManager);
    if (m_pLandscape && m_pLandscape->GetGeometryManager())
        m_pLandscape->GetGeometryManager()->SetPassRenderer(m_pPassRenderer.get());
    if (!m_pTexContainer)
    {
        std::unique_ptr<lndTextureContainer> container = std::make_unique<lndTextureContainer>();
        container->Init();
        SetTexContainer(std::move(container));
    }
    // Reports only whether the four arguments were given, not whether the steps above succeeded.
    return _pGraphEngine && _pGameSceneRoot && _pShaderSettings && _pEventManager;
}

void lndManager::CreateShader() { InstallShader(std::make_unique<lndShader>()); }

// Needs a non-null shader. Its inputs are set before its Init, and it is adopted last, so the
// landscape and the pass object never see one that is not initialised. A container that is still
// null here reaches the shader later through SetTexContainer.
void lndManager::InstallShader(std::unique_ptr<lndShader> shader)
{
    shader->SetTexContainer(m_pTexContainer.get());
    shader->SetHeightMap(m_pLandscape ? m_pLandscape->GetHeightMap().Get() : nullptr);
    shader->SetLodSettings(m_pDistanceOffset);
    shader->Init(m_pMaterial.Get(), GetEditableMaterial(), m_pRenderSettings.get());
    AdoptShader(std::move(shader));
}

lndEditableMaterial* lndManager::GetEditableMaterial() const
{
    return m_pMaterial ? m_pMaterial->GetEditableMaterial() : nullptr;
}

// The landscape and the shader are redirected first, because the final move frees the previous
// container. A null container simply detaches both.
void lndManager::SetTexContainer(std::unique_ptr<lndTextureContainer> container)
{
    OX_ASSERT_TEXT(m_pLandscape, "CORE", "m_pLandscape", "%s", "");
    if (container)
        container->SetQualityCallback([this] { ApplyTextureQuality(); });
    if (m_pLandscape)
        m_pLandscape->SetTexContainer(container.get());
    if (m_pShader)
        m_pShader->SetTexContainer(container.get());
    m_pTexContainer = std::move(container);
}

void lndManager::ApplyTextureQuality()
{
    if (m_pTexContainer)
        m_pTexContainer->ApplyQuality(m_pLandscape ? lndGetLandscapeName(m_pLandscape->GetPath()) : oxString());
}

// Frees the previous settings at once. The landscape receives the pointer only in Init, so
// settings have to be in place before that.
void lndManager::SetRenderSettings(std::unique_ptr<lndRenderSettings> settings)
{
    m_pRenderSettings = std::move(settings);
}

void lndManager::AdoptShader(std::unique_ptr<lndShader> shader)
{
    if (m_pLandscape)
        m_pLandscape->SetShader(shader.get());
    if (m_pPassRenderer)
        m_pPassRenderer->SetShader(shader.get());
    // The previous shader goes only once nothing points at it.
    m_pShader = std::move(shader);
}

lndRenderSettings* lndManager::GetRenderSettings() const
{
    OX_ASSERT_TEXT(m_pRenderSettings != nullptr, "CORE", "m_pRenderSettings != 0", "%s", "");
    return m_pRenderSettings.get();
}

// A failed load returns before the signal, so listeners are not told of a change; the shader made
// for it stays.
bool lndManager::LoadLandscape(const oxString& name)
{
    if (!m_pShader)
        CreateShader();
    if (!m_pLandscape || !m_pLandscape->Load(name))
        return false;
    // The terrain changed: the landscape's display follows it (lndLandscape::OnEvent).
    if (m_pEventManager)
        m_pEventManager->GetLandscapeSignal()();
    return true;
}

// No separator is added: "Terrain/" gives "Terrain/DistanceOffset". The accessors capture the
// address of the member pointer, not the pointer itself, so once it is null a read gives 0 and a
// write does nothing.
void lndManager::RegisterProperties(mpPropertyTree& set, const char* path)
{
    const oxString prefix(path ? path : "");
    oxString offsetPath = prefix, granularityPath = prefix;
    offsetPath += "DistanceOffset";
    granularityPath += "Granularity";
    m_pPropertySet = &set;
    m_sOffsetPath = offsetPath;
    m_sGranularityPath = granularityPath;
    f32** offset = &m_pDistanceOffset;
    set.AddVariable(
        offsetPath.c_str(), [offset]() -> f32 { return *offset ? **offset : 0.0f; },
        [offset](const f32& value) {
            if (*offset)
                **offset = value;
        },
        0u, "Distance added to the terrain's level-of-detail distances");
    // Also captured by address: without a landscape or geometry manager, reads give 1 and writes
    // are dropped.
    lndLandscapePtr* landscape = &m_pLandscape;
    set.AddVariable(
        granularityPath.c_str(),
        [landscape]() -> u32 {
            return *landscape && (*landscape)->GetGeometryManager()
                       ? (*landscape)->GetGeometryManager()->GetGranularitySetting()
                       : 1u;
        },
        [landscape](const u32& value) {
            if (*landscape && (*landscape)->GetGeometryManager())
                (*landscape)->GetGeometryManager()->SetGranularitySetting(value);
        },
        0u, "Leaf width of the terrain quadtree in 128-sample steps");
}

// With normal.z 0.9, threshold 0.7 and factor 2 the weight is 1 - 0.2 x 2 = 0.6. The clamp comes
// before the factor, so a large factor can take the result below 0.
f32 lndManager::GetSlopeWeight(f32 x, f32 y, f32 threshold, f32 factor) const
{
    if (!m_pLandscape || !m_pLandscape->GetHeightMap())
        return 1.0f;
    const P3f normal = m_pLandscape->GetHeightMap()->GetNormalAt(x, y);
    return 1.0f - std::clamp(normal.z - threshold, 0.0f, 1.0f) * factor;
}

// On false, p1 and p2 are left untouched.
bool lndManager::GetForestTestParameters(f32& p1, f32& p2) const
{
    if (!m_pLandscape || !m_pLandscape->GetHeightMap() || !m_pMaterial)
        return false;
    p1 = m_pMaterial->GetRockSlope();
    p2 = m_pMaterial->GetRockSlopeBlending();
    return true;
}

// The path is stored before loading and the load's result is not looked at, so GetMaterialFile
// gives the last accepted name's path, not proof of a loaded material.
void lndManager::SetMaterialFile(const oxString& name)
{
    const oxString path = lndGetMaterialPath(name);
    if (path.IsEmpty())
        return;
    m_sMaterialFile = path;
    if (m_pMaterial)
        m_pMaterial->Load(name);
}

// The pass object's nodes are cleared before the landscape resets. Shader, settings, distance
// offset and connections all survive, so no new Init is needed.
void lndManager::Reset()
{
    if (m_pPassRenderer)
        m_pPassRenderer->ClearNodes();
    if (m_pLandscape)
        m_pLandscape->Reset();
    if (m_pMaterial)
        m_pMaterial->Clear();
    if (m_pTexContainer)
    {
        m_pTexContainer->Release();
        m_pTexContainer->Init();
    }
}

void lndManager::OnLandscapeArea(s32 x, s32 y, s32 width, s32 height)
{
    if (lndDraftManager* draft = m_pLandscape ? m_pLandscape->GetDraftManager() : nullptr)
        draft->UpdateArea(x, y, width, height);
}

void lndManager::RefreshDraft()
{
    if (HasLandscape())
        m_pLandscape->RefreshDraft();
}

void lndManager::Exit()
{
    m_AreaConnection.disconnect();
    // The nodes forget the pass object before it goes.
    if (m_pLandscape && m_pLandscape->GetGeometryManager())
        m_pLandscape->GetGeometryManager()->SetPassRenderer(nullptr);
    m_pPassRenderer.reset();
    // The keys leave the tree while the members their accessors point into still exist.
    if (m_pPropertySet)
    {
        m_pPropertySet->RemovePath(m_sOffsetPath.c_str());
        m_pPropertySet->RemovePath(m_sGranularityPath.c_str());
        m_pPropertySet = nullptr;
    }
    m_pRenderSettings.reset();
    // Nulling matters: the distance getter and setter test this pointer, and a second Exit must
    // not free it again.
    OX_DELETE(m_pDistanceOffset);
    m_pDistanceOffset = nullptr;
    if (m_pBufferManager)
        m_pBufferManager->Exit();
    OX_DELETE(m_pBufferManager);
    m_pBufferManager = nullptr;
    if (m_pLandscape)
        m_pLandscape->Exit();
    m_pLandscape = lndLandscapePtr();
    m_pGraphEngine = oxRefPtr<sgGraphEngine>();
    m_pGameSceneRoot = oxRefPtr<sgNode>();
    m_pEventManager = nullptr;
    // The material gives up its contents and resources, but the object itself stays referenced
    // until the manager is destroyed, so GetMaterial still returns it.
    if (m_pMaterial)
    {
        m_pMaterial->Clear();
        m_pMaterial->ReleaseResources();
    }
    if (m_pShader)
        m_pShader->Release();
    m_pShader.reset();
    // The container goes after the shader, which was given a plain pointer to it.
    if (m_pTexContainer)
        m_pTexContainer->Release();
    m_pTexContainer.reset();
}
