/*
 * Runs the graphics side of the program around one current engine object: it picks adapter and
 * display mode, makes and remakes the Direct3D 11 device, swap chain and off-screen targets, and
 * brackets each frame. InitDXGI comes first, then Begin3D, which makes the device and builds the
 * shape drawers and banks on it. A scene is drawn into the engine's colour target between
 * BeginScene and EndScene, and Present resolves that into the swap chain's buffer. On a resize,
 * signals tell listeners before the buffers go and after they return. Matrix products are cached
 * behind dirty flags.
 */
#include "mgEngineDx.h"

#include <cstring>
#include <string>

#include <boost/signals2/signal.hpp>

#include "DeviceContext.h"
#include "EffectFactory.h"
#include "EffectInclude.h"
#include "Texture.h"
#include "mgCamera.h"
#include "mgVideoLink.h"
#include "mgFontCtrl.h"
#include "mgHResult.h"
#include "mgStats.h"
#include "mgTextureCtrl.h"
#include "Parser.h"
#include "mgEngineBank.h"
#include "mgShape2D.h"
#include "mgShape3D.h"
#include "mshMeshLoader.h"
#include "shdFXMacro.h"
#include "oxCriticalSection.h"
#include "oxError.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfD3D11.h"
#include "tfWin32.h"

namespace
{
// The current engine. The constructor puts itself here and keeps the earlier value in m_pPrevious,
// which the destructor restores.
mgEngineDx* s_pEngine = nullptr;

const char* const s_Module = "GRAPH3D";
const char* const s_WindowClass = "VIRiv Example";

std::string& WindowName()
{
    static std::string s_Name = "Engine";
    return s_Name;
}

template <class T>
void SafeRelease(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}

void DeleteStats(mgStats* stats) { OX_DELETE(stats); }

const DXGI_MODE_DESC& ZeroMode()
{
    // GetVideoMode returns a reference, so an empty mode list still needs an object that outlives
    // the call.
    static const DXGI_MODE_DESC s_Zero{};
    return s_Zero;
}
} // namespace

// The four signals, each with its lock, and the resize lock.
struct mgEngineDx::Signals
{
    boost::signals2::signal<void()> m_LostDevice;
    boost::signals2::signal<void()> m_ResetDevice;
    boost::signals2::signal<void()> m_WindowResize;
    boost::signals2::signal<void(u32, u32)> m_VideoModeChange;
    oxCriticalSection m_LostDeviceLock;
    oxCriticalSection m_ResetDeviceLock;
    oxCriticalSection m_WindowResizeLock;
    oxCriticalSection m_VideoModeChangeLock;
    oxCriticalSection m_ResizeLock;
    // Depth of signal firing: a listener may not resize from inside one.
    s32 m_iFiring = 0;

    // The lock is held while the listeners run, so a thread that connects to the same signal waits
    // until they are done. The raised depth is what lets OnWindowResize recognise a call made from
    // a listener.
    template <class Signal, class... Args>
    void Fire(oxCriticalSection& lock, Signal& signal, Args... args)
    {
        oxCriticalSectionScope guard(lock);
        ++m_iFiring;
        signal(args...);
        --m_iFiring;
    }
};

// The adapter's DXGI description and its name narrowed to one byte per character, so that
// GetAdapterDescription can return a plain C string. That string holds until InitDXGI runs again
// or the engine goes.
struct mgEngineDx::AdapterInfo
{
    DXGI_ADAPTER_DESC1 m_Desc{};
    std::string m_sDescription;
};

namespace
{
// Belongs to the process and not to one engine, so a folder set while there is no effect factory
// is kept until CreateControllers makes one.
std::string& ShaderCacheFolder()
{
    static std::string s_Folder;
    return s_Folder;
}
} // namespace

mgEngineDx::mgEngineDx()
    : m_pSignals(new Signals())
    , m_BackgroundColor(128, 128, 128, 255)
    , m_pAdapterInfo(new AdapterInfo())
    , m_pSwapChainDesc(new DXGI_SWAP_CHAIN_DESC{})
    , m_pColorTarget(new boost::shared_ptr<WrapperDx11::Texture>())
    , m_pDepthTarget(new boost::shared_ptr<WrapperDx11::Texture>())
    , m_pPrevious(s_pEngine)
{
    for (mmMatrix44* m : {&m_World, &m_View, &m_InvView, &m_Proj, &m_ViewProj, &m_WorldViewProj})
        m->SetIdentity();
    m_pEffectInclude = OX_NEW(25) EffectInclude();
    m_CameraPos = P3f(0.f, 0.f, 0.f);
    m_ViewDir = P3f(0.f, -1.f, 0.f);
    m_ObjectViewDir = P3f(0.f, -1.f, 0.f);
    // A second engine is reported but still takes over as the current one; the first returns when
    // the second is destroyed.
    if (s_pEngine)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "g_pEng == 0",
                          "Global graph object is already initialized");
    }
    s_pEngine = this;
    oxMem::SetupEngineAllocators();
    WindowName() = "Engine";
    oxGlobals::StartClock();
    // The deleter pairs OX_NEW with OX_DELETE; without it the shared pointer would use plain
    // delete on memory from the engine's allocator.
    m_pStats = boost::shared_ptr<mgStats>(OX_NEW(0) mgStats(), &DeleteStats);
    RegisterErrorCodes();
    // The first statistics interval is measured from this reading, so the clock has to be started
    // before it.
    m_uLastStatsTime = GetTimeMs();
}

mgEngineDx::~mgEngineDx()
{
    // The movies' textures go before the device.
    if (mvEngineLink::Get() == m_pVideoLink)
        mvEngineLink::Set(nullptr);
    OX_DELETE(m_pVideoLink);
    m_pVideoLink = nullptr;
    // Loading workers build geometries with the parser: they stop first.
    OX_DELETE(m_pMeshLoader);
    m_pMeshLoader = nullptr;
    // Effects hold device objects: they go before the device, the shader parser first.
    OX_DELETE(m_pShaderParser);
    m_pShaderParser = nullptr;
    OX_DELETE(m_pEffectFactory);
    m_pEffectFactory = nullptr;
    // ReleaseDevice still calls into the statistics and the font controller, so those two are
    // destroyed after it. The effect factory is already null by now and is skipped there.
    ReleaseDevice();
    OX_DELETE(m_pFXMacroMap);
    m_pFXMacroMap = nullptr;
    OX_DELETE(m_pEffectInclude);
    m_pEffectInclude = nullptr;
    m_pStats.reset();
    OX_DELETE(m_pFontCtrl);
    m_pFontCtrl = nullptr;
    OX_DELETE(m_pCameraCtrl);
    m_pCameraCtrl = nullptr;
    OX_DELETE(m_pFullViewport);
    OX_DELETE(m_pMainViewport);
    m_pFullViewport = m_pMainViewport = nullptr;
    // These holders are dereferenced while the back buffers are released, so they have to outlive
    // ReleaseDevice.
    delete m_pColorTarget;
    delete m_pDepthTarget;
    delete m_pAdapterInfo;
    delete m_pSwapChainDesc;
    delete m_pSignals;
    // Stacked engines must be destroyed in reverse order of creation: an engine that is not the
    // current one leaves the pointer alone, and the previous pointer is restored without a check
    // that its engine still exists.
    if (s_pEngine == this)
        s_pEngine = m_pPrevious;
}

mgEngineDx* mgEngineDx::s_GetInstance() { return s_pEngine; }

mgEngineDx* mgEngineDx::s_CreateIfAbsent()
{
    // The constructor sets s_pEngine itself, so the return below finds the new engine; the
    // registration hands the object to oxGlobals.
    if (!s_pEngine)
        oxGlobals::Register(OX_NEW(2) mgEngineDx());
    return s_pEngine;
}

mgEngineDx* mgGetEngine()
{
    // Unlike s_GetInstance this reports a missing engine, but the result is null all the same and
    // callers still have to test it.
    if (!s_pEngine)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "g_pEng != 0",
                          "Global graph object is not initialized");
    }
    return s_pEngine;
}

// ---- Life cycle ----

void mgEngineDx::CreateControllers()
{
    // Each object is made only when it is absent, so calling this again keeps the existing ones
    // and fills the gaps.
    if (!m_pMainViewport)
        m_pMainViewport = OX_NEW(22) mgViewport();
    if (!m_pFullViewport)
        m_pFullViewport = OX_NEW(22) mgViewport();
    if (!m_pTextureCtrl)
        m_pTextureCtrl = OX_NEW(22) mgTextureCtrl();
    if (!m_pFXMacroMap)
        m_pFXMacroMap = OX_NEW(25) shdFXMacroMap();
    if (!m_pEffectFactory)
    {
        // The include handler comes from the constructor. A cache folder chosen before this moment
        // could not reach a factory, so it is handed over here.
        m_pEffectFactory = OX_NEW(25) WrapperDx11::EffectFactory(m_pEffectInclude);
        if (!ShaderCacheFolder().empty())
            m_pEffectFactory->SetCacheFolder(oxString(ShaderCacheFolder().c_str()));
    }
    if (!m_pShaderParser)
        m_pShaderParser = OX_NEW(25) ShaderDx11::Parser();
    if (!m_pMeshLoader)
        m_pMeshLoader = OX_NEW(22) mshMeshLoader();
    if (!m_pFontCtrl)
        m_pFontCtrl = OX_NEW(26) mgFontCtrl();
    if (!m_pCameraCtrl)
        m_pCameraCtrl = OX_NEW(26) mgCameraCtrl();
    if (!m_pVideoLink)
    {
        m_pVideoLink = OX_NEW(26) mgVideoLink();
        mvEngineLink::Set(m_pVideoLink);
    }
    RegisterCommands();
}

bool mgEngineDx::InitDXGI()
{
    // A repeated call first drops the objects of the earlier one, from the output back to the
    // factory, as the pointers are about to be overwritten.
    SafeRelease(m_pDXGIOutput);
    SafeRelease(m_pDXGIAdapter);
    SafeRelease(m_pDXGIFactory);
    if (FAILED(CreateDXGIFactory1(&m_pDXGIFactory)))
    {
        OX_ERROR(s_Module, "CreateDXGIFactory1 Failed!");
        return false;
    }
    // Alt+Enter belongs to the host's window procedure.
    m_pDXGIFactory->MakeWindowAssociation(m_hWnd, DXGI_MWA_NO_ALT_ENTER);
    // The first adapter and, further down, its first output are used. When a step fails, what was
    // obtained so far stays held until the next InitDXGI or ReleaseDevice.
    if (FAILED(m_pDXGIFactory->EnumAdapters1(0, &m_pDXGIAdapter)))
    {
        OX_ERROR(s_Module, "m_pDXGIFactory->EnumAdapters1 Failed!");
        return false;
    }
    m_pAdapterInfo->m_Desc = DXGI_ADAPTER_DESC1{};
    m_pDXGIAdapter->GetDesc1(&m_pAdapterInfo->m_Desc);
    const DXGI_ADAPTER_DESC1& desc = m_pAdapterInfo->m_Desc;
    // The sizes can exceed 32 bits, so they are capped: 8 GB is recorded as 0xFFFFFFFF, where a
    // bare cast would give 0.
    m_uDedicatedVideoMemory = desc.DedicatedVideoMemory > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)desc.DedicatedVideoMemory;
    m_uSharedSystemMemory = desc.SharedSystemMemory > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)desc.SharedSystemMemory;
    m_pAdapterInfo->m_sDescription.clear();
    // Stops at the terminator or after 128 characters, the size of the array in the description.
    // Characters from 0x100 up do not fit one byte and become question marks.
    for (size_t i = 0; i < 128 && desc.Description[i]; ++i)
        m_pAdapterInfo->m_sDescription.push_back(desc.Description[i] < 0x100 ? (char)desc.Description[i] : '?');
    if (FAILED(m_pDXGIAdapter->EnumOutputs(0, &m_pDXGIOutput)))
    {
        OX_ERROR(s_Module, "m_pDXGIAdapter->EnumOutputs Failed!");
        return false;
    }
    EnumDisplayModes();
    return true;
}

void mgEngineDx::EnumDisplayModes()
{
    // The old list is freed and the counters cleared before any early return, so a failed
    // enumeration leaves an empty list and not a stale one.
    if (m_pModes)
        oxMem::Free(m_pModes, E_ALLOC_RAW, __FILE__, __LINE__);
    m_pModes = nullptr;
    m_uModeCount = 0;
    m_uCurrentMode = 0;
    if (!m_pDXGIOutput)
        return;
    UINT count = 0;
    // Asked without an array, the output gives the number of modes; the second call below fills an
    // array of that size.
    if (FAILED(m_pDXGIOutput->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, nullptr)))
    {
        OX_ERROR(s_Module, "m_pDXGIOutput->GetDisplayModeList Failed!");
        return;
    }
    if (count == 0)
        return;
    DXGI_MODE_DESC* modes = static_cast<DXGI_MODE_DESC*>(
        oxMem::Allocate(sizeof(DXGI_MODE_DESC), count, 0, E_ALLOC_RAW, __FILE__, __LINE__));
    std::memset(modes, 0, sizeof(DXGI_MODE_DESC) * count);
    if (FAILED(m_pDXGIOutput->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes)))
    {
        OX_ERROR(s_Module, "GetDisplayModeList for populating DXGI_MODE_DESC Array Failed!");
        oxMem::Free(modes, E_ALLOC_RAW, __FILE__, __LINE__);
        return;
    }
    u32 kept = count;
    if (m_VideoModeFilter)
    {
        kept = 0;
        // Accepted modes are packed to the front of the same array. The write position cannot pass
        // the read position, so no unread mode is overwritten: if modes 1 and 3 of four pass, they
        // move to 0 and 1 and kept is 2.
        for (UINT i = 0; i < count; ++i)
            if (m_VideoModeFilter(modes[i]))
                modes[kept++] = modes[i];
    }
    // The array is kept even when no mode passed the filter; the count, not the pointer, tells
    // whether there are modes to use.
    m_pModes = modes;
    m_uModeCount = kept;
    if (kept == 0)
        OX_ERROR(s_Module,
                 "mgEngineDx::EnumDisplayModes: no display mode accepted (%u listed); full screen is unavailable",
                 (u32)count);
}

bool mgEngineDx::Create3D(HWND* window)
{
    // InitDXGI must have succeeded before this, as the device is made on the adapter it found.
    // Init runs both steps; this call adds a message box on failure, which blocks until the user
    // closes it.
    if (Begin3D(window))
        return true;
    const char* text = "Failed to create D3D device";
    MessageBoxA(nullptr, text, "Error", MB_ICONERROR);
    OX_ERROR("MAINAPPLICATION", "%s", text);
    return false;
}

bool mgEngineDx::Init(HWND* window) { return InitDXGI() && Begin3D(window); }

bool mgEngineDx::Begin3D(HWND* window)
{
    // A zero in either dimension replaces both: 1024 by 0 also becomes 800 by 600.
    if (m_Settings.m_uWindowWidth == 0 || m_Settings.m_uWindowHeight == 0)
    {
        m_Settings.m_uWindowWidth = 800;
        m_Settings.m_uWindowHeight = 600;
    }
    // With a pointer the host's window is used and its style noted; a null handle behind the
    // pointer is refused. Without a pointer the engine makes its own window.
    if (window)
    {
        m_hWnd = *window;
        if (!m_hWnd)
        {
            OX_ASSERT(m_hWnd, "CORE", "Begin3D(): Window handle is NULL !");
            return false;
        }
        m_uWindowStyle = (u32)GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    }
    else if (!CreateEngineWindow())
    {
        // A failure of the platform, not of the program: reported, and start-up fails.
        OX_ERROR(s_Module, "Error creating engine window");
        return false;
    }
    // The shapes and the effect table hold objects of the device about to be replaced.
    OX_DELETE(m_pShape2D);
    m_pShape2D = nullptr;
    OX_DELETE(m_pShape3D);
    m_pShape3D = nullptr;
    if (m_pEffectFactory)
        m_pEffectFactory->ClearTable();
    if (FAILED(CreateDevice()))
    {
        OX_ERROR(s_Module, "Failed to initialize 3D environment");
        return false;
    }
    // A device made again after ReleaseDevice gets its texture controller again.
    if (!m_pTextureCtrl)
        m_pTextureCtrl = OX_NEW(22) mgTextureCtrl();
    m_pTextureCtrl->CreateDefaultTextures();
    if (!m_pEngineBank)
        m_pEngineBank = OX_NEW(22) mgEngineBank();
    m_pShape3D = OX_NEW(22) mgShape3D();
    // A drawer without its effect would only gather lines: none is kept.
    if (!m_pShape3D->Init())
    {
        OX_ERROR(s_Module, "The 3D shape drawer could not be made");
        OX_DELETE(m_pShape3D);
        m_pShape3D = nullptr;
    }
    m_pShape2D = OX_NEW(22) mgShape2D();
    if (!m_pShape2D->Init())
    {
        OX_ERROR(s_Module, "The 2D shape drawer could not be made");
        OX_DELETE(m_pShape2D);
        m_pShape2D = nullptr;
    }
    if (m_pFontCtrl)
    {
        m_pFontCtrl->CreateShader();
        m_pFontCtrl->SetTextCacheSize(1024, 32);
    }
    if (m_pStats)
        m_pStats->OnResetDevice();
    return true;
}

HRESULT mgEngineDx::CreateDevice()
{
    // A device made again keeps the DXGI objects, the mode list and the window.
    if (m_pDevice)
    {
        m_bRenderable = 0;
        // The creation call below overwrites these pointers, so the old objects have to be
        // released first: the context and swap chain, then the device they came from.
        ReleaseSwapChainAndContext();
        ReleaseD3DDevice();
    }
    // Full screen needs a listed mode; without one the device starts windowed.
    if (!m_Settings.m_bWindowed && m_uModeCount == 0)
    {
        OX_ERROR(s_Module, "mgEngineDx::CreateDevice: no display mode for full screen, starting windowed");
        m_Settings.m_bWindowed = 1;
    }
    // The engine keeps the description it makes the swap chain with.
    *m_pSwapChainDesc = DXGI_SWAP_CHAIN_DESC{};
    DXGI_SWAP_CHAIN_DESC& desc = *m_pSwapChainDesc;
    desc.OutputWindow = m_hWnd;
    desc.SampleDesc.Count = m_Settings.m_uSampleCount;
    desc.SampleDesc.Quality = m_Settings.m_uSampleQuality;
    desc.BufferCount = 1;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    desc.Windowed = m_Settings.m_bWindowed ? TRUE : FALSE;
    if (m_Settings.m_bWindowed)
    {
        desc.BufferDesc.Width = m_Settings.m_uWindowWidth;
        desc.BufferDesc.Height = m_Settings.m_uWindowHeight;
        // A windowed swap chain shows at the desktop's rate, so none is requested; 0/1 means
        // unspecified.
        desc.BufferDesc.RefreshRate = DXGI_RATIONAL{0, 1};
        desc.BufferDesc.Format = m_Settings.m_eBackBufferFormat;
    }
    else
        desc.BufferDesc = GetCurrentVideoMode();
    m_uBackBufferWidth = desc.BufferDesc.Width;
    m_uBackBufferHeight = desc.BufferDesc.Height;

    // Listed from the highest down, because the runtime takes the first level the adapter
    // supports. An adapter below 10.0 makes the creation fail.
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
    D3D_FEATURE_LEVEL obtained = D3D_FEATURE_LEVEL_10_0;
    // Direct3D requires the driver type UNKNOWN when an adapter is passed explicitly. On failure
    // the function returns before the context wrapper and back buffers are made.
    const HRESULT hr =
        D3D11CreateDeviceAndSwapChain(m_pDXGIAdapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, levels, 3, D3D11_SDK_VERSION,
                                      &desc, &m_pSwapChain, &m_pDevice, &obtained, &m_pImmediateContext);
    if (FAILED(hr))
    {
        MG_CHECK_HR(hr, "\"D3D11CreateDeviceAndSwapChain Failed!\"");
        return hr;
    }
    // The context's current states, then the engine's rasterizer state in place of its own.
    m_pImmediateContext->RSGetState(&m_pRasterizerState);
    m_pImmediateContext->OMGetBlendState(&m_pBlendState, m_afBlendFactor, &m_uSampleMask);
    m_pImmediateContext->OMGetDepthStencilState(&m_pDepthStencilState, &m_uStencilRef);
    D3D11_RASTERIZER_DESC rs{};
    rs.FillMode = D3D11_FILL_SOLID;
    rs.CullMode = D3D11_CULL_BACK;
    // Counter-clockwise triangles are the front faces, the reverse of Direct3D's default, so
    // back-face culling removes the clockwise ones.
    rs.FrontCounterClockwise = TRUE;
    rs.DepthClipEnable = TRUE;
    // RSGetState added a reference to whatever state it returned, and that has to be given back
    // before the pointer receives the engine's own state.
    SafeRelease(m_pRasterizerState);
    MG_CHECK_HR(m_pDevice->CreateRasterizerState(&rs, &m_pRasterizerState), "\"CreateRasterizerState Failed!\"");
    // Shader-model macros: effect passes compile with the profiles the feature level offers.
    if (m_pFXMacroMap)
    {
        // Only level 11.0 compiles with the 5.0 profiles; 10.1 and 10.0 both fall to 4.0. Effects
        // have to be compiled after this point to see the macros.
        const bool sm5 = obtained >= D3D_FEATURE_LEVEL_11_0;
        if (sm5)
            m_pFXMacroMap->Set("_SM50", "1");
        m_pFXMacroMap->Set("VS_COMPILE_COMMAND",
                           sm5 ? "VertexShader = compile vs_5_0" : "VertexShader = compile vs_4_0");
        m_pFXMacroMap->Set("PS_COMPILE_COMMAND", sm5 ? "PixelShader = compile ps_5_0" : "PixelShader = compile ps_4_0");
    }
    // The wrapper takes over the reference on the immediate context. From here on
    // m_pImmediateContext is a borrowed copy and is released by deleting the wrapper.
    m_pDeviceContext = OX_NEW(0) DeviceContext(m_pImmediateContext, m_pStats.get());
    m_pDeviceContext->ApplyRenderStates();
    m_uMultisampleCount = 8;
    // Needs the wrapper made above, because it binds the new targets and sets the viewport through
    // it. The renderable flag is raised last, after that work.
    CreateBackBuffers();
    m_bRenderable = 1;
    return S_OK;
}

HRESULT mgEngineDx::CreateBackBuffers()
{
    using namespace WrapperDx11;
    // Sample counts of 0 and 1 both mean plain targets; from 2 up colour and depth are both
    // multisampled, as targets bound together must agree.
    const bool multisampled = m_Settings.m_uSampleCount >= 2;
    *m_pColorTarget = Texture::s_Create();
    if (*m_pColorTarget)
        (*m_pColorTarget)
            ->Create(m_uBackBufferWidth, m_uBackBufferHeight, DXGI_FORMAT_R8G8B8A8_UNORM, 1,
                     multisampled ? TextureUsage_RENDERTARGET | TextureUsage_MULTISAMPLED : TextureUsage_RENDERTARGET);
    *m_pDepthTarget = Texture::s_Create();
    if (*m_pDepthTarget)
        (*m_pDepthTarget)
            ->Create(m_uBackBufferWidth, m_uBackBufferHeight, DXGI_FORMAT_D24_UNORM_S8_UINT, 1,
                     multisampled ? TextureUsage_DEPTHSTENCIL | TextureUsage_MULTISAMPLED : TextureUsage_DEPTHSTENCIL);
    // GetBuffer adds a reference and overwrites the pointer, so the earlier buffer has to be
    // released first.
    SafeRelease(m_pBackBuffer);
    if (m_pSwapChain)
        MG_CHECK_HR(m_pSwapChain->GetBuffer(0, &m_pBackBuffer), "\"Get Back Buffer Failed!\"");
    if (m_pDeviceContext)
    {
        m_pDeviceContext->SetRenderTarget(*m_pColorTarget ? (*m_pColorTarget)->GetRenderTargetView() : nullptr,
                                          *m_pDepthTarget ? (*m_pDepthTarget)->GetDepthStencilView() : nullptr);
        // The full and main viewports are both reset to the whole target. A main viewport chosen
        // through SetMainViewport is therefore lost on a resize and has to be set again.
        const mgViewport full(0.f, 0.f, (f32)m_uBackBufferWidth, (f32)m_uBackBufferHeight, 0.f, 1.f);
        if (m_pFullViewport)
            *m_pFullViewport = full;
        if (m_pMainViewport)
            *m_pMainViewport = full;
        m_pDeviceContext->SetViewport(full);
    }
    return S_OK;
}

void mgEngineDx::ReleaseBackBuffers()
{
    if (m_pDeviceContext)
    {
        m_pDeviceContext->Flush();
        m_pDeviceContext->PopRenderTarget();
        // The unbinding comes after the pop, so the context is left without a target whatever the
        // pop did. A bound view would keep the textures alive past the resets below.
        m_pDeviceContext->SetRenderTarget(nullptr, nullptr);
    }
    m_pColorTarget->reset();
    m_pDepthTarget->reset();
    // ResizeBuffers fails while references to the swap chain's buffers remain, so OnWindowResize
    // relies on this release.
    SafeRelease(m_pBackBuffer);
}

void mgEngineDx::ReleaseStates()
{
    SafeRelease(m_pRasterizerState);
    SafeRelease(m_pBlendState);
    SafeRelease(m_pDepthStencilState);
}

void mgEngineDx::ReleaseSwapChainAndContext()
{
    ReleaseStates();
    ReleaseBackBuffers();
    if (m_pDeviceContext)
    {
        OX_DELETE(m_pDeviceContext); // flushes, clears the state and releases the context
        m_pDeviceContext = nullptr;
        // The wrapper has already released this reference; clearing the copy stops the SafeRelease
        // below from doing so twice. That release serves the case where the context exists but no
        // wrapper was made.
        m_pImmediateContext = nullptr;
    }
    SafeRelease(m_pImmediateContext);
    if (m_pSwapChain)
    {
        // DXGI does not allow a swap chain to be released while it is full screen, so it is
        // brought back to windowed first. The cursor is freed from the area full screen confined
        // it to.
        m_pSwapChain->SetFullscreenState(FALSE, nullptr);
        ClipCursor(nullptr);
        SafeRelease(m_pSwapChain);
    }
}

void mgEngineDx::ReleaseD3DDevice()
{
    if (!m_pDevice)
        return;
    ID3D11Debug* debug = nullptr;
    // The query succeeds only where the debug layer is active. The objects still alive are then
    // listed, which shows references that were not given back; it has to happen while the device
    // still exists.
    if (SUCCEEDED(m_pDevice->QueryInterface(IID_ID3D11Debug, reinterpret_cast<void**>(&debug))) && debug)
    {
        debug->ReportLiveDeviceObjects(D3D11_RLDO_DETAIL);
        debug->Release();
    }
    SafeRelease(m_pDevice);
}

void mgEngineDx::ReleaseDevice()
{
    // Fonts go with the device's resources, also when the device never came.
    m_pFont = nullptr;
    if (m_pFontCtrl)
        m_pFontCtrl->DestroyAll();
    // The texture controller's jobs and textures go with the device.
    OX_DELETE(m_pTextureCtrl);
    m_pTextureCtrl = nullptr;
    // After the 2D shapes and before the 3D shapes.
    OX_DELETE(m_pEngineBank);
    m_pEngineBank = nullptr;
    OX_DELETE(m_pShape2D);
    m_pShape2D = nullptr;
    OX_DELETE(m_pShape3D);
    m_pShape3D = nullptr;
    if (m_pFontCtrl)
        m_pFontCtrl->ReleaseShader();
    // Table entries hold device objects: effects asked for again are made on the next device.
    if (m_pEffectFactory)
        m_pEffectFactory->ClearTable();
    // With neither a device nor a factory there is nothing further to release. The steps above run
    // regardless and cope with null pointers, so this function may be called repeatedly.
    if (!m_pDevice && !m_pDXGIFactory)
        return;
    m_bRenderable = 0;
    if (m_pStats)
        m_pStats->OnLostDevice();
    if (m_pModes)
        oxMem::Free(m_pModes, E_ALLOC_RAW, __FILE__, __LINE__);
    m_pModes = nullptr;
    m_uModeCount = 0;
    m_uCurrentMode = 0;
    ReleaseSwapChainAndContext();
    SafeRelease(m_pDXGIOutput);
    SafeRelease(m_pDXGIAdapter);
    SafeRelease(m_pDXGIFactory);
    // The device goes last, so its report of live objects comes after the engine has released its
    // swap chain, context and states.
    ReleaseD3DDevice();
    // The class is unregistered only if the engine registered it, so a host's window class is left
    // alone.
    if (m_bWindowClassRegistered)
    {
        UnregisterClassA(s_WindowClass, GetModuleHandleW(nullptr));
        m_bWindowClassRegistered = false;
    }
    m_hWnd = nullptr;
    m_uBackBufferWidth = m_uBackBufferHeight = 0;
}

// ---- Device ----

void mgEngineDx::GetVideoMemory(bool fromDescription, u32& dedicated, u32& shared) const
{
    if (fromDescription)
    {
        const DXGI_ADAPTER_DESC1& d = m_pAdapterInfo->m_Desc;
        dedicated = d.DedicatedVideoMemory > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)d.DedicatedVideoMemory;
        shared = d.SharedSystemMemory > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)d.SharedSystemMemory;
        return;
    }
    dedicated = m_uDedicatedVideoMemory;
    shared = m_uSharedSystemMemory;
}

const char* mgEngineDx::GetAdapterDescription() const { return m_pAdapterInfo->m_sDescription.c_str(); }

u32 mgEngineDx::GetVendorId() const { return m_pAdapterInfo->m_Desc.VendorId; }

u32 mgEngineDx::GetDeviceId() const { return m_pAdapterInfo->m_Desc.DeviceId; }

// The reference names the engine's holder and not one texture: after a resize it leads to the new
// target. A caller that needs the same texture for longer has to copy the shared pointer.
const boost::shared_ptr<WrapperDx11::Texture>& mgEngineDx::GetColorTarget() const { return *m_pColorTarget; }

const boost::shared_ptr<WrapperDx11::Texture>& mgEngineDx::GetDepthTarget() const { return *m_pDepthTarget; }

// ---- Settings and video modes ----

void mgEngineDx::SetWindowRect(s32 x, s32 y, u32 width, u32 height)
{
    m_Settings.m_iWindowX = x;
    m_Settings.m_iWindowY = y;
    m_Settings.m_uWindowWidth = width;
    m_Settings.m_uWindowHeight = height;
}

void mgEngineDx::GetWindowRect(s32& x, s32& y, u32& width, u32& height) const
{
    x = m_Settings.m_iWindowX;
    y = m_Settings.m_iWindowY;
    width = m_Settings.m_uWindowWidth;
    height = m_Settings.m_uWindowHeight;
}

void mgEngineDx::SetFullScreenSize(s32 width, s32 height)
{
    m_Settings.m_iFullScreenWidth = width;
    m_Settings.m_iFullScreenHeight = height;
}

void mgEngineDx::GetFullScreenSize(s32& width, s32& height) const
{
    width = m_Settings.m_iFullScreenWidth;
    height = m_Settings.m_iFullScreenHeight;
}

void mgEngineDx::Set3D(u32 adapter, const char* deviceType, u32 depth, s32 a, s32 b)
{
    m_Settings.m_uAdapter = adapter;
    // A null or unknown device type leaves the earlier setting in place.
    if (deviceType)
    {
        if (std::strcmp(deviceType, "REF") == 0)
            m_Settings.m_uDeviceType = 2;
        else if (std::strcmp(deviceType, "HAL") == 0)
            m_Settings.m_uDeviceType = 1;
        else if (std::strcmp(deviceType, "UNK") == 0)
            m_Settings.m_uDeviceType = 0;
    }
    m_Settings.m_iReservedA = b;
    m_Settings.m_iReservedB = a;
    // A depth of 32 or 16 selects a format, and others, such as 24, give UNKNOWN. The format
    // applies to windowed swap chains when the device is next made; full screen takes the format
    // of its display mode.
    m_Settings.m_eBackBufferFormat =
        depth == 32 ? DXGI_FORMAT_R8G8B8A8_UNORM : (depth == 16 ? DXGI_FORMAT_B5G6R5_UNORM : DXGI_FORMAT_UNKNOWN);
    m_Settings.m_bReserved = 1;
}

bool mgEngineDx::GetDesktopMode(u32& width, u32& height, u32& refreshRate, u32& bitsPerPixel)
{
    // Cleared first, so a caller that ignores a false result reads zeros and not leftovers.
    width = height = refreshRate = bitsPerPixel = 0;
    DISPLAY_DEVICEA device{};
    // Windows requires the structure's size to be filled in before the call; the same holds for
    // dmSize below.
    device.cb = sizeof(device);
    for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &device, 0); ++i)
    {
        if (!(device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE))
            continue;
        DEVMODEA mode{};
        mode.dmSize = sizeof(mode);
        if (!EnumDisplaySettingsA(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode))
            return false;
        width = mode.dmPelsWidth;
        height = mode.dmPelsHeight;
        refreshRate = mode.dmDisplayFrequency;
        bitsPerPixel = mode.dmBitsPerPel;
        return true;
    }
    return false;
}

const DXGI_MODE_DESC& mgEngineDx::GetVideoMode(u32 index) const
{
    // An index out of range falls back to the first mode, so index 7 in a list of 5 gives mode 0.
    // The reference points into the engine's list and holds until the modes are enumerated again
    // or the device is released.
    if (index < m_uModeCount)
        return m_pModes[index];
    if (m_uModeCount == 0)
    {
        // There is no first record to fall back on.
        OX_ERROR(s_Module, "mgEngineDx::GetVideoMode: no video mode available (index %d)", (s32)index);
        return ZeroMode();
    }
    OX_ERROR(s_Module,
             "Bad video mode index %d (there are only %d available modes). Selecting lowest video mode available...",
             (s32)index, (s32)m_uModeCount);
    return m_pModes[0];
}

bool mgEngineDx::HasVideoMode(u32 width, u32 height) const
{
    for (u32 i = 0; i < m_uModeCount; ++i)
        if (m_pModes[i].Width == width && m_pModes[i].Height == height)
            return true;
    return false;
}

bool mgEngineDx::SelectVideoModeBySize()
{
    // The first match wins: a list can hold the same size several times with different refresh
    // rates. Without a match the current mode stays as it was.
    for (u32 i = 0; i < m_uModeCount; ++i)
        if ((s32)m_pModes[i].Width == m_Settings.m_iFullScreenWidth &&
            (s32)m_pModes[i].Height == m_Settings.m_iFullScreenHeight)
        {
            m_uCurrentMode = i;
            return true;
        }
    return false;
}

bool mgEngineDx::SelectClosestVideoMode()
{
    const s32 w = m_Settings.m_iFullScreenWidth;
    const s32 h = m_Settings.m_iFullScreenHeight;
    // Comparing the ratios for equality works for sizes of the same shape, because the division is
    // correctly rounded: 1920 / 1080 and 1280 / 720 give the same value.
    const f32 ratio = (f32)w / (f32)h;
    // Signed scores: a mode far from the request scores below zero and never wins.
    s64 best = 0;
    bool found = false;
    for (u32 i = 0; i < m_uModeCount; ++i)
    {
        const DXGI_MODE_DESC& m = m_pModes[i];
        const s64 dw = (s64)m.Width - w;
        const s64 dh = (s64)m.Height - h;
        // An equal aspect ratio outweighs closeness in size. For a request of 1600 by 900, 1920 by
        // 1080 scores 120000 - 320 - 180 = 119500, while 1600 by 1200 scores 20000 - 300 = 19700.
        const s64 score =
            ((f32)m.Width / (f32)m.Height == ratio ? 100000 : 0) + 20000 - (dw < 0 ? -dw : dw) - (dh < 0 ? -dh : dh);
        // The strict comparison keeps the earlier of two equal modes.
        if (score > best)
        {
            best = score;
            m_uCurrentMode = i;
            found = true;
        }
    }
    if (!found)
        return false;
    // The request is replaced by the size found, for the window too. ToggleFullScreen saves and
    // restores the window rectangle around this call for that reason.
    const DXGI_MODE_DESC& chosen = m_pModes[m_uCurrentMode];
    m_Settings.m_iFullScreenWidth = (s32)chosen.Width;
    m_Settings.m_iFullScreenHeight = (s32)chosen.Height;
    m_Settings.m_uWindowWidth = chosen.Width;
    m_Settings.m_uWindowHeight = chosen.Height;
    return true;
}

bool mgEngineDx::ToggleFullScreen()
{
    // The setting is flipped first and the rest follows it. False is returned only when no mode
    // suits and the flip is undone; failures of the swap chain are reported but still return true,
    // with the setting left flipped.
    m_Settings.m_bWindowed = m_Settings.m_bWindowed ? 0 : 1;
    // Without a window the steps on the window are skipped; the swap chain's are taken
    // (and report their failures) all the same.
    const bool window = m_hWnd && IsWindow(m_hWnd);
    if (!m_Settings.m_bWindowed)
    {
        // The window's client area is kept for the way back, as the window was made from it;
        // a minimised window (no client area) keeps the size it had.
        RECT client{};
        POINT origin{0, 0};
        if (window && GetClientRect(m_hWnd, &client) && client.right > client.left && client.bottom > client.top &&
            ClientToScreen(m_hWnd, &origin))
            SetWindowRect(origin.x, origin.y, (u32)(client.right - client.left), (u32)(client.bottom - client.top));
        s32 keptX = 0, keptY = 0;
        u32 keptWidth = 0, keptHeight = 0;
        GetWindowRect(keptX, keptY, keptWidth, keptHeight);
        // The exact size is tried first, and the closest mode is sought only if that fails.
        const bool selected = SelectVideoModeBySize() || SelectClosestVideoMode();
        // The closest mode also names a window size: the window keeps its own for the way back.
        SetWindowRect(keptX, keptY, keptWidth, keptHeight);
        if (!selected)
        {
            // Nothing to show full screen: stay windowed rather than claim a mode we are not in.
            OX_ERROR(s_Module, "mgEngineDx::ToggleFullScreen: no video mode for %dx%d, staying windowed",
                     m_Settings.m_iFullScreenWidth, m_Settings.m_iFullScreenHeight);
            m_Settings.m_bWindowed = 1;
            return false;
        }
    }
    if (m_Settings.m_bWindowed)
    {
        if (window)
        {
            // The kept size is the client area's: the frame and caption come around it.
            const DWORD style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
            RECT outer{m_Settings.m_iWindowX, m_Settings.m_iWindowY,
                       m_Settings.m_iWindowX + (LONG)m_Settings.m_uWindowWidth,
                       m_Settings.m_iWindowY + (LONG)m_Settings.m_uWindowHeight};
            AdjustWindowRect(&outer, style, FALSE);
            SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)style);
            SetWindowPos(m_hWnd, HWND_NOTOPMOST, outer.left, outer.top, (int)(outer.right - outer.left),
                         (int)(outer.bottom - outer.top), SWP_SHOWWINDOW);
        }
    }
    else
    {
        if (window)
        {
            SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
            SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, m_Settings.m_iFullScreenWidth, m_Settings.m_iFullScreenHeight,
                         0);
        }
        if (m_pSwapChain)
        {
            // The target is resized before the switch, so that the swap chain goes full screen in
            // the chosen mode.
            const HRESULT hr = m_pSwapChain->ResizeTarget(&GetCurrentVideoMode());
            if (FAILED(hr))
            {
                MG_CHECK_HR(hr, "\"Swap chain : Error resizing target\"");
                return true;
            }
        }
    }
    if (!m_pSwapChain)
        return true;
    // An output may be named only when entering full screen; DXGI requires null on the way back.
    const HRESULT hr = m_pSwapChain->SetFullscreenState(m_Settings.m_bWindowed ? FALSE : TRUE,
                                                        m_Settings.m_bWindowed ? nullptr : m_pDXGIOutput);
    if (FAILED(hr))
    {
        MG_CHECK_HR(hr, "\"Swap chain : Error changing Fullscreen state\"");
        return true;
    }
    m_pSwapChain->GetDesc(m_pSwapChainDesc);
    if (m_Settings.m_bWindowed)
        ClipCursor(nullptr);
    else
    {
        // Keeps the cursor on the full-screen area; returning to a window lifts this.
        const RECT clip{0, 0, (LONG)m_Settings.m_iFullScreenWidth, (LONG)m_Settings.m_iFullScreenHeight};
        ClipCursor(&clip);
    }
    if (window)
        m_bActive = 1;
    return true;
}

bool mgEngineDx::SetVideoMode(u32 index)
{
    // Three cases change nothing: windowed mode, the mode already in use and an index past the
    // list. They return true as well, so the result does not tell whether the mode changed.
    if (m_Settings.m_bWindowed || index == m_uCurrentMode || index >= m_uModeCount)
        return true;
    m_uCurrentMode = index;
    // Stored before OnWindowResize is called, which takes the full-screen buffer size from these
    // settings.
    m_Settings.m_iFullScreenWidth = (s32)m_pModes[index].Width;
    m_Settings.m_iFullScreenHeight = (s32)m_pModes[index].Height;
    if (m_pSwapChain)
    {
        const HRESULT hr = m_pSwapChain->ResizeTarget(&m_pModes[index]);
        if (FAILED(hr))
        {
            MG_CHECK_HR(hr, "\"Swap chain : Error resizing target\"");
            return true;
        }
    }
    OnWindowResize();
    if (m_pSwapChain)
        m_pSwapChain->GetDesc(m_pSwapChainDesc);
    const RECT clip{0, 0, (LONG)m_Settings.m_iFullScreenWidth, (LONG)m_Settings.m_iFullScreenHeight};
    ClipCursor(&clip);
    // Fired last, so listeners get the new buffer size after the lost, reset and resize signals
    // have run.
    m_pSignals->Fire(m_pSignals->m_VideoModeChangeLock, m_pSignals->m_VideoModeChange, m_uBackBufferWidth,
                     m_uBackBufferHeight);
    return true;
}

void mgEngineDx::OnWindowResize()
{
    Signals& s = *m_pSignals;
    if (s.m_iFiring > 0)
    {
        // The buffers are being rebuilt around this very signal.
        OX_ERROR(s_Module, "mgEngineDx::OnWindowResize: refused from inside a device signal");
        return;
    }
    // Keeps two threads from rebuilding the buffers at the same time.
    oxCriticalSectionScope resize(s.m_ResizeLock);
    // Listeners hear of the loss while the old buffers still exist, so they can let go of them
    // before the resize.
    s.Fire(s.m_LostDeviceLock, s.m_LostDevice);
    ReleaseBackBuffers();
    if (m_pSwapChain)
    {
        // With no mode list the format is UNKNOWN, which tells ResizeBuffers to keep the present
        // one.
        const DXGI_FORMAT format = m_uModeCount ? GetCurrentVideoMode().Format : DXGI_FORMAT_UNKNOWN;
        if (m_Settings.m_bWindowed)
        {
            const HRESULT hr =
                m_pSwapChain->ResizeBuffers(1, m_Settings.m_uWindowWidth, m_Settings.m_uWindowHeight, format, 0);
            MG_CHECK_HR(hr, "\"OnWindowResize : Swap chain error resizing buffers (Windowed)\"");
            m_uBackBufferWidth = m_Settings.m_uWindowWidth;
            m_uBackBufferHeight = m_Settings.m_uWindowHeight;
        }
        else
        {
            const HRESULT hr = m_pSwapChain->ResizeBuffers(1, (UINT)m_Settings.m_iFullScreenWidth,
                                                           (UINT)m_Settings.m_iFullScreenHeight, format,
                                                           DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH);
            MG_CHECK_HR(hr, "\"OnWindowResize : Swap chain error resizing buffers (Fullscreen)\"");
            m_uBackBufferWidth = (u32)m_Settings.m_iFullScreenWidth;
            m_uBackBufferHeight = (u32)m_Settings.m_iFullScreenHeight;
        }
        CreateBackBuffers();
    }
    // By now the new targets are bound and the sizes updated, so listeners can rebuild from them;
    // the resize signal follows once the reset listeners are done.
    s.Fire(s.m_ResetDeviceLock, s.m_ResetDevice);
    s.Fire(s.m_WindowResizeLock, s.m_WindowResize);
}

mgScreenRect mgEngineDx::GetScreenRect() const
{
    mgScreenRect rect;
    rect.m_fRight = (f32)m_uBackBufferWidth;
    rect.m_fBottom = (f32)m_uBackBufferHeight;
    return rect;
}

// ---- Activity ----

void mgEngineDx::SetActive(bool active)
{
    // The callbacks run on a change of state, not on repeated calls with the same value. The flag
    // is set before the callback, which therefore sees the new state.
    if (!m_bActive && active)
    {
        m_bActive = 1;
        if (m_pOnActivate)
            m_pOnActivate();
    }
    else if (m_bActive && !active)
    {
        m_bActive = 0;
        if (m_pOnDeactivate)
            m_pOnDeactivate();
    }
}

void mgEngineDx::SetActivationCallbacks(ActivationCallback onActivate, ActivationCallback onDeactivate)
{
    m_pOnActivate = onActivate;
    m_pOnDeactivate = onDeactivate;
}

// ---- Frame ----

void mgEngineDx::FlushPipeline()
{
    DeviceContext* context = m_pDeviceContext;
    if (!context)
        return;
    OX_ASSERT(context->InScene() == false, "CORE",
              "Pipeline should not be flushed between BeginScene() / EndScene() calls.");
    context->Flush();
}

void mgEngineDx::BeginScene(bool flush)
{
    // The flush has to precede the context's BeginScene, because FlushPipeline asserts that no
    // scene is open.
    if (flush)
        FlushPipeline();
    if (m_pDeviceContext)
        m_pDeviceContext->BeginScene();
    // Frames are counted at their beginning; UpdateFrameStats turns the count into a rate and
    // clears it.
    ++m_uFrameCounter;
    m_bInScene = 1;
    if (m_bShowStats && m_pStats && m_pFont)
        m_pStats->BeginFrame();
}

void mgEngineDx::EndScene()
{
    OX_ASSERT(m_pFont, "CORE", "mgEngineDx::EndScene(): m_pFont is a null pointer");
    // The figures are refreshed before they are drawn, and drawing comes before the scene is
    // closed.
    UpdateFrameStats();
    if (m_bShowStats && m_pStats && m_pFont)
        m_pStats->Draw();
    m_bInScene = 0;
    if (m_pDeviceContext)
        m_pDeviceContext->EndScene();
    // Once a second: the controllers' upkeep.
    const u64 now = GetTimeMs();
    // The first scene only starts the period. Upkeep then runs at the end of the first scene more
    // than 1000 ms later: started at 5000, it is skipped at 6000 and runs at 6001.
    if (!m_bUpkeepStarted)
    {
        m_bUpkeepStarted = true;
        m_uLastUpkeep = now;
    }
    else if (now - m_uLastUpkeep > 1000)
    {
        if (m_pCameraCtrl)
            m_pCameraCtrl->Update();
        if (m_pFontCtrl)
            m_pFontCtrl->UpdateTextCache();
        m_uLastUpkeep = now;
    }
}

void mgEngineDx::UpdateFrameStats()
{
    const u64 now = GetTimeMs();
    // A clock that steps back counts as no time passed; the unsigned subtraction would otherwise
    // give a huge interval.
    const u64 elapsed = now >= m_uLastStatsTime ? now - m_uLastStatsTime : 0;
    // This is the time since the last figures, not the length of one frame, and it grows until the
    // interval closes.
    m_fElapsed = (f32)elapsed;
    if (elapsed <= 1000)
        return;
    // With 120 frames in 2000 ms this gives 120 * 1000 / 2000 = 60 frames a second, and the line
    // below about 16.7 ms per frame.
    m_fFps = (f32)m_uFrameCounter * 1000.f / m_fElapsed;
    // No frame began since the last figures: no time per frame to give.
    m_fMsPerFrame = m_uFrameCounter ? m_fElapsed / (f32)m_uFrameCounter : 0.f;
    m_uFrameCounter = 0;
    m_uLastStatsTime = now;
    // One entry is added for each closed interval of over a second, until SetFpsHistory clears the
    // list.
    if (m_bFpsHistory)
        m_vFpsHistory.push_back(m_fFps);
}

void mgEngineDx::Present()
{
    ResolveBackBuffer();
    if (!m_pSwapChain || !m_pDeviceContext)
        return;
    // Present uses the immediate context internally but goes through the swap chain, outside the
    // wrapper's own locking, so the lock is taken by hand.
    m_pDeviceContext->Lock();
    m_pSwapChain->Present(m_Settings.m_bVSync ? 1 : 0, 0);
    m_pDeviceContext->Unlock();
}

void mgEngineDx::ResolveBackBuffer()
{
    // The colour target is a holder that stays allocated, so it is the pointer inside that may be
    // empty, as it is between release and rebuild of the buffers.
    if (!m_pDeviceContext || !*m_pColorTarget || !m_pBackBuffer)
        return;
    WrapperDx11::Texture& colour = **m_pColorTarget;
    m_pDeviceContext->ResolveSubresource(m_pBackBuffer, colour.GetResource(), colour.GetFormat());
}

void mgEngineDx::SetClock(ClockMs clock)
{
    // Readings of two clocks do not compare, so the frame count, the statistics interval and the
    // upkeep period start anew. The clock is stored first because GetTimeMs reads it.
    m_Clock = std::move(clock);
    m_uFrameCounter = 0;
    m_uLastStatsTime = GetTimeMs();
    m_bUpkeepStarted = false;
}

u64 mgEngineDx::GetTimeMs() const
{
    if (m_Clock)
        return m_Clock();
    // Negative engine time becomes 0, as the result is unsigned.
    const s64 t = oxGlobals::GetTime();
    return t > 0 ? (u64)t : 0;
}

void mgEngineDx::SetFpsHistory(bool on, u32 capacity)
{
    m_bFpsHistory = on;
    m_vFpsHistory.clear();
    (void)capacity; // a deque grows without reserving
}

f32 mgEngineDx::GetAverageFps() const
{
    // The mean of the recorded interval rates, each with the same weight; an empty history gives 0
    // and not a division by zero.
    if (m_vFpsHistory.empty())
        return 0.f;
    f32 sum = 0.f;
    for (f32 v : m_vFpsHistory)
        sum += v;
    return sum / (f32)m_vFpsHistory.size();
}

// ---- Transforms ----

void mgEngineDx::SetWorldMatrix(const mmMatrix44& m)
{
    m_World = m;
    // Only flags are raised here; the products are computed when a getter asks, so several changes
    // in a row cost one multiplication.
    m_bWorldChanged = true;
    m_bObjectViewDirDirty = true;
}

void mgEngineDx::SetViewMatrix(const mmMatrix44& m)
{
    m_View = m;
    m_InvView.Invert(m);
    // The camera's position is the origin of view space carried back to the world, and m_ViewDir
    // is view space's +z axis carried back the same way. Both depend on the inverse computed just
    // before.
    mmMatrix44::TransformPoint(m_CameraPos, m_InvView, P3f(0.f, 0.f, 0.f));
    mmMatrix44::TransformNormal(m_ViewDir, m_InvView, P3f(0.f, 0.f, 1.f));
    m_bObjectViewDirDirty = true;
    m_bViewProjChanged = true;
}

void mgEngineDx::SetProjMatrix(const mmMatrix44& m)
{
    m_Proj = m;
    m_bViewProjChanged = true;
}

const mmMatrix44& mgEngineDx::GetViewProjMatrix()
{
    if (m_bViewProjChanged)
    {
        m_ViewProj = m_Proj;
        m_ViewProj *= m_View;
        // The world-view-projection product contains this one, so it is marked stale too.
        m_bWorldChanged = true;
        m_bViewProjChanged = false;
    }
    return m_ViewProj;
}

const mmMatrix44& mgEngineDx::GetWorldViewProjMatrix()
{
    // Has to come before the test, because a rebuilt view-projection raises m_bWorldChanged.
    GetViewProjMatrix();
    if (m_bWorldChanged)
    {
        m_WorldViewProj = m_ViewProj;
        m_WorldViewProj *= m_World;
        m_bWorldChanged = false;
    }
    return m_WorldViewProj;
}

const P3f& mgEngineDx::GetObjectSpaceViewDir()
{
    if (m_bObjectViewDirDirty)
    {
        mmMatrix44 rotation = m_World;
        // A direction is not moved by translation, so only rotation and scale are inverted.
        rotation.SetTranslation(P3f(0.f, 0.f, 0.f));
        mmMatrix44 inverse(true);
        // A world matrix without an inverse, such as one scaled to zero, falls back to the
        // identity, and the result is then the world-space view direction.
        if (!inverse.Invert(rotation))
            inverse.SetIdentity();
        mmMatrix44::TransformNormal(m_ObjectViewDir, inverse, m_ViewDir);
        m_bObjectViewDirDirty = false;
    }
    return m_ObjectViewDir;
}

void mgEngineDx::PushMatrices()
{
    // The world matrix is not saved. Each push needs its PopMatrices, which takes one entry from
    // both stacks.
    m_ViewMatrixStack.push_back(m_View);
    m_ProjMatrixStack.push_back(m_Proj);
}

void mgEngineDx::PopMatrices()
{
    // An unmatched pop is reported and changes nothing.
    if (m_ProjMatrixStack.empty() || m_ViewMatrixStack.empty())
    {
        OX_ASSERT(!m_ProjMatrixStack.empty(), "CORE", "%s", "");
        OX_ASSERT(!m_ViewMatrixStack.empty(), "CORE", "%s", "");
        return;
    }
    // Goes through the setter because the inverse, the camera position and the view direction
    // follow from the view matrix. The projection has no such derived values and needs only its
    // flag.
    SetViewMatrix(m_ViewMatrixStack.back());
    m_Proj = m_ProjMatrixStack.back();
    m_bViewProjChanged = true;
    m_ViewMatrixStack.pop_back();
    m_ProjMatrixStack.pop_back();
}

// ---- Viewports ----

const mgViewport& mgEngineDx::GetViewport()
{
    // Read from the context on each call; without a context the last value read is returned. The
    // reference is to a member that the next call overwrites, so copy it to keep it.
    if (m_pDeviceContext)
        m_pDeviceContext->GetViewport(m_Viewport);
    return m_Viewport;
}

f32 mgEngineDx::GetAspectRatio()
{
    const mgViewport& v = GetViewport();
    // The viewport's height must not be zero.
    return v.m_fWidth / v.m_fHeight;
}

void mgEngineDx::SetMainViewport(const mgViewport& viewport)
{
    // Only stores the rectangle; the context's viewport is left as it is.
    if (m_pMainViewport)
        *m_pMainViewport = viewport;
}

// ---- Signals ----

boost::signals2::connection mgEngineDx::ConnectOnLostDevice(const Callback& callback)
{
    // This is the lock Fire holds, so connecting waits for a signal running on another thread. The
    // returned connection does not disconnect when it is destroyed: a listener that dies before
    // the engine has to disconnect itself.
    oxCriticalSectionScope guard(m_pSignals->m_LostDeviceLock);
    return m_pSignals->m_LostDevice.connect(callback);
}

boost::signals2::connection mgEngineDx::ConnectOnResetDevice(const Callback& callback)
{
    oxCriticalSectionScope guard(m_pSignals->m_ResetDeviceLock);
    return m_pSignals->m_ResetDevice.connect(callback);
}

boost::signals2::connection mgEngineDx::ConnectOnWindowResize(const Callback& callback)
{
    oxCriticalSectionScope guard(m_pSignals->m_WindowResizeLock);
    return m_pSignals->m_WindowResize.connect(callback);
}

boost::signals2::connection mgEngineDx::ConnectOnVideoModeChange(const VideoModeCallback& callback)
{
    oxCriticalSectionScope guard(m_pSignals->m_VideoModeChangeLock);
    return m_pSignals->m_VideoModeChange.connect(callback);
}

void mgEngineDx::OnLostDevice()
{
    // The engine's own parts are told before the listeners. OnWindowResize fires the same signal
    // directly and does not pass through here.
    if (m_pStats)
        m_pStats->OnLostDevice();
    if (m_pEngineBank)
        m_pEngineBank->OnLostDevice();
    m_pSignals->Fire(m_pSignals->m_LostDeviceLock, m_pSignals->m_LostDevice);
}

void mgEngineDx::OnResetDevice()
{
    if (m_pStats)
        m_pStats->OnResetDevice();
    if (m_pEngineBank)
        m_pEngineBank->OnResetDevice();
    m_pSignals->Fire(m_pSignals->m_ResetDeviceLock, m_pSignals->m_ResetDevice);
}

// ---- Statistics ----

void mgEngineDx::ShowFrameRate(bool on)
{
    SetStatsFlag(mgStats::E_FPS | mgStats::E_NBTRI | mgStats::E_PRIM, on);
    // Turning one display off clears its bits but leaves the overlay on, since other displays may
    // still be using it.
    if (on)
        m_bShowStats = true;
}

void mgEngineDx::ShowMemoryStats(bool on)
{
    SetStatsFlag(mgStats::E_MEMORY, on);
    if (on)
        m_bShowStats = true;
}

void mgEngineDx::ShowAllocatorStats(bool on)
{
    SetStatsFlag(mgStats::E_ALLOCATOR, on);
    if (on)
        m_bShowStats = true;
}

void mgEngineDx::ShowNodeAllocatorStats(bool on)
{
    SetStatsFlag(mgStats::E_NODEALLOCATOR, on);
    if (on)
        m_bShowStats = true;
}

void mgEngineDx::SetStatsFlag(u32 mask, bool on)
{
    if (m_pStats)
        m_pStats->SetFlag(mask, on);
}

u32 mgEngineDx::GetStatsMask() const { return m_pStats ? m_pStats->GetFlags() : 0; }

void mgEngineDx::SetStatsMask(u32 mask)
{
    if (m_pStats)
        m_pStats->SetFlags(mask);
}

void mgEngineDx::AddStatsLog(const char* text)
{
    if (m_pStats)
        m_pStats->AddLog(text);
}

// ---- Controllers ----

void mgEngineDx::SetFont(mgFontDx* _pFont)
{
    // A null font is refused and the present one stays. The engine only borrows the font:
    // ReleaseDevice forgets it, so it must be set again after that.
    if (!_pFont)
    {
        OX_ASSERT(_pFont, "CORE", "_pFont is a NULL pointer");
        return;
    }
    m_pFont = _pFont;
}

mgFontDx* mgEngineDx::GetFont() const
{
    OX_ASSERT(m_pFont, "CORE", "m_pFont is a NULL pointer, (m_pFont without 3D engine!)");
    return m_pFont;
}

mgFontCtrl* mgEngineDx::GetFontCtrl() const
{
    OX_ASSERT(m_pFontCtrl, "CORE", "m_pFontCtrl is a NULL pointer, (Font controller without 3D engine!)");
    return m_pFontCtrl;
}

mgShape2D* mgEngineDx::GetShape2D() const
{
    OX_ASSERT(m_pShape2D, "CORE", "m_pShape2D is a NULL pointer, (Shape2D without 3D engine!)");
    return m_pShape2D;
}

// Null without a report before Begin3D and after ReleaseDevice, unlike the getters that assert.
mshBank* mgEngineDx::GetMeshBank() const { return m_pEngineBank ? m_pEngineBank->GetMeshBank() : nullptr; }

motActorMotionBank* mgEngineDx::GetMotionBank() const
{
    return m_pEngineBank ? m_pEngineBank->GetMotionBank() : nullptr;
}

void mgEngineDx::OnEngineBankDeviceChanged()
{
    if (m_pEngineBank)
        m_pEngineBank->OnDeviceChanged();
}

mgShape3D* mgEngineDx::GetShape3D() const
{
    // Also null when the drawer's Init failed in Begin3D, which otherwise succeeds, so a running
    // engine does not guarantee a drawer.
    OX_ASSERT(m_pShape3D, "CORE", "m_pShape3D is a NULL pointer, (Shape3D without 3D engine!)");
    return m_pShape3D;
}

mgTextureCtrl* mgEngineDx::GetTextureCtrl() const
{
    OX_ASSERT(m_pTextureCtrl, "CORE", "m_pTextureCtrl is a NULL pointer, (Texture without 3D engine!)");
    return m_pTextureCtrl;
}

mgCameraCtrl* mgEngineDx::GetCameraCtrl() const
{
    OX_ASSERT(m_pCameraCtrl, "CORE", "m_pCameraCtrl is a NULL pointer, (Camera without 3D engine!)");
    return m_pCameraCtrl;
}

void mgEngineDx::SetShaderCacheFolder(const char* folder)
{
    // Null clears the folder. An existing factory learns of the change at once, a later one when
    // CreateControllers makes it.
    ShaderCacheFolder() = folder ? folder : "";
    if (m_pEffectFactory)
        m_pEffectFactory->SetCacheFolder(oxString(ShaderCacheFolder().c_str()));
}

const char* mgEngineDx::GetShaderCacheFolder() const { return ShaderCacheFolder().c_str(); }

void mgEngineDx::SetDisplaySwitch(u32 bits, bool on)
{
    // Touches just the given bits: with switches 0101 and bits 0011, on gives 0111 and off gives
    // 0100.
    m_uDisplaySwitches = on ? (m_uDisplaySwitches | bits) : (m_uDisplaySwitches & ~bits);
}

// ---- Window name ----

const char* mgEngineDx::GetWindowName() { return WindowName().c_str(); }

// The engine's constructor resets the name to Engine, so a name of one's own is set after it.
// Pointers from GetWindowName do not outlive this call.
void mgEngineDx::SetWindowName(const char* name) { WindowName() = name ? name : ""; }
