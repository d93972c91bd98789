/*
 * Fills or shrinks textures that the texture controller has already handed out, by reading a
 * prepared file, dropping mip levels, or decoding, resizing and converting source images. A job
 * gets its target up front; what it builds is made in a separate texture and put in with SwapInto,
 * so whoever holds the target keeps the same pointer throughout. The converting and combining jobs
 * try the cache archive first and, after building, store the target there under the same entry
 * name. Run also returns true when there was nothing to do, so true does not mean that the target
 * changed.
 */
#include "mgTextureCtrlJobs.h"

#include "mgSharedCreate.h"
#include "mgTextureCtrl.h"
#include "mgTextureUtils.h"
#include "oxFile.h"
#include "oxLog.h"

using namespace WrapperDx11;

namespace
{
const char* const s_Header = "Graph3D/LowLevel/mgTextureCtrlJobs";
} // namespace

// ---- mgJobDeserializeTexture ----

boost::shared_ptr<mgJobDeserializeTexture> mgJobDeserializeTexture::s_Create()
{
    return mgCreateShared<mgJobDeserializeTexture>(s_Header);
}

boost::shared_ptr<mgJobDeserializeTexture> mgJobDeserializeTexture::s_Create(const oxString& fileName,
                                                                             const TexturePtr& target, f32 scale,
                                                                             u32 minSize)
{
    return mgCreateShared<mgJobDeserializeTexture>(s_Header, fileName, target, scale, minSize);
}

bool mgJobDeserializeTexture::Run()
{
    if (m_FileName.IsEmpty())
        return true;
    oxFile file;
    if (!file.Open(m_FileName, oxString("rb")))
        return true;
    TexturePtr loaded = Texture::s_Create();
    if (!loaded)
        return false;
    file.SetSerializeMode(oxStreamIO::E_IO_READ);
    // Serialize can succeed and still leave no resource, so both are tested before the target is
    // touched. After a failure here the target goes on showing what it showed before.
    const bool read = loaded->Serialize(file) && loaded->GetResource();
    file.Close();
    if (!read)
    {
        OX_ERROR("GRAPH3D", "mgJobDeserializeTexture : cannot read the prepared texture \"%s\"", m_FileName.c_str());
        return false;
    }
    if (m_pTarget)
    {
        // The target's own flag decides, so SetRescalable has to be called on it before Run, as
        // FindOrLoadPrepared does. Shrinking the loaded copy before the swap keeps the full size
        // from showing in between.
        if (m_fScale != 1.f && m_pTarget->IsRescalable())
            mgTextureCtrl::DownscaleByFactor(*loaded, m_fScale, m_uMinSize);
        mgTextureCtrl::SwapInto(*m_pTarget, *loaded);
    }
    return true;
}

// ---- mgJobDowngradeTexture ----

boost::shared_ptr<mgJobDowngradeTexture> mgJobDowngradeTexture::s_Create()
{
    return mgCreateShared<mgJobDowngradeTexture>(s_Header);
}

boost::shared_ptr<mgJobDowngradeTexture> mgJobDowngradeTexture::s_Create(const oxString& name, const TexturePtr& target,
                                                                         f32 currentScale, f32 wantedScale)
{
    return mgCreateShared<mgJobDowngradeTexture>(s_Header, name, target, currentScale, wantedScale);
}

bool mgJobDowngradeTexture::Run()
{
    if (!m_pTarget)
        return true;
    // The scales are compared as divisors. With 4 wanted and 1 current, a is 4, then 2, and the
    // loop ends at 1, so two mip levels are dropped. A wanted divisor not above the current one
    // drops none.
    const u32 b = mgTextureCtrl::Divisor(m_fCurrentScale);
    for (u32 a = mgTextureCtrl::Divisor(m_fWantedScale); a > b; a >>= 1)
    {
        // Both sides must be above 64 before a halving: 128 by 128 still becomes 64 by 64 and then
        // stops, while 256 by 64 is not shrunk at all.
        if (m_pTarget->GetHeight() <= 64 || m_pTarget->GetWidth() <= 64)
            break;
        // The shrunk copy is made aside and swapped in, so a draw never meets it half made.
        TexturePtr smaller = Texture::s_Create();
        if (!smaller)
            break;
        mgTextureCtrl::SwapInto(*smaller, *m_pTarget);
        if (!smaller->DropTopMipLevel())
            break;
        mgTextureCtrl::SwapInto(*m_pTarget, *smaller);
    }
    return true;
}

// ---- mgJobConvertTexture ----

boost::shared_ptr<mgJobConvertTexture> mgJobConvertTexture::s_Create(const oxString& name, const TexturePtr& target,
                                                                     DXGI_FORMAT format, mgTextureCtrl* ctrl,
                                                                     u32 levels, u32 fileFlags)
{
    return mgCreateShared<mgJobConvertTexture>(s_Header, name, target, format, ctrl, levels, fileFlags);
}

// The target is shared, so it lives at least as long as the job. The controller is a plain pointer
// that the job does not own, so it must outlive the job, including one still waiting in a queue.
mgJobConvertTexture::mgJobConvertTexture(const oxString& name, const TexturePtr& target, DXGI_FORMAT format,
                                         mgTextureCtrl* ctrl, u32 levels, u32 fileFlags)
    : m_Name(name)
    , m_pTarget(target)
    , m_eFormat(format)
    , m_pCtrl(ctrl)
    , m_uLevels(levels)
    , m_uFileFlags(fileFlags)
{}

void mgJobConvertTexture::ShowMissing(const oxString& file)
{
    OX_ERROR("GRAPH3D", "Texture \"%s\" cannot be decoded: the missing texture is shown", file.c_str());
    if (m_pTarget && m_pCtrl && m_pCtrl->GetMissingTexture())
        mgTextureCtrl::SwapInto(*m_pTarget, *m_pCtrl->GetMissingTexture());
}

bool mgJobConvertTexture::Run()
{
    if (!m_pTarget || !m_pCtrl || m_Name.IsEmpty())
        return true;
    {
        // Opened just to learn whether the source is there; the inner scope ends the file object
        // before the archive and the decoder use the path. With no source the job stops here,
        // before the archive is asked.
        oxFile file;
        if (!file.Open(m_Name, oxString("rb")))
            return true;
    }
    const oxString entry = m_pCtrl->GetCacheEntryName(m_Name);
    if (m_pCtrl->LoadFromCacheArchive(m_Name, *m_pTarget, entry))
        return true;
    SurfacePtr source = mgTextureUtils::LoadFromFile(m_Name, m_uFileFlags);
    if (!source)
        return true;
    // A null surface and a surface without a resource are two different answers: the first leaves
    // the placeholder, the second shows the missing texture.
    if (!source->GetResource())
    {
        ShowMissing(m_Name);
        return true;
    }
    Process(source);
    m_pCtrl->StoreInCacheArchive(entry, *m_pTarget, m_Name);
    return true;
}

void mgJobConvertTexture::Process(const SurfacePtr& source)
{
    const mgTextureCtrlSettings settings = m_pCtrl->GetSettings();
    // The power-of-two step has to follow the factor: 256 scaled by 0.3 is about 77, which is no
    // longer a power of two.
    SurfacePtr s = mgTextureUtils::ResizeByFactor(source, settings.m_fSizeFactor);
    s = mgTextureUtils::ResizeToPowerOfTwo(s);
    TexturePtr made = Texture::s_Create();
    if (!made || !s)
        return;
    bool ok;
    // CreateBCn takes the resized surface and the block format directly; for other formats the
    // texels are converted first and the mips are made from the result.
    if (mgTextureUtils::IsCompressedFormat(m_eFormat))
        ok = made->CreateBCn(*s, m_eFormat, m_uLevels);
    else
    {
        SurfacePtr converted = mgTextureUtils::ConvertFormat(s, m_eFormat);
        ok = converted && converted->GetResource() && made->CreateWithMips(*converted, m_uLevels);
    }
    if (ok && made->GetResource())
        mgTextureCtrl::SwapInto(*m_pTarget, *made);
    else
        ShowMissing(m_Name);
}

// ---- mgJobCombineTexture ----

boost::shared_ptr<mgJobCombineTexture> mgJobCombineTexture::s_Create(const oxVString& names, const oxString& alphaName,
                                                                     const TexturePtr& target, DXGI_FORMAT format,
                                                                     mgTextureCtrl* ctrl, u32 levels)
{
    return mgCreateShared<mgJobCombineTexture>(s_Header, names, alphaName, target, format, ctrl, levels);
}

// The base class gets the first name as its own, or an empty one if the list is empty, since
// names[0] may not be read then.
mgJobCombineTexture::mgJobCombineTexture(const oxVString& names, const oxString& alphaName, const TexturePtr& target,
                                         DXGI_FORMAT format, mgTextureCtrl* ctrl, u32 levels)
    : mgJobConvertTexture(names.empty() ? oxString() : names[0], target, format, ctrl, levels, 0)
    , m_vNames(names)
    , m_AlphaName(alphaName)
{}

// The alpha image is read through m_AlphaName, but the entry name and the date check use m_vNames.
// The alpha path must therefore be in that list too, or a newer alpha file would not make the
// cached entry stale.
bool mgJobCombineTexture::Run()
{
    if (!m_pTarget || !m_pCtrl || m_vNames.empty())
        return true;
    const oxString entry = m_pCtrl->GetCacheEntryName(m_vNames);
    if (m_pCtrl->LoadFromCacheArchiveList(m_vNames, *m_pTarget, entry))
        return true;
    SurfacePtr colour = mgTextureUtils::LoadFromFile(m_vNames[0], 0);
    SurfacePtr alpha = mgTextureUtils::LoadFromFile(m_AlphaName, 0);
    if (!colour || !alpha)
        return true;
    if (!colour->GetResource() || !alpha->GetResource())
    {
        // Only one file is named in the error: the alpha file if the colour decoded, otherwise the
        // colour file, even when both failed.
        ShowMissing(colour->GetResource() ? m_AlphaName : m_vNames[0]);
        return true;
    }
    Combine(colour, alpha);
    m_pCtrl->StoreInCacheArchiveList(entry, *m_pTarget, m_vNames);
    return true;
}

void mgJobCombineTexture::Combine(const SurfacePtr& colour, const SurfacePtr& alpha)
{
    const mgTextureCtrlSettings settings = m_pCtrl->GetSettings();
    // Colour and alpha are joined before any resizing, so both go through the same scaling and
    // stay aligned texel for texel.
    SurfacePtr s = mgTextureUtils::CombineColourAlpha(colour, mgTextureUtils::GreyFromGreen(alpha));
    s = mgTextureUtils::ResizeByFactor(s, settings.m_fSizeFactor);
    s = mgTextureUtils::ResizeToPowerOfTwo(s);
    s = mgTextureUtils::ConvertFormat(s, m_eFormat);
    TexturePtr made = Texture::s_Create();
    if (made && s && s->GetResource() && made->CreateWithMips(*s, m_uLevels))
        mgTextureCtrl::SwapInto(*m_pTarget, *made);
    else
        ShowMissing(m_vNames[0]);
}
