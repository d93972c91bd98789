/*
 * Runs the interface movies: it sets up the kit, loads and names movies, advances and draws them,
 * and feeds them input. Init builds the allocator, renderer and loader, Ignite gives the renderer
 * its device, Stop releases movies and definitions, and Exit the rest. CreateMovie enters a movie
 * in several tables under its upper-case name, and drawing and event dispatch follow m_vDrawOrder
 * in opposite directions. Hidden movies are left out of both and of the regular Advance. Left
 * clicks can also be posted as text commands and come back through ExecuteRecordedClick during a
 * replay.
 */
#include "ciScaleformManager.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "cglLinks.h"
#include "cglTimeDesc.h"
#include "ccmGameCommandLink.h"
#include "ciEngineLink.h"
#include "ciKitStates.h"
#include "ciMouseClickText.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfGFx.h"

namespace
{
// The settings ciScaleformManager reads.
constexpr cbSettingDecl kScaleformSettings[] = {
    cbSettingDecl::S32("Interface/Activate", "1").Added(),
    cbSettingDecl::Bool("Interface/ScaleformNoScale", "0"),
};
} // namespace

cbSettingTable ciScaleformManager::s_GetSettings() { return cbMakeSettingTable(kScaleformSettings); }

namespace
{
const char* const kScaleformManagerModule = "SCALEFORMMANAGER";

// Does nothing with the movies' user events.
class ciUserEventHandler : public GFxUserEventHandler
{
public:
    void HandleEvent(GFxMovieView*, int) override {}
};

// A cached definition as the assertions name it.
struct DefRef
{
    GFxMovieDef* m_pDef = nullptr;
    GFxMovieDef* GetPtr() const { return m_pDef; }
};

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}
} // namespace

void ciScaleformManager::s_ShowMessageBox(const char* text)
{
    // With no message box function registered, the text goes to the log as an error. It is passed
    // through "%s" so that percent signs in it are not taken as formats.
    if (const cglLinks::MessageBoxFn show = cglLinks::s_Get().m_pfnMessageBox)
        show(text);
    else
        OX_ERROR(kScaleformManagerModule, "%s", text);
}

ciScaleformManager::ciScaleformManager() = default;

ciScaleformManager::~ciScaleformManager()
{
    // A manager that was never exited still frees what it made.
    if (m_pLoader || m_pRenderer || m_pAllocator)
    {
        // Stop comes first, so that movies and definitions are released while the loader and
        // renderer they came from still exist.
        Stop();
        Exit();
    }
}

bool ciScaleformManager::Init()
{
    const bool result = cmBaseManager::Init();

    // The allocator goes in before the renderer and loader are made, so that their memory can come
    // from it; Exit removes it last for the same reason.
    m_pAllocator = OX_NEW(ciAllocator::E_ALLOCATOR) ciAllocator();
    GFxSetSysAlloc(m_pAllocator);
    m_sLabel = oxFixedString("Scaleform");

    m_pRenderer = GFxRendererD3D11::CreateRenderer();
    m_pRenderer->SetDrawSink(m_pDrawSink);

    if (ciEngineLink* engine = ciEngineLink::s_GetInstance())
    {
        engine->ConnectOnLostDevice([this]() {
            if (m_pRenderer)
                m_pRenderer->ReleaseResources();
        });
        engine->ConnectOnWindowResize([this]() { UpdateVideoMode(); });
    }

    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    s32 activate = 1;
    if (settings)
        settings->Read(cbDeclared(kScaleformSettings, "Interface/Activate"), activate);
    // With the setting at 0 there is a renderer but no loader, so CreateMovie returns null.
    // Without global settings the value stays 1.
    if (activate == 0)
        return result;

    m_pLoader = new GFxLoader(true, true, nullptr);
    GFxFileOpener* opener = new ciFileOpener();
    m_pLoader->SetState(GFxState_FileOpener, opener);
    // The loader holds its own reference, so the one from new is given up at once. The states kept
    // in members hold theirs until Exit.
    opener->Release();
    m_pCommandHandler = new ciCommandHandler(this);
    m_pLoader->SetState(GFxState_FSCommandHandler, m_pCommandHandler);
    m_pRenderConfig = new GFxRenderConfig(m_pRenderer, GFxRenderConfig::RF_EdgeAA);
    m_pLoader->SetState(GFxState_RenderConfig, m_pRenderConfig);
    m_pParseControl = new GFxParseControl();
    m_pLoader->SetState(GFxState_ParseControl, m_pParseControl);
    m_pTranslator = new ciTranslator();
    m_pLoader->SetState(GFxState_Translator, m_pTranslator);
    return result;
}

bool ciScaleformManager::Exit()
{
    if (m_pRenderer)
    {
        m_pRenderer->ReleaseResources();
        m_pRenderer->Release();
        m_pRenderer = nullptr;
    }
    if (m_pRenderConfig)
    {
        m_pRenderConfig->Release();
        m_pRenderConfig = nullptr;
    }
    if (m_pParseControl)
    {
        m_pParseControl->Release();
        m_pParseControl = nullptr;
    }
    if (m_pTranslator)
    {
        m_pTranslator->Release();
        m_pTranslator = nullptr;
    }
    if (m_pCommandHandler)
    {
        m_pCommandHandler->Release();
        m_pCommandHandler = nullptr;
    }
    // The loader goes before the allocator, which may still have to free the loader's memory.
    delete m_pLoader;
    m_pLoader = nullptr;
    if (m_pAllocator)
    {
        if (GFxGetSysAlloc() == m_pAllocator)
            GFxSetSysAlloc(nullptr);
        OX_DELETE(m_pAllocator);
        m_pAllocator = nullptr;
    }
    return cmBaseManager::Exit();
}

bool ciScaleformManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Init makes the renderer without a device or screen size; both are applied here.
    UpdateVideoMode();
    return result;
}

bool ciScaleformManager::Stop()
{
    const bool result = cmBaseManager::Stop();
    // Movies are released before the definitions they were created from. The draw order and name
    // tables are emptied along with them, because they refer to the same movies.
    for (auto& entry : m_mMovies)
        entry.second->Release();
    m_mMovies.clear();
    m_vDrawOrder.clear();
    m_mMovieNames.clear();
    m_mMovieCounters.clear();
    for (auto& entry : m_mMovieDefs)
        if (entry.second)
            entry.second->Release();
    m_mMovieDefs.clear();
    return result;
}

GFxMovieView* ciScaleformManager::CreateMovie(const oxString& path)
{
    ciEngineLink* g_pEngine = ciEngineLink::s_GetInstance();
    OX_ASSERT(g_pEngine, kScaleformManagerModule, "CreateMovie: g_pEngine NULL");
    if (!g_pEngine || !m_pLoader)
        return nullptr;

    const std::string key = path.c_str();
    // The path as written is the key, so a second movie from the same path reuses the definition.
    // A failed load is stored as null too, and later calls return null without trying again until
    // Stop clears the table.
    auto found = m_mMovieDefs.find(key);
    DefRef pMovieDef;
    if (found == m_mMovieDefs.end())
    {
        pMovieDef.m_pDef = m_pLoader->CreateMovie(path.c_str(), GFxLoader::LoadAll);
        m_mMovieDefs[key] = pMovieDef.m_pDef;
    }
    else
        pMovieDef.m_pDef = found->second;
    OX_ASSERT(pMovieDef.GetPtr(), kScaleformManagerModule, "CreateMovie: Movie %s creation failed", path.c_str());
    if (!pMovieDef.GetPtr())
        return nullptr;

    GFxMovieView* pMovie = pMovieDef.GetPtr()->CreateInstance(true);
    OX_ASSERT(pMovie, kScaleformManagerModule, "CreateMovie: Movie %s creation failed", path.c_str());
    if (!pMovie)
        return nullptr;

    pMovie->SetState(GFxState_FSCommandHandler, m_pCommandHandler);
    GFxUserEventHandler* events = new ciUserEventHandler();
    pMovie->SetState(GFxState_UserEventHandler, events);
    events->Release();
    GFxActionControl* control = new GFxActionControl(8);
    control->SetActionFlags(control->GetActionFlags() | 2);
    pMovie->SetState(GFxState_ActionControl, control);
    control->Release();

    f32 width = 0.0f, height = 0.0f;
    g_pEngine->GetScreenSize(width, height);
    UpdateMovieParam(pMovie, width, height);
    pMovie->Advance(0.0f, 0);
    // A new movie starts hidden, so Advance, Render and SendEvent pass it over until something
    // makes it visible.
    pMovie->SetVisible(false);

    // The upper-case file title identifies the movie, so files of the same title in different
    // folders share one entry. FindMovie does not change case and has to be given the upper-case
    // form.
    const std::string name = Upper(oxFileFunc::GetFileTitle(path).c_str());
    char logName[512];
    std::snprintf(logName, sizeof(logName), "Movie %s", name.c_str());
    GFxLog* log = new ciKitLog(logName);
    pMovie->SetState(GFxState_Log, log);
    log->Release();

    // A second movie of the same name replaces the first, which is released.
    auto previous = m_mMovies.find(name);
    if (previous != m_mMovies.end())
    {
        // The entry keyed by the old pointer goes before the release, since that address may be
        // used again for a later movie.
        m_mMovieNames.erase(previous->second);
        previous->second->Release();
    }
    m_mMovies[name] = pMovie;
    // Removing the name first keeps it in the list once; otherwise the replacement would be drawn
    // and sent events twice. At the end of the list it is drawn last, on top of the others.
    m_vDrawOrder.erase(std::remove(m_vDrawOrder.begin(), m_vDrawOrder.end(), name), m_vDrawOrder.end());
    m_vDrawOrder.push_back(name);
    m_mMovieCounters[name] = std::make_pair(0, 0);
    m_mMovieNames[pMovie] = name;
    return pMovie;
}

void ciScaleformManager::UpdateMovieParam(GFxMovieView* pMovie, f32 width, f32 height)
{
    OX_ASSERT(m_pRenderer, kScaleformManagerModule, "UpdateMovieParam: m_pRenderer not initialized");
    ciEngineLink* g_pEngine = ciEngineLink::s_GetInstance();
    OX_ASSERT(g_pEngine, kScaleformManagerModule, "UpdateMovieParam: g_pEngine NULL");
    OX_ASSERT(pMovie, kScaleformManagerModule, "UpdateMovieParam: pMovie NULL");
    if (!m_pRenderer || !g_pEngine || !pMovie)
        return;
    pMovie->SetBackgroundAlpha(0.0f);
    const s32 w = (s32)width;
    const s32 h = (s32)height;
    pMovie->SetViewport(w, h, 0, 0, w, h);
    bool noScale = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kScaleformSettings, "Interface/ScaleformNoScale"), noScale);
    // SM_ExactFit stretches the movie to the viewport without keeping its proportions, while
    // SM_NoScale keeps its authored size.
    pMovie->SetViewScaleMode(noScale ? GFxMovieView::SM_NoScale : GFxMovieView::SM_ExactFit);
    pMovie->SetViewAlignment(GFxMovieView::Align_Center);
}

void ciScaleformManager::UpdateVideoMode()
{
    ciEngineLink* g_pEngine = ciEngineLink::s_GetInstance();
    OX_ASSERT(m_pRenderer, kScaleformManagerModule, "UpdateVideoMode: m_pRenderer NULL");
    OX_ASSERT(g_pEngine, kScaleformManagerModule, "UpdateVideoMode: g_pEngine NULL");
    if (!m_pRenderer || !g_pEngine)
        return;
    OX_ASSERT(g_pEngine->GetDX11Device(), kScaleformManagerModule, "UpdateVideoMode: D3dDevice NULL");
    if (!g_pEngine->GetDX11Device())
        return;
    // The renderer gets its device before the movies are resized. m_pRenderConfig is null when
    // "Interface/Activate" is 0.
    m_pRenderer->SetDependentVideoMode(g_pEngine->GetDX11Device());
    if (m_pRenderConfig)
        m_pRenderConfig->SetRenderer(m_pRenderer);
    f32 width = 0.0f, height = 0.0f;
    g_pEngine->GetScreenSize(width, height);
    for (auto& entry : m_mMovies)
        UpdateMovieParam(entry.second, width, height);
}

void ciScaleformManager::SetViewportAll(s32 bufferWidth, s32 bufferHeight, s32 left, s32 top, s32 width, s32 height)
{
    ciEngineLink* g_pEngine = ciEngineLink::s_GetInstance();
    OX_ASSERT(m_pRenderer, kScaleformManagerModule, "UpdateVideoMode: m_pRenderer NULL");
    OX_ASSERT(g_pEngine, kScaleformManagerModule, "UpdateVideoMode: g_pEngine NULL");
    if (!m_pRenderer || !g_pEngine)
        return;
    OX_ASSERT(g_pEngine->GetDX11Device(), kScaleformManagerModule, "UpdateVideoMode: Dx11Device NULL");
    if (!g_pEngine->GetDX11Device())
        return;
    // These values last until the next UpdateVideoMode, which sets each movie back to the full
    // screen.
    for (auto& entry : m_mMovies)
        entry.second->SetViewport(bufferWidth, bufferHeight, left, top, width, height);
}

void ciScaleformManager::Advance(const cglTimeDesc& timeDesc)
{
    ciEngineLink* engine = ciEngineLink::s_GetInstance();
    if (!m_bActive || !engine || !engine->CanAdvanceInterface())
        return;
    for (auto& entry : m_mMovies)
    {
        GFxMovieView* movie = entry.second;
        if (!movie->GetVisible())
            continue;
        // The handlers sit inside the loop, so an exception in one movie is reported and the
        // others still advance.
        try
        {
            movie->Advance(timeDesc.m_fDeltaTime, 2);
        }
        catch (const std::exception& e)
        {
            const bool Assert = false;
            OX_ASSERT(Assert, kScaleformManagerModule, "Fatal error : Exception \"%s\" on %s->Advance(DeltaCPUTime). ",
                      e.what(), entry.first.c_str());
        }
        catch (...)
        {
            const bool Assert = false;
            OX_ASSERT(Assert, kScaleformManagerModule, "Fatal error : unknown Exception on %s->Advance(DeltaCPUTime). ",
                      entry.first.c_str());
        }
    }
}

void ciScaleformManager::Render()
{
    ciEngineLink* engine = ciEngineLink::s_GetInstance();
    if (!engine)
        return;
    engine->LockDeviceContext();
    // The context stays locked for all movies. Names run from oldest to newest, so later ones
    // cover earlier ones. A name missing from m_mMovies would make at throw, so the list and the
    // map have to change together.
    for (const std::string& name : m_vDrawOrder)
    {
        GFxMovieView* movie = m_mMovies.at(name);
        if (movie->GetVisible())
            movie->Display();
    }
    engine->UnlockDeviceContext();
    if (m_pRenderer)
    {
        GFxRendererD3D11::Stats stats;
        m_pRenderer->GetRenderStats(stats, true);
        engine->SetInterfaceStatistics(stats.m_uTriangles, stats.m_uPrimitives);
    }
}

void ciScaleformManager::SetDrawSink(GFxDrawSink* sink)
{
    // The sink is kept as well as passed on, so one set before Init reaches the renderer when Init
    // creates it.
    m_pDrawSink = sink;
    if (m_pRenderer)
        m_pRenderer->SetDrawSink(sink);
}

void ciScaleformManager::RenderIfVisible(const cglTimeDesc*)
{
    ciEngineLink* engine = ciEngineLink::s_GetInstance();
    if (!m_bVisible || !engine || !engine->CanRenderInterface())
        return;
    Render();
    // Render itself does not put the engine's states back, so a direct call to it leaves that to
    // the caller.
    engine->RestoreRenderStates();
}

void ciScaleformManager::OnFSCommand(GFxMovieView* movie, const char* command, const char* args)
{
    if (m_fnCommandSink)
        m_fnCommandSink(movie, command, args);
}

GFxMovieView* ciScaleformManager::FindMovie(const char* name) const
{
    auto found = m_mMovies.find(name ? name : "");
    return found == m_mMovies.end() ? nullptr : found->second;
}

std::string ciScaleformManager::GetMovieName(GFxMovieView* movie) const
{
    auto found = m_mMovieNames.find(movie);
    return found == m_mMovieNames.end() ? std::string() : found->second;
}

void ciScaleformManager::SendEvent(const void* event)
{
    const GFxEvent& e = *static_cast<const GFxEvent*>(event);
    // From the top movie down: a press goes no lower than the first movie a shape of which holds it.
    bool pressTaken = false;
    for (auto name = m_vDrawOrder.rbegin(); name != m_vDrawOrder.rend(); ++name)
    {
        GFxMovieView* movie = m_mMovies.at(*name);
        // Only presses are held back. Moves, releases, keys and the wheel still reach every
        // visible movie, so one that got a press can also see a release elsewhere.
        if (!movie->GetVisible() || (pressTaken && e.m_eType == GFxEvent::MouseDown))
            continue;
        movie->HandleEvent(e);
        // Advancing by zero time lets the movie process the event now, before the callers ask
        // HasFocus.
        movie->Advance(0.0f, 0);
        // The test follows the dispatch, so the movie that takes the press has received it. With A
        // above B and a shape of A under the cursor, A gets the press and B does not.
        if (e.m_eType == GFxEvent::MouseDown && movie->HitTest(e.m_fX, e.m_fY, GFxMovieView::HitTest_Shapes))
            pressTaken = true;
    }
}

bool ciScaleformManager::HasFocus() const
{
    for (const auto& entry : m_mMovies)
    {
        if (!entry.second->GetVisible())
            continue;
        std::string focus;
        // A failed query counts as no focus, and so does the text "null"; one visible movie with
        // another answer is enough.
        if (entry.second->GetVariable("Selection.getFocus", focus) && focus != "null")
            return true;
    }
    return false;
}

bool ciScaleformManager::OnMouseMove(s32 x, s32 y)
{
    if (!m_bActive)
        return false;
    GFxEvent e;
    e.m_eType = GFxEvent::MouseMove;
    e.m_fX = (float)x;
    e.m_fY = (float)y;
    SendEvent(&e);
    return HasFocus();
}

bool ciScaleformManager::OnMouseWheel(s32 delta, s32 x, s32 y)
{
    if (!m_bActive)
        return false;
    GFxEvent e;
    e.m_eType = GFxEvent::MouseWheel;
    e.m_fX = (float)x;
    e.m_fY = (float)y;
    e.m_iWheelDelta = delta;
    SendEvent(&e);
    return HasFocus();
}

bool ciScaleformManager::OnMouseButton(bool down, s32 button, s32 x, s32 y)
{
    if (!m_bActive)
        return false;
    ccmGameCommandLink* commands = ccmGameCommandLink::s_GetInstance();
    // Only the left button is recorded, and not during a replay, since ExecuteRecordedClick comes
    // through here and would record its own clicks again.
    if (commands && button == 0 && commands->IsFullRecord() && !commands->IsReplaying())
    {
        std::string a1, a2;
        ciMouseClickText::s_Format(down, x, y, a1, a2);
        commands->PostCommandByName(s_szClickCommandName, a1.c_str(), a2.c_str());
    }
    bool hit = false;
    // The hit is tested before the event is sent, because handling it may hide or change the movie
    // that was clicked.
    for (auto& entry : m_mMovies)
    {
        if (entry.second->GetVisible() && entry.second->HitTest((float)x, (float)y, GFxMovieView::HitTest_Shapes))
        {
            hit = true;
            break;
        }
    }
    GFxEvent e;
    e.m_eType = down ? GFxEvent::MouseDown : GFxEvent::MouseUp;
    e.m_fX = (float)x;
    e.m_fY = (float)y;
    e.m_iButton = button;
    SendEvent(&e);
    return hit || HasFocus();
}

bool ciScaleformManager::ExecuteRecordedClick(const ciMouseClickText& click)
{
    ccmGameCommandLink* commands = ccmGameCommandLink::s_GetInstance();
    // Outside a replay the click is ignored, because OnMouseButton has already handled the live
    // one. The result is true either way.
    if (commands && commands->IsReplaying())
        OnMouseButton(click.m_bPressed, 0, click.m_iX, click.m_iY);
    return true;
}

bool ciScaleformManager::OnKey(u32 kind, u32 virtualKey, u32 character, u32 wideCharacter, u32 modifiers)
{
    if (!m_bActive)
        return false;
    GFxEvent e;
    // Kind 2 is sent as a key press and any other value as a release.
    e.m_eType = kind == 2 ? GFxEvent::KeyDown : GFxEvent::KeyUp;
    e.m_uKeyCode = virtualKey;
    e.m_uAscii = character;
    e.m_uWideChar = wideCharacter;
    e.m_uModifiers = modifiers | 0x80;
    SendEvent(&e);
    return HasFocus();
}
