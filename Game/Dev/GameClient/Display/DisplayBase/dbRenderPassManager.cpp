/*
 * Builds the list of render passes and hooks this manager into the engine's pass signals and the
 * device's lost and reset signals. Setup connects the callbacks and fills the list; from then on
 * OnPassBegin answers for three passes, told apart by mask, and OnPassEnd checks for the transport
 * display after certain passes. The SimInfos render target follows the device: its texture goes
 * when the device is lost and is restored or replaced on reset. The callbacks hold a bare this, so
 * Exit or Cleanup has to cut them before the manager goes away.
 */
#include "dbRenderPassManager.h"

#include "dsSceneManager.h"
#include "fxRenderTarget.h"
#include "ggRenderFlags.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"

namespace
{
struct PassRow
{
    const char* m_szName;
    u32 m_uMask;
    u32 m_uDirection;
};

// Setup copies these rows into m_vPasses in this order, so a row's place here is its place in
// GetPassList. The masks are single bits that differ from row to row, which lets the callbacks
// tell the passes apart.
const PassRow k_Passes[] = {
    {"PrepareRenderPass", 0x1000, 0},
    {"SimInfos", 0x400, 0},
    {"Opac", 0x1, 0},
    {"Alpha", 0x2, 1},
    {"Add", 0x4, 0},
    {"Osd", 0x2000, 1},
};

// These repeat mask values from k_Passes and must change together with it, or the switches below
// stop matching. The shadow map and reflection masks have no row there; OnPassEnd still tests for
// them.
constexpr u32 k_uPrepareMask = 0x1000;
constexpr u32 k_uSimInfosMask = 0x400;
constexpr u32 k_uOpacMask = 0x1;
constexpr u32 k_uShadowMapMask = 0x8;
constexpr u32 k_uReflectionMask = 0x800;
constexpr u32 k_uOsdMask = 0x2000;

sbESceneType CurrentScene()
{
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? scenes->GetCurrentScene() : sbESceneType_GAME;
}

bool RenderSimOn()
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags ? flags->Get(ggERenderFlag_RenderSim) : true;
}

// The script setters reach the switches only between Init and Exit.
void SetDistance(dbMiniquadSwitch* sw, f32 distance)
{
    if (sw)
        sw->m_fDistance = distance;
}

void SetState(dbMiniquadSwitch* sw, bool on)
{
    if (sw)
        sw->m_bOn = on;
}

// Takes the pointer by reference and leaves it null, so Init, Exit and the destructor can each
// call it without deleting twice.
void DeleteSwitch(dbMiniquadSwitch*& sw)
{
    if (sw)
        OX_DELETE(sw);
    sw = nullptr;
}
} // namespace

bool dbRenderPassManager::s_bMetroRendering = false;

dbRenderPassManager::dbRenderPassManager() = default;

dbRenderPassManager::~dbRenderPassManager()
{
    DeleteSwitch(m_pObjectsMiniquads);
    DeleteSwitch(m_pCharactersMiniquads);
}

bool dbRenderPassManager::Init()
{
    DeleteSwitch(m_pObjectsMiniquads);
    DeleteSwitch(m_pCharactersMiniquads);
    m_pObjectsMiniquads = OX_NEW(0) dbMiniquadSwitch();
    m_pCharactersMiniquads = OX_NEW(0) dbMiniquadSwitch();
    return true;
}

// The callbacks are cut first, so no pass or device signal arrives while the members are torn
// down. Release needs m_pSimInfosTarget, so it runs before the reset.
bool dbRenderPassManager::Exit()
{
    Disconnect();
    DeleteSwitch(m_pObjectsMiniquads);
    DeleteSwitch(m_pCharactersMiniquads);
    Release();
    m_pSimInfosTarget.reset();
    return true;
}

void dbRenderPassManager::Release()
{
    if (m_pSimInfosTarget)
        m_pSimInfosTarget->Release();
}

void dbRenderPassManager::Disconnect()
{
    m_PassBegin.disconnect();
    m_PassEnd.disconnect();
    m_LostDevice.disconnect();
    m_ResetDevice.disconnect();
}

// A null argument does not stop the work: the callbacks that can be connected are, and the pass
// list is built, but the answer is false. Old connections are cut before new ones are made, so
// that a second Setup does not have a signal handled twice.
bool dbRenderPassManager::Setup(const cmIgniteContext&, ggManager* graphics, sgGraphEngine* engine,
                                dtTransportManager* transport)
{
    OX_ASSERT_TEXT(graphics, "CORE", "_pGameGraphicsManager", "NULL pointer!");
    OX_ASSERT_TEXT(engine, "CORE", "_pGraphEngine", "NULL pointer!");
    OX_ASSERT_TEXT(transport, "CORE", "_pTransportManager", "NULL pointer!");
    m_pEngine = engine;
    m_pGraphics = graphics;
    Disconnect();
    if (engine)
    {
        m_PassBegin = engine->PassBegin.connect([this](bool& answer, sgRenderContext& c) { OnPassBegin(answer, c); });
        m_PassEnd = engine->PassEnd.connect([this](sgRenderContext& c) { OnPassEnd(c); });
    }
    if (mgEngineDx* device = mgEngineDx::s_GetInstance())
    {
        m_LostDevice = device->ConnectOnLostDevice([this] { OnLostDevice(); });
        m_ResetDevice = device->ConnectOnResetDevice([this] { OnResetDevice(); });
    }
    m_uSimInfosCreations = 0;
    m_pTransport = transport;
    m_vPasses.clear();
    for (const PassRow& row : k_Passes)
        m_vPasses.push_back(sgRenderPass(row.m_szName, row.m_uMask, row.m_uDirection));
    return graphics && engine && transport;
}

// Leaves the miniquad switches, the SimInfos target and the layer, track and terraform displays
// alone. IsSetUp answers false afterwards, because it tests m_pEngine.
void dbRenderPassManager::Cleanup()
{
    Disconnect();
    m_pEngine = nullptr;
    m_pGraphics = nullptr;
    m_pTransport = nullptr;
    m_pDrawnTraversal = nullptr;
    m_vPasses.clear();
}

void dbRenderPassManager::BeginFrame(dispContext&) {}

void dbRenderPassManager::EndFrame(dispContext&) {}

void dbRenderPassManager::Update(const cglTimeDesc&) {}

u32 dbRenderPassManager::DeviceSampleCount() const
{
    const mgEngineDx* device = mgEngineDx::s_GetInstance();
    return device ? device->GetMultisampleCount() : 1;
}

// The new target reaches m_pSimInfosTarget after CreateRelative succeeds; on failure the member
// stays null and OnResetDevice has nothing to restore. The sample count is kept for the comparison
// OnResetDevice makes.
bool dbRenderPassManager::CreateSimInfosTarget()
{
    OX_ASSERT_TEXT(!m_pSimInfosTarget, "CORE", "m_pSimInfosRenderTarget == 0", "SimInfos target made twice");
    // The earlier target gives its texture back before the new one is made.
    Release();
    m_pSimInfosTarget.reset();
    fxRenderTargetPtr target = fxRenderTarget::s_Create();
    if (!target->CreateRelative(1.f, DXGI_FORMAT_R8G8B8A8_UNORM, false, false))
    {
        OX_ERROR("DISPLAY", "dbRenderPassManager: no SimInfos render target could be made");
        return false;
    }
    m_pSimInfosTarget = target;
    m_uSimInfosSamples = DeviceSampleCount();
    ++m_uSimInfosCreations;
    return true;
}

void dbRenderPassManager::OnLostDevice() { Release(); }

void dbRenderPassManager::OnResetDevice()
{
    if (!m_pSimInfosTarget)
        return;
    const u32 samples = DeviceSampleCount();
    // What counts is whether multisampling is on, not the number of samples. Going from 4 to 8
    // recreates the same target, since both are above 1; going from 1 to 4 falls through to a new
    // one.
    if ((samples > 1) == (m_uSimInfosSamples > 1))
    {
        if (!m_pSimInfosTarget->Recreate())
            OX_ERROR("DISPLAY", "dbRenderPassManager: the SimInfos render target could not be restored");
        return;
    }
    // A change of multisampling needs a new target, not a second one: the old goes first.
    Release();
    m_pSimInfosTarget.reset();
    CreateSimInfosTarget();
}

bool dbRenderPassManager::HasTransport() const
{
    OX_ASSERT_TEXT(m_pTransport != nullptr, "DISPLAY", "m_pTransportManager != NULL", "no transport display");
    return m_pTransport != nullptr;
}

void dbRenderPassManager::OnPassBegin(bool& answer, sgRenderContext& context)
{
    switch (context.GetPassMask())
    {
    case k_uSimInfosMask:
    case k_uPrepareMask:
    case k_uOsdMask:
        answer = false;
        break;
    default:
        break;
    }
}

// The Osd case asks for the RenderSim flag, which PrepareShot in dbScreenshotManager clears for a
// shot without the interface; the case does nothing in those frames.
void dbRenderPassManager::OnPassEnd(sgRenderContext& context)
{
    const sbESceneType scene = CurrentScene();
    switch (context.GetPassMask())
    {
    case k_uOpacMask:
        // Transport step 0, then steps 1 and 2 after the landscape; neither on the planet nor in
        // the avatar editor.
        if (scene != sbESceneType_EARTHVIEW && scene != sbESceneType_AVATAREDITOR)
        {
            HasTransport();
            HasTransport();
        }
        break;
    case k_uShadowMapMask:  // transport step 4
    case k_uReflectionMask: // transport step 5
        HasTransport();
        break;
    case k_uOsdMask:
        // The metro lines over the darkened city: transport steps 1 and 2 again.
        if (RenderSimOn() && scene == sbESceneType_GAME && s_bMetroRendering)
            HasTransport();
        break;
    default:
        break;
    }
}

void dbRenderPassManager::SetObjectsMiniquadsDistance(f32 distance) { SetDistance(m_pObjectsMiniquads, distance); }

void dbRenderPassManager::SetObjectsMiniquadsState(bool on) { SetState(m_pObjectsMiniquads, on); }

void dbRenderPassManager::SetCharactersMiniquadsDistance(f32 distance)
{
    SetDistance(m_pCharactersMiniquads, distance);
}

void dbRenderPassManager::SetCharactersMiniquadsState(bool on) { SetState(m_pCharactersMiniquads, on); }
