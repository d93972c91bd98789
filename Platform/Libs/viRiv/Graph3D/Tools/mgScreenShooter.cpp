// Screenshots: one picture or a numbered series, from the back buffer or from own targets.
#include "mgScreenShooter.h"

#include <string>

#include <boost/signals2/connection.hpp>

#include "DeviceContext.h"
#include "Surface.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "mgTextureUtils.h"
#include "mgViewport.h"
#include "oxDate.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"

using WrapperDx11::Surface;
using WrapperDx11::Texture;

namespace
{
const char* const s_Module = "GRAPH3D";
// Built names skip counters whose file exists; this many in a row is a full folder.
const u32 kMaxCounterSkips = 100000;
} // namespace

// One callback serves all shooters, so setting it on one instance replaces it for the others; null
// means no call.
mgScreenShooter::SavedCallback mgScreenShooter::s_pCallback = nullptr;

mgScreenShooter::mgScreenShooter(bool copyBackBuffer)
    : m_sDirectory(".")
    , m_sBaseName("shoot")
    , m_bCopyBackBufferMode(copyBackBuffer)
{}

// Stop must run here because the device signal handlers capture this and would otherwise be called
// on a destroyed object.
mgScreenShooter::~mgScreenShooter() { Stop(); }

bool mgScreenShooter::IsPlainFileName(const oxString& name)
{
    // ".." is refused anywhere in the name, so "a..b" fails as well as "../a"; the separators and
    // the colon keep out folders and drive prefixes.
    const std::string text = name.c_str();
    return !text.empty() && text != "." && text.find("..") == std::string::npos &&
           text.find_first_of("/\\:") == std::string::npos && oxIsConfinedPath(text);
}

bool mgScreenShooter::SetDirectory(const oxString& directory)
{
    // "." is accepted without the confined-path check; on refusal the previous folder stays in
    // use.
    const std::string text = directory.c_str();
    if (text != "." && !oxIsConfinedPath(text))
    {
        OX_ERROR(s_Module, "mgScreenShooter: folder \"%s\" refused (a relative folder below the pictures folder)",
                 directory.c_str());
        return false;
    }
    m_sDirectory = directory;
    return true;
}

bool mgScreenShooter::CheckBaseName(const oxString& baseName)
{
    if (IsPlainFileName(baseName))
        return true;
    OX_ERROR(s_Module, "mgScreenShooter: base name \"%s\" refused (a plain file name)", baseName.c_str());
    return false;
}

bool mgScreenShooter::SetBaseName(const oxString& baseName)
{
    if (!CheckBaseName(baseName))
        return false;
    m_sBaseName = baseName;
    return true;
}

// In screen-size mode CreateTargets overwrites these values with the viewport's.
void mgScreenShooter::SetSize(u32 width, u32 height)
{
    m_uWidth = width;
    m_uHeight = height;
}

// The function is shared but the user data is not: an instance that did not call this passes null
// to a callback set through another one.
void mgScreenShooter::SetCallback(SavedCallback callback, void* userData)
{
    s_pCallback = callback;
    m_pUserData = userData;
}

// Common exit of a refused request. It also cancels a shot that was still pending from an earlier
// request and drops that shot's targets.
bool mgScreenShooter::Refuse()
{
    m_bPending = false;
    Stop();
    return false;
}

// Reads m_bCopyBackBufferMode, so a request has to settle the mode before calling this. Copy mode
// needs neither targets nor device signals.
bool mgScreenShooter::PrepareTargets()
{
    if (m_bCopyBackBufferMode)
        return true;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The connected() tests keep a repeated request from adding a second handler, which would
    // release or create the targets twice per device event.
    if (engine && !m_LostDevice.connected())
        m_LostDevice = engine->ConnectOnLostDevice([this] { ReleaseTargets(); });
    if (engine && !m_ResetDevice.connected())
        m_ResetDevice = engine->ConnectOnResetDevice([this] {
            // When the targets cannot be made again after a reset, CreateTargets has already
            // cleared the pending flag and Stop leaves the signals, so the shot ends here.
            if (!CreateTargets())
                Stop();
        });
    ReleaseTargets();
    return CreateTargets();
}

bool mgScreenShooter::RequestShot(const oxString& filePath, u32 width, u32 height, s32 pathType)
{
    m_bExplicitName = true;
    // One zero is enough to select the back buffer: 800 x 0 is handled like 0 x 0.
    if (width != 0 && height != 0)
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        // Without an engine both limits are 0, so a request with explicit sizes is refused here
        // before the size and mode members change.
        const u32 maxWidth = engine ? engine->GetMaxTextureWidth() : 0;
        const u32 maxHeight = engine ? engine->GetMaxTextureHeight() : 0;
        if (width > maxWidth || height > maxHeight)
        {
            OX_ERROR(s_Module, "mgScreenShooter: a %ux%u picture is refused (the device's largest texture is %ux%u)",
                     width, height, maxWidth, maxHeight);
            return Refuse();
        }
        m_uWidth = width;
        m_uHeight = height;
        m_bScreenSize = false;
        m_bCopyBackBufferMode = false;
    }
    else
    {
        m_bScreenSize = true;
        m_bCopyBackBufferMode = true;
    }
    if (!PrepareTargets())
        return Refuse();
    // The path and the pending flag are set last, so a request whose targets failed leaves nothing
    // for BeginShot or FinishFrame to act on.
    m_sFilePath = filePath;
    m_iPathType = pathType;
    m_bPending = true;
    return true;
}

// Does not choose between back buffer and own targets: the mode comes from the constructor or from
// the last RequestShot, and so does the choice of a fixed or viewport size.
bool mgScreenShooter::RequestSeries(const oxString& baseName, u32 firstCounter)
{
    if (!CheckBaseName(baseName))
        return Refuse();
    m_bExplicitName = false;
    if (!PrepareTargets())
        return Refuse();
    m_uCounter = firstCounter;
    m_bPending = true;
    m_sBaseName = baseName;
    return true;
}

// Call order for own targets is request, BeginShot, draw, FinishFrame, then EndShot; BeginShot and
// FinishFrame repeat for each picture of a series. The m_bRedirected test stops a second call from
// pushing twice, since FinishFrame pops just once.
void mgScreenShooter::BeginShot()
{
    if (!m_bPending || m_bCopyBackBufferMode || m_bRedirected || !m_pColorTarget)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!context)
        return;
    // The engine's targets and viewport are saved before being replaced; FinishFrame, or Stop for
    // an abandoned frame, restores them in reverse order.
    context->PushRenderTarget();
    context->PushViewport(nullptr);
    context->SetRenderTarget(m_pColorTarget->GetRenderTargetView(),
                             m_pDepthTarget ? m_pDepthTarget->GetDepthStencilView() : nullptr);
    // The viewport has to match the picture and not the window, otherwise a picture of another
    // size would be partly filled or cut off.
    context->SetViewport(mgViewport(0.f, 0.f, (f32)m_uWidth, (f32)m_uHeight, 0.f, 1.f));
    m_bRedirected = true;
}

// Uses a temporary shooter, so the settings of other instances are untouched. The class-wide
// callback is still called, with null user data.
bool mgScreenShooter::SaveBackBuffer(const oxString& filePath, s32 pathType)
{
    mgScreenShooter shooter(true);
    shooter.SetKeepAlpha(true);
    const bool saved = shooter.RequestShot(filePath, 0, 0, pathType) && shooter.FinishFrame();
    shooter.EndShot();
    return saved;
}

bool mgScreenShooter::FinishFrame()
{
    // The pending flag stays set after a picture, which lets a series call this once per frame
    // until EndShot clears it.
    if (!m_bPending)
        return false;
    SurfacePtr picture;
    if (m_bCopyBackBufferMode)
    {
        // The frame is drawn into the engine's colour target and reaches the back buffer only
        // when presented: a shot's frame is not presented, so it is resolved here first, else
        // the picture would be the previous frame.
        if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
            engine->ResolveBackBuffer();
        picture = mgTextureUtils::CaptureBackBuffer();
    }
    else
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
        if (m_bRedirected && context)
        {
            // The pops come before the picture is read and copied, so drawing after this point
            // goes to the engine's own targets again.
            context->PopViewport();
            context->PopRenderTarget();
        }
        m_bRedirected = false;
        if (m_pColorTarget)
            picture = m_pColorTarget->ExtractMipLevel(0);
    }
    const bool ok = Save(picture);
    // Shows the picture on screen as well, because a redirected frame did not reach the engine's
    // colour target.
    if (!m_bCopyBackBufferMode && m_bCopyToBackBuffer && picture)
        CopyToBackBuffer(picture);
    // Advances after Save, so the file name and the callback still see the counter that this
    // picture used.
    ++m_uCounter;
    return ok;
}

// CopyResource needs source and destination of the same size and a compatible format, so the
// picture is first brought into a surface shaped like the destination. A 4096 x 4096 picture with
// a 1920 x 1080 colour target goes through a 1920 x 1080 surface.
void mgScreenShooter::CopyToBackBuffer(const SurfacePtr& picture)
{
    // The engine draws into its colour target, which Present resolves into the back buffer: a
    // single-sampled colour target takes the picture, else the back buffer itself.
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    // A context exists only when the engine does, so this test also covers the uses of engine
    // below.
    if (!context)
        return;
    const boost::shared_ptr<Texture>& colour = engine->GetColorTarget();
    ID3D11Resource* destination = nullptr;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    u32 width = 0, height = 0;
    if (colour && colour->GetResource() && colour->GetSampleCount() <= 1)
    {
        destination = colour->GetResource();
        format = colour->GetFormat();
        width = colour->GetWidth();
        height = colour->GetHeight();
    }
    else if (ID3D11Texture2D* back = engine->GetBackBuffer())
    {
        D3D11_TEXTURE2D_DESC desc;
        back->GetDesc(&desc);
        destination = back;
        format = desc.Format;
        width = desc.Width;
        height = desc.Height;
    }
    if (!destination || width == 0 || height == 0)
        return;
    SurfacePtr sized = Surface::s_Create(width, height, format);
    if (!sized || !sized->GetResource())
        return;
    mgTextureUtils::Copy(*sized, *picture, false);
    context->CopyResource(destination, sized->GetResource());
}

// In copy mode there are no targets to give back, so clearing the pending flag is enough.
void mgScreenShooter::EndShot()
{
    if (!m_bCopyBackBufferMode)
        Stop();
    m_bPending = false;
}

// Can be called repeatedly. It leaves the pending flag alone; callers that drop the shot clear it
// themselves.
void mgScreenShooter::Stop()
{
    // True when BeginShot ran without a FinishFrame. The pushed state must be popped before the
    // targets are released, or the stacks would stay unbalanced and the device would keep drawing
    // into them.
    if (m_bRedirected)
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        if (DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr)
        {
            context->PopViewport();
            context->PopRenderTarget();
        }
        m_bRedirected = false;
    }
    ReleaseTargets();
    m_LostDevice.disconnect();
    m_ResetDevice.disconnect();
}

bool mgScreenShooter::CreateTargets()
{
    OX_ASSERT_TEXT(!m_bCopyBackBufferMode, "GAMEGRAPHICS", "!m_bCopyBackBufferMode",
                   "create backbuffer and stencil for nothing...");
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The viewport is read again on each call, so after a device reset the targets follow a
    // changed window size. Its float sizes are truncated to whole pixels.
    if (m_bScreenSize && engine)
    {
        const mgViewport& viewport = engine->GetViewport();
        m_uWidth = (u32)viewport.m_fWidth;
        m_uHeight = (u32)viewport.m_fHeight;
    }
    if (!engine || m_uWidth == 0 || m_uHeight == 0)
    {
        OX_ERROR(s_Module, "mgScreenShooter: no %ux%u targets can be made; the shot is dropped", m_uWidth, m_uHeight);
        m_bPending = false;
        return false;
    }
    m_pDepthTarget = Texture::s_Create();
    m_pColorTarget = Texture::s_Create();
    if (!m_pDepthTarget ||
        !m_pDepthTarget->Create(m_uWidth, m_uHeight, DXGI_FORMAT_D24_UNORM_S8_UINT, 1,
                                WrapperDx11::TextureUsage_DEPTHSTENCIL) ||
        !m_pColorTarget ||
        !m_pColorTarget->Create(m_uWidth, m_uHeight, DXGI_FORMAT_R8G8B8A8_UNORM, 1,
                                WrapperDx11::TextureUsage_RENDERTARGET))
    {
        OX_ERROR(s_Module, "mgScreenShooter: the %ux%u targets could not be made; the shot is dropped", m_uWidth,
                 m_uHeight);
        // Depth may have succeeded while colour failed; both are dropped so that BeginShot's test
        // of the colour target is enough to tell whether targets exist.
        ReleaseTargets();
        m_bPending = false;
        return false;
    }
    return true;
}

void mgScreenShooter::ReleaseTargets()
{
    m_pColorTarget.reset();
    m_pDepthTarget.reset();
}

oxString mgScreenShooter::BuildFileName() const
{
    oxDate today;
    today.SetNowLocal();
    return BuildFileName(today);
}

// Folder ".", base "shoot", counter 12 and no date give "./shoot_00012.png". Five digits are a
// minimum, so 123456 is written in full. With date and counter both off the name is constant, and
// Save refuses the second picture.
oxString mgScreenShooter::BuildFileName(const oxDate& date) const
{
    oxString name;
    name.Format("%s/%s", m_sDirectory.c_str(), m_sBaseName.c_str());
    oxString part;
    if (m_bWithDate)
    {
        part.Format("_%02u_%02u_%02u", date.GetYear(), date.GetMonth(), date.GetDay());
        name += part;
    }
    if (m_bWithCounter)
    {
        part.Format("_%05u", m_uCounter);
        name += part;
    }
    name += ".png";
    return name;
}

bool mgScreenShooter::WritePicture(const oxString& path, s32 pathType, u32 type, const SurfacePtr& picture)
{
    if (!picture || !picture->GetResource())
    {
        OX_ERROR(s_Module, "mgScreenShooter: no picture to write to %s", path.c_str());
        return false;
    }
    SurfacePtr image = picture;
    // Keeping alpha takes both the flag and a type listed here; bmp and jpg lose it whatever the
    // flag says.
    const bool alphaKept =
        m_bKeepAlpha && (type == mgImageFile_TGA || type == mgImageFile_PNG || type == mgImageFile_DDS);
    if (!alphaKept)
    {
        // Alpha is removed by passing through a format without an alpha channel; png and tga are
        // then brought back to RGBA order for writing.
        image = mgTextureUtils::ConvertFormat(image, DXGI_FORMAT_B8G8R8X8_UNORM);
        if (type == mgImageFile_PNG || type == mgImageFile_TGA)
            image = mgTextureUtils::ConvertFormat(image, DXGI_FORMAT_R8G8B8A8_UNORM);
    }
    bool ok;
    // A quality outside 1 to 100, such as the initial 0, falls through to the general writer.
    if (type == mgImageFile_JPEG && m_uJpegQuality >= 1 && m_uJpegQuality <= 100)
        ok = mgTextureUtils::SaveJPEG(path, image, m_uJpegQuality, (u32)pathType);
    else
        ok = mgTextureUtils::SaveAs(path, type, image, (u32)pathType);
    if (!ok)
        OX_ERROR(s_Module, "mgScreenShooter: the picture could not be written to %s", path.c_str());
    return ok;
}

bool mgScreenShooter::Save(const SurfacePtr& picture)
{
    oxString path;
    s32 pathType;
    u32 type;
    bool ok = false;
    if (m_bExplicitName)
    {
        path = m_sFilePath;
        pathType = m_iPathType;
        type = mgTextureUtils::GetImageFileType(path);
        // Relies on DDS being the highest accepted type value; anything above it counts as
        // unknown.
        if (type > mgImageFile_DDS)
            OX_ERROR(s_Module, "mgScreenShooter: %s has no image type (bmp, jpg, tga, png or dds); nothing written",
                     path.c_str());
        else if (oxFileFunc::ExistsOnDisk(path, (u32)pathType))
            OX_ERROR(s_Module, "mgScreenShooter: %s exists and is not replaced", path.c_str());
        else
            ok = WritePicture(path, pathType, type, picture);
    }
    else
    {
        // Built names always lie below the pictures folder; a taken counter moves on.
        pathType = oxPathTypeValues::E_MYPICTURES;
        type = mgImageFile_PNG;
        path = BuildFileName();
        u32 skips = 0;
        // If 00007 and 00008 exist, a counter of 7 moves to 9, and FinishFrame then leaves it at
        // 10. The skipped values are kept in m_uCounter, so the next picture does not search them
        // again.
        while (oxFileFunc::ExistsOnDisk(path, (u32)pathType) && skips < kMaxCounterSkips && m_bWithCounter)
        {
            ++m_uCounter;
            ++skips;
            path = BuildFileName();
        }
        // Tested again because the loop also ends at the skip limit, or does not run at all
        // without a counter, while the name is still taken.
        if (oxFileFunc::ExistsOnDisk(path, (u32)pathType))
            OX_ERROR(s_Module, "mgScreenShooter: %s exists and is not replaced", path.c_str());
        else
            ok = WritePicture(path, pathType, type, picture);
    }
    // Called on failure too, with ok false. The callback must not destroy this shooter, as its
    // members are used after the call.
    if (s_pCallback)
        s_pCallback(path, ok, m_pUserData);
    // Keeping alpha lasts for one picture: a series that needs it has to set the flag again before
    // each FinishFrame.
    m_bKeepAlpha = false;
    return ok;
}
