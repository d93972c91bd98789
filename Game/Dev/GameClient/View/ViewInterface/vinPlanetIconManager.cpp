#include "vinPlanetIconManager.h"

#include <lua.h>

#include <algorithm>
#include <cmath>

#include "csScriptGuard.h"
#include "Effect.h"
#include "Shader.h"
#include "Texture.h"
#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "dbDisplayManager.h"
#include "dbCoEarthViewAreaDisplay.h"
#include "dbCursorManager.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "mgCamera.h"
#include "ggShaderSettings.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mgViewport.h"
#include "mmMatrix44.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "taNamedAtlas.h"
#include "v3CameraManager.h"
#include "vinPlanetIconCameraData.h"
#include "vinPlanetIconTable.h"

namespace
{
const char* const kPlanetIconChannel = "SCRIPTAPI";
constexpr f32 kPlanetIconFacing = 0.35f; // icons whose dot product with the camera axis is at most this face away
constexpr f32 kPlanetIconPickRadius = 0.5f * 1.4142135f;
constexpr s32 kPlanetScene = 1; // the display scene of the planet view

bool PlanetIconNormalised(const P3f& p) { return std::fabs(std::sqrt(p.Dot(p)) - 1.0f) <= 0.1f; }
} // namespace

vinPlanetIconManager::vinPlanetIconManager() { m_sName = s_szInstanceName; }

vinPlanetIconManager::~vinPlanetIconManager() = default;

bool vinPlanetIconManager::Init()
{
    if (!m_pTable)
        m_pTable = std::make_unique<vinPlanetIconTable>();
    // Every camera the graphics root makes from now on carries its planet-icon scale.
    if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
    {
        const auto& creators = graphics->GetCameraDataCreators();
        if (std::find(creators.begin(), creators.end(), &vinPlanetIconCameraData::s_Create) == creators.end())
            graphics->AddCameraDataCreator(&vinPlanetIconCameraData::s_Create);
    }
    return cmBaseManager::Init();
}

bool vinPlanetIconManager::Exit()
{
    if (m_pTable)
        m_pTable->RemoveAll();
    m_pTable.reset();
    m_pFactory.reset();
    m_pRenderer.reset();
    m_pShader.reset();
    m_pTexture.reset();
    m_pAtlas.reset();
    m_iHoveredIcon = -1;
    return cmBaseManager::Exit();
}

bool vinPlanetIconManager::Ignite(const cmIgniteContext& context)
{
    RegisterScript();
    mpPropertyTree& properties = GetOwnPropertySet();
    if (!properties.FindByPath("IconSize"))
    {
        properties.AddVariable("IconSize", &m_fIconSize, 0, "");
        properties.AddVariable("IconSizeRollOver", &m_fIconSizeRollOver, 0, "");
    }
    return cmBaseManager::Ignite(context);
}

void vinPlanetIconManager::RegisterScript()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || !scripts->GetLuaState())
        return;
    scripts->RegisterObject(s_szScriptTable, this);
    LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaPlanetMgr");
    if (!meta.IsTable())
        return;
    using namespace csScriptDispatch;
    RegisterMethod(meta, "CreateIcon", &vinPlanetIconManager::CreateIcon);
    RegisterMethod(meta, "DestroyIcon", &vinPlanetIconManager::DestroyIcon);
    RegisterMethod(meta, "SetIconTexture", &vinPlanetIconManager::SetIconTexture);
    RegisterMethod(meta, "SetIconVisible", &vinPlanetIconManager::SetIconVisible);
    RegisterMethod(meta, "SetIconSize", &vinPlanetIconManager::SetIconSize);
    RegisterMethod(meta, "ClearAllIcons", &vinPlanetIconManager::ClearAllIcons);
    RegisterMethod(meta, "SetOnRollOver", &vinPlanetIconManager::SetOnRollOver);
    RegisterMethod(meta, "SetOnRollOut", &vinPlanetIconManager::SetOnRollOut);
    RegisterMethod(meta, "SetOnClickDown", &vinPlanetIconManager::SetOnClickDown);
    RegisterMethod(meta, "SetOnClickUp", &vinPlanetIconManager::SetOnClickUp);
    RegisterMethod(meta, "GetRegionUnderMouse", &vinPlanetIconManager::GetRegionUnderMouse);
    RegisterMethod(meta, "EnterPlanet", &vinPlanetIconManager::EnterPlanet);
    csScriptDoc* doc = scripts->GetScriptDoc();
    if (!doc)
        return;
    const s32 table = doc->FindTable(s_szScriptTable);
    for (const char* name :
         {"CreateIcon", "DestroyIcon", "SetIconTexture", "SetIconVisible", "SetIconSize", "ClearAllIcons",
          "SetOnRollOver", "SetOnRollOut", "SetOnClickDown", "SetOnClickUp", "GetRegionUnderMouse", "EnterPlanet"})
        if (table < 0 || doc->GetTables()[table]->FindFunction(name) < 0)
            doc->AddFunction(s_szScriptTable, name, "");
}

bool vinPlanetIconManager::SetUpRenderer()
{
    if (m_pAtlas)
        return true;
    auto atlas = std::make_unique<taNamedAtlas>();
    // A missing or damaged atlas is reported by its loader; the sizes stay.
    if (atlas->Load(s_szAtlas) && atlas->GetColumns() > 0 && atlas->GetTextureWidth() > 0)
    {
        m_fIconSize = (f32)atlas->GetTextureWidth() / (f32)atlas->GetColumns();
        m_fIconSizeRollOver = 1.5f * m_fIconSize;
    }
    m_pAtlas = std::move(atlas);
    m_pRenderer = std::make_unique<diIconRenderer>();
    m_pShader.reset(OX_NEW(0) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    // Without an engine to compile it the shader stays empty and nothing draws.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance(); engine && engine->GetEffectFactory())
    {
        m_pShader->Create(oxString(s_szShader), oxString(), false);
        if (engine->GetTextureCtrl())
            m_pTexture = engine->GetTextureCtrl()->LoadTexture(oxString(s_szAtlasTexture), 1);
    }
    m_pRenderer->SetShader(m_pShader, "DiffTex");
    m_pRenderer->SetAtlas(m_pAtlas.get());
    m_pRenderer->SetSize(m_fIconSize);
    m_pFactory = std::make_unique<vinIconRendererFactory>(*m_pRenderer);
    if (m_pTable)
        m_pTable->SetFactory(m_pFactory.get());
    return true;
}

s32 vinPlanetIconManager::CreateIcon(const char* texture, f32 x, f32 y, f32 z)
{
    const P3f position(x, y, z);
    if (!PlanetIconNormalised(position))
        OX_ERROR(kPlanetIconChannel, "Icon Position not normalized (%s) (%f,%f,%f)", texture ? texture : "", (double)x,
                 (double)y, (double)z);
    if (!m_pTable || !SetUpRenderer())
        return -1;
    return m_pTable->Add(texture, position);
}

void vinPlanetIconManager::DestroyIcon(s32 id)
{
    if (!m_pTable)
        return;
    m_pTable->Remove(id);
    if (id == m_iHoveredIcon)
        m_iHoveredIcon = -1;
}

void vinPlanetIconManager::SetIconTexture(s32 id, const char* texture)
{
    if (m_pTable)
        m_pTable->SetIcon(id, texture);
}

void vinPlanetIconManager::SetIconVisible(s32 id, bool visible)
{
    if (m_pTable)
        m_pTable->SetVisible(id, visible);
}

void vinPlanetIconManager::SetIconSize(s32 id, f32 size)
{
    if (m_pTable)
        m_pTable->SetSize(id, size);
}

void vinPlanetIconManager::ClearAllIcons()
{
    if (m_pTable)
        m_pTable->RemoveAll();
    m_iHoveredIcon = -1;
}

void vinPlanetIconManager::EnterPlanet(const char* name)
{
    const oxString planet(name ? name : "");
    if (planet == m_sEnteredPlanet)
        return;
    m_sEnteredPlanet = planet;
    m_bPlanetChanged = true;
}

s32 vinPlanetIconManager::GetRegionUnderMouse() const
{
    return dbCoEarthViewAreaDisplay::HasNoInstance() ? 0 : dbCoEarthViewAreaDisplay::s_GetInstance()->PickRegion();
}

bool vinPlanetIconManager::TakePlanetChanged()
{
    const bool changed = m_bPlanetChanged;
    m_bPlanetChanged = false;
    return changed;
}

void vinPlanetIconManager::Update()
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    dsSceneManager* scenes = display ? display->GetSceneManager() : nullptr;
    if (!scenes || (s32)scenes->GetCurrentScene() != kPlanetScene || !m_pAtlas || m_bButtonHeld)
        return;
    dbCursorManager* cursor = display->GetCursorDisplay();
    v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    const mgCamera* camera = cameras ? cameras->GetEngineCamera() : nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!cursor || !camera || !engine)
        return;
    const P2s32& mouse = cursor->GetCursorPosition();
    Pick(*camera, engine->GetViewport(), P2f((f32)mouse.x, (f32)mouse.y));
}

void vinPlanetIconManager::Pick(const mgCamera& camera, const mgViewport& viewport, const P2f& mouse)
{
    if (!m_pTable || !m_pAtlas || m_bButtonHeld)
        return;
    const mmMatrix44& view = camera.m_View;
    // (0, 0, 1) turned by the inverse of the view's rotation: the view's third column.
    const P3f axis(view[2], view[6], view[10]);
    s32 winner = -1;
    f32 best = 0.0f;
    for (u32 id = 0; id < m_pTable->GetSlotCount(); ++id)
    {
        const vinIconEntry* icon = m_pTable->Get((s32)id);
        if (!icon)
            continue;
        const P3f& p = icon->GetPosition();
        if (!PlanetIconNormalised(p))
            OX_ERROR(kPlanetIconChannel, "Icon Position not normalized (%f,%f,%f)", (double)p.x, (double)p.y,
                     (double)p.z);
        if (!icon->IsShown() || p.Dot(axis) <= kPlanetIconFacing)
            continue;
        P3f v;
        mmMatrix44::TransformPoint(v, view, p);
        P4f c;
        mmMatrix44::Transform(c, camera.m_Projection, P4f(v, 1.0f));
        if (c.w == 0.0f)
            continue;
        const f32 sx = (c.x / c.w * 0.5f + 0.5f) * viewport.m_fWidth + viewport.m_fX;
        const f32 sy = (1.0f - (c.y / c.w * 0.5f + 0.5f)) * viewport.m_fHeight + viewport.m_fY;
        const f32 d = std::sqrt((sx - mouse.x) * (sx - mouse.x) + (sy - mouse.y) * (sy - mouse.y));
        if (d < m_fIconSize * kPlanetIconPickRadius && (winner < 0 || d < best))
        {
            winner = (s32)id;
            best = d;
        }
    }
    if (winner == m_iHoveredIcon)
        return;
    if (m_iHoveredIcon >= 0)
        RollOut(m_iHoveredIcon);
    m_iHoveredIcon = winner;
    if (winner >= 0)
        RollOver(winner);
}

void vinPlanetIconManager::RollOver(s32 id)
{
    if (!m_pTable || !m_pTable->IsValid(id))
        return;
    CallHandler(m_sOnRollOver, id);
    if (const vinIconEntry* icon = m_pTable->Get(id))
        if (m_fIconSize != 0.0f)
            m_pTable->SetSize(id, icon->GetSize() * (m_fIconSizeRollOver / m_fIconSize));
}

void vinPlanetIconManager::RollOut(s32 id)
{
    if (!m_pTable || !m_pTable->IsValid(id))
        return;
    CallHandler(m_sOnRollOut, id);
    if (const vinIconEntry* icon = m_pTable->Get(id))
        if (m_fIconSizeRollOver != 0.0f)
            m_pTable->SetSize(id, icon->GetSize() * (m_fIconSize / m_fIconSizeRollOver));
}

void vinPlanetIconManager::Render(const mgRenderContext* context)
{
    if (!m_pRenderer || !m_pRenderer->GetBatchRenderer())
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr; effect && engine)
    {
        const mgViewport& viewport = engine->GetViewport();
        effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
        effect->SetVector("ScreenSize", P2f(viewport.m_fWidth, viewport.m_fHeight));
        const ggManager* graphics = ggManager::s_GetInstanceIfAny();
        const ggShaderSettings* settings = graphics ? graphics->GetShaderSettings().Get() : nullptr;
        effect->SetFloat("PlanetIconScale", settings ? settings->m_fPlanetIconScale : 1.0f);
        if (m_pTexture)
            effect->SetTexture("DiffTex", m_pTexture);
    }
    m_pRenderer->GetBatchRenderer()->Render(context);
}

void vinPlanetIconManager::s_LinkRender(const mgRenderContext* context)
{
    if (vinPlanetIconManager* manager = s_FindInstance())
        manager->Render(context);
}

void vinPlanetIconManager::OnMouseDown()
{
    m_bButtonHeld = true;
    if (m_iHoveredIcon >= 0)
        CallHandler(m_sOnClickDown, m_iHoveredIcon);
}

void vinPlanetIconManager::OnMouseUp()
{
    m_bButtonHeld = false;
    if (m_iHoveredIcon >= 0)
        CallHandler(m_sOnClickUp, m_iHoveredIcon);
}

void vinPlanetIconManager::CallHandler(const oxString& function, s32 id)
{
    if (function.IsEmpty())
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* L = lua ? lua->GetCState() : nullptr;
    if (!L)
        return;
    const int top = lua_gettop(L);
    lua_getglobal(L, function.c_str());
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        OX_ERROR("SCRIPT", "Can't find LUA function : %s", function.c_str());
        return;
    }
    lua_pushnumber(L, (lua_Number)id);
    lua->ReportError(csScriptGuard::s_ProtectedCall(L, 1, 1, 0));
    lua_settop(L, top);
}
