// The texture controller's getters and its cache-archive access.
#include <cstring>
#include <strings.h>

#include "CubeTexture.h"
#include "mgRenderTextureDx.h"
#include "mgTextureCache.h"
#include "mgTextureCtrl.h"
#include "mgTextureCtrlJobs.h"
#include "mgTextureUtils.h"
#include "oxControlledCache.h"
#include "oxDate.h"
#include "oxFileSystem.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamBin.h"

using namespace WrapperDx11;

// A key counts as prepared when the file system has a file of exactly that name. HasInstance comes
// before GetInstance, so the answer is simply false while no file system exists.
bool mgTextureCtrl::IsPrepared(const oxString& key)
{
    return !key.IsEmpty() && oxFileSystem::HasInstance() && oxFileSystem::GetInstance()->HasFile(key);
}

// Tries the loaded textures first, then a prepared file. The getters take a result that tests true
// as final and build the texture themselves otherwise, so what is returned for "not prepared" must
// test false.
TexturePtr mgTextureCtrl::FindOrLoadPrepared(const oxString& key, const TexturePtr& def, bool rescalable)
{
    if (TexturePtr hit = FindTexture(key))
        return hit;
    if (!IsPrepared(key))
        return m_pEmpty2D;
    TexturePtr texture = NewPlaceholder(def);
    if (!texture)
        return texture;
    // Set before the job runs, because the job reads this flag from its target to decide whether
    // the size factor applies.
    texture->SetRescalable(rescalable);
    const mgTextureCtrlSettings settings = GetSettings();
    // Run directly, not posted, so the texture is filled before it is inserted. The result is not
    // looked at: if the read fails, the texture is inserted with its placeholder content.
    mgJobDeserializeTexture::s_Create(key, texture, settings.m_fSizeFactor, settings.m_uMinSize)->Run();
    // Named as its entry, as a texture read from its file is: the coarse levels' reduced copies
    // are found by that name.
    if (texture->GetName().IsEmpty())
        texture->SetName(key);
    return InsertTexture(key, texture);
}

// Makes a new texture showing the content of def, or of the missing texture when def is null. The
// caller gets an object of its own, which a job can later fill without changing def.
TexturePtr mgTextureCtrl::NewPlaceholder(const TexturePtr& def) const
{
    TexturePtr texture = Texture::s_Create();
    const TexturePtr& shown = def ? def : m_pMissingTexture;
    if (texture && shown)
        SwapInto(*texture, *shown);
    return texture;
}

// With async the texture is inserted and returned while the job may still be waiting, so callers
// can see the placeholder for a while. Otherwise the job has finished before the texture can be
// found under its key. Either way the job must have been made with this same texture as its
// target.
TexturePtr mgTextureCtrl::PrepareWithJob(const oxString& key, const oxJobPtr& job, const TexturePtr& texture,
                                         bool async)
{
    if (async)
        PostJob(job);
    else
        job->Run();
    return InsertTexture(key, texture);
}

TexturePtr mgTextureCtrl::LoadTexture(const oxString& name, u32 levels, bool unique, bool rescalable)
{
    // The unique name serves only as the key; the file is read, and the texture named, by the
    // plain name.
    const oxString key = unique ? MakeUniqueName(name) : name;
    if (TexturePtr hit = FindOrLoadPrepared(key, m_pEmpty2D, rescalable))
        return hit;
    TexturePtr texture = Texture::s_Create();
    if (!texture)
        return texture;
    texture->SetRescalable(rescalable);
    texture->CreateFromFile(name, levels);
    texture->SetName(name);
    const mgTextureCtrlSettings settings = GetSettings();
    // Textures that are not rescalable keep their full size whatever the size factor is.
    if (settings.m_fSizeFactor != 1.f && rescalable)
        DownscaleByFactor(*texture, settings.m_fSizeFactor, settings.m_uMinSize);
    return InsertTexture(key, texture);
}

// Unlike LoadTexture, this looks only among the loaded textures, not for a prepared file, and does
// not apply the size factor.
TexturePtr mgTextureCtrl::LoadTextureFromStream(oxStreamBin& stream, const oxString& name, u32 levels, bool unique)
{
    const oxString key = unique ? MakeUniqueName(name) : name;
    if (TexturePtr hit = FindTexture(key))
        return hit;
    SurfacePtr surface = mgTextureUtils::LoadFromFileStream(name, &stream);
    // The missing texture is returned without being inserted under the key, so a later call with
    // the same name tries the stream again.
    if (!surface)
        return m_pMissingTexture;
    TexturePtr texture = Texture::s_Create();
    if (!texture)
        return texture;
    texture->CreateWithMips(*surface, levels);
    texture->SetName(name);
    return InsertTexture(key, texture);
}

TexturePtr mgTextureCtrl::GetConverted(const oxString& name, const char* suffix, DXGI_FORMAT format, u32 levels,
                                       bool async, const TexturePtr& def, u32 fileFlags)
{
    // The suffix is part of the key, so one image can be held in several formats at once, each as
    // its own texture.
    const oxString key = ConcatNames(name, oxString(suffix));
    if (TexturePtr hit = FindOrLoadPrepared(key, m_pEmpty2D))
        return hit;
    TexturePtr texture = NewPlaceholder(def);
    if (!texture)
        return texture;
    // This is the source's name, not the key with its suffix, and it is set before the job can be
    // posted.
    texture->SetName(name);
    return PrepareWithJob(key, mgJobConvertTexture::s_Create(name, texture, format, this, levels, fileFlags), texture,
                          async);
}

TexturePtr mgTextureCtrl::GetTextureDXT1(const oxString& name, u32 levels, bool async, const TexturePtr& def)
{
    return GetConverted(name, "_DXT1", DXGI_FORMAT_BC1_UNORM, levels, async, def, 0);
}

TexturePtr mgTextureCtrl::GetTextureDXT5(const oxString& name, u32 levels, bool async, u32 fileFlags)
{
    return GetConverted(name, "_DXT5", DXGI_FORMAT_BC3_UNORM, levels, async, m_pEmpty2D, fileFlags);
}

TexturePtr mgTextureCtrl::GetTextureL8(const oxString& name, u32 levels, bool async, const TexturePtr& def)
{
    // R8 stores a single channel, so a shader sampling it finds the value in red, while green and
    // blue read as 0.
    return GetConverted(name, "_L8", DXGI_FORMAT_R8_UNORM, levels, async, def, 0);
}

TexturePtr mgTextureCtrl::GetTextureDXT5WithAlpha(const oxString& colourName, const oxString& alphaName, u32 levels,
                                                  bool async)
{
    // With no alpha file there is nothing to combine, so the plain DXT1 texture of the colour file
    // is returned, made before the call returns and with levels 0.
    if (alphaName.IsEmpty())
        return GetTextureDXT1(colourName, 0, false, m_pEmpty2D);
    oxVString names;
    // Colour goes first: the job reads its colour from names[0], and the cache functions pick the
    // archive by that path.
    names.push_back(colourName);
    names.push_back(alphaName);
    const oxString key = ConcatNames(ConcatNames(names), oxString("_DXT5"));
    if (TexturePtr hit = FindOrLoadPrepared(key, m_pEmpty2D))
        return hit;
    TexturePtr texture = NewPlaceholder(m_pEmpty2D);
    if (!texture)
        return texture;
    // No file name: a size-factor change must not remake it from the colour file alone.
    return PrepareWithJob(key,
                          mgJobCombineTexture::s_Create(names, alphaName, texture, DXGI_FORMAT_BC3_UNORM, this, levels),
                          texture, async);
}

// Builds the combined texture within the call, as uncompressed RGBA. The size factor is applied,
// but there is no power-of-two step as there is in mgJobCombineTexture.
TexturePtr mgTextureCtrl::GetCombinedTexture(const oxString& colourName, const oxString& alphaName, u32 levels)
{
    oxVString names;
    names.push_back(colourName);
    names.push_back(alphaName);
    const oxString key = ConcatNames(ConcatNames(names), oxString("_RGBA"));
    if (TexturePtr hit = FindOrLoadPrepared(key, m_pEmpty2D))
        return hit;
    TexturePtr texture = Texture::s_Create();
    if (!texture)
        return texture;
    const oxString entry = GetCacheEntryName(names);
    if (!LoadFromCacheArchiveList(names, *texture, entry))
    {
        SurfacePtr colour = mgTextureUtils::LoadFromFile(colourName);
        SurfacePtr alpha = mgTextureUtils::LoadFromFile(alphaName);
        if (!colour || !alpha)
            return m_pMissingTexture;
        const mgTextureCtrlSettings settings = GetSettings();
        SurfacePtr combined = mgTextureUtils::CombineColourAlpha(colour, mgTextureUtils::GreyFromGreen(alpha));
        combined = mgTextureUtils::ResizeByFactor(combined, settings.m_fSizeFactor);
        combined = mgTextureUtils::ConvertFormat(combined, DXGI_FORMAT_R8G8B8A8_UNORM);
        // Tested once at the end of the chain. The missing texture is returned but not inserted,
        // so the next request for this pair tries again.
        if (!combined || !combined->GetResource())
        {
            OX_ERROR("GRAPH3D", "mgTextureCtrl::GetCombinedTexture : cannot decode \"%s\" or \"%s\"",
                     colourName.c_str(), alphaName.c_str());
            return m_pMissingTexture;
        }
        texture->CreateWithMips(*combined, levels);
        StoreInCacheArchiveList(entry, *texture, names);
    }
    return InsertTexture(key, texture);
}

TexturePtr mgTextureCtrl::GetNormalMap(const oxString& name, u32 levels, bool unique)
{
    const oxString base = unique ? MakeUniqueName(name) : name;
    const oxString key = ConcatNames(base, oxString("_nmap"));
    if (TexturePtr hit = FindOrLoadPrepared(key, m_pEmpty2D))
        return hit;
    // The entry is named after the key with its "_nmap" ending, not after the image, while the
    // dates are still compared with the image itself.
    const oxString entry = GetCacheEntryName(key);
    TexturePtr texture = Texture::s_Create();
    if (!texture)
        return texture;
    if (!LoadFromCacheArchive(name, *texture, entry))
    {
        SurfacePtr source = mgTextureUtils::LoadFromFile(name);
        if (!source)
            return m_pMissingTexture;
        SurfacePtr s = mgTextureUtils::ConvertFormat(source, DXGI_FORMAT_R8G8B8A8_UNORM);
        s = mgTextureUtils::ResizeByFactor(s, GetSettings().m_fSizeFactor);
        // BC3 compresses alpha in a block of its own, apart from the colour, so a normal's x
        // copied there keeps more precision than in the colour block. The copy needs plain RGBA
        // texels, hence the conversion before it and the compression only after it.
        s = mgTextureUtils::CopyRedToAlpha(s);
        s = mgTextureUtils::ConvertFormat(s, DXGI_FORMAT_BC3_UNORM);
        if (!s || !s->GetResource())
        {
            OX_ERROR("GRAPH3D", "mgTextureCtrl::GetNormalMap : cannot decode \"%s\"", name.c_str());
            return m_pMissingTexture;
        }
        texture->CreateWithMips(*s, levels);
        StoreInCacheArchive(entry, *texture, name);
    }
    return InsertTexture(key, texture);
}

// The key is made from the colour, so requests for the same colour share one texture.
TexturePtr mgTextureCtrl::GetColorTexture(mgColor colour)
{
    const oxString key = ConcatNames(MakeColorName(colour), oxString("_DXT5RGBA"));
    if (TexturePtr hit = FindOrLoadPrepared(key, m_pEmpty2D))
        return hit;
    // The surface's texels hold red, green, blue, alpha in byte order.
    const mgColor rgba(colour.b, colour.g, colour.r, colour.a);
    SurfacePtr s = mgTextureUtils::ResizeToPowerOfTwo(mgTextureUtils::CreateColorSurface(rgba));
    s = mgTextureUtils::ConvertFormat(s, DXGI_FORMAT_BC3_UNORM);
    TexturePtr texture = Texture::s_Create();
    if (!texture || !s)
        return texture;
    texture->CreateWithMips(*s, 0);
    // A flat colour gains nothing from a smaller size, so it is kept out of rescaling.
    texture->SetRescalable(false);
    return InsertTexture(key, texture);
}

// Cube textures have a cache and a missing texture of their own. The file is always read within
// the call, and the size factor is not applied.
mgTextureCtrl::CubeTexturePtr mgTextureCtrl::GetCubeTexture(const oxString& name, u32 levels, bool unique)
{
    const oxString key = unique ? MakeUniqueName(name) : name;
    if (CubeTexturePtr hit = m_pCubeCache->Find(key, m_pEmptyCube))
        return hit;
    // The deleter is needed because the object comes from OX_NEW; the pointer's default delete
    // would not match that allocation. It also frees the cube on the early return below.
    CubeTexturePtr cube(OX_NEW(24) CubeTexture(), [](CubeTexture* p) { OX_DELETE(p); });
    cube->SetName(name);
    oxStreamBin stream;
    if (!stream.LoadFile(name))
        return m_pMissingCubeTexture;
    cube->CreateFromStream(stream, levels);
    return InsertCubeTexture(key, cube);
}

TexturePtr mgTextureCtrl::CreateTexture(const oxString& key, u32 width, u32 height, DXGI_FORMAT format, u32 levels,
                                        bool staging)
{
    // A hit is returned as it is, without comparing size, format, levels or usage. A key must
    // therefore always stand for the same description.
    if (TexturePtr hit = FindTexture(key))
        return hit;
    TexturePtr texture = Texture::s_Create();
    if (!texture)
        return texture;
    texture->Create(width, height, format, levels, staging ? TextureUsage_STAGING_READWRITE : TextureUsage_DEFAULT);
    return InsertTexture(key, texture);
}

TexturePtr mgTextureCtrl::CreateDynamicTexture(u32 width, u32 height, DXGI_FORMAT format, u32 levels, bool staging)
{
    // The key has to be new on each call, or CreateTexture would hand back an earlier texture,
    // whatever its size.
    return CreateTexture(MakeUniqueName(oxString("***Dynamic_")), width, height, format, levels, staging);
}

TexturePtr mgTextureCtrl::CreateTextureFromTexture(const oxString& key, const Texture& source, u32 levels)
{
    // The source is not looked at on a hit, so changes made to it after the first call do not
    // reach the texture held under this key.
    if (TexturePtr hit = FindTexture(key))
        return hit;
    TexturePtr texture = Texture::s_Create();
    if (!texture)
        return texture;
    texture->CreateWithMips(source, levels);
    return InsertTexture(key, texture);
}

boost::shared_ptr<mgRenderTextureDx> mgTextureCtrl::CreateRenderTexture(u32 width, u32 height, DXGI_FORMAT colourFormat,
                                                                        DXGI_FORMAT depthFormat)
{
    // Not inserted in any cache: each call makes a new render texture, which lives as long as the
    // caller holds it.
    boost::shared_ptr<mgRenderTextureDx> texture(OX_NEW(24) mgRenderTextureDx(),
                                                 [](mgRenderTextureDx* p) { OX_DELETE(p); });
    texture->Create(width, height, colourFormat, depthFormat);
    return texture;
}

// ---- Cache archive ----

oxString mgTextureCtrl::GetCacheFolder(const oxString& sourcePath) const
{
    // Gives the folder of the archive for a source, or an empty string when no cache path is set.
    // With one archive per folder, cache path "D:/cache" and source
    // "D:\game\Town\Textures\wall.dds" give "D:/cache/Town", after the folder that holds
    // "Textures". A path without such a folder gives the cache path itself.
    const mgTextureCtrlSettings settings = GetSettings();
    if (settings.m_CachePath.IsEmpty())
        return oxString();
    std::string folder = settings.m_CachePath.c_str();
    if (!settings.m_bArchivePerFolder)
        return oxString(folder.c_str());
    std::string path = sourcePath.c_str();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // A relative path gets the current directory in front, so that a name can stand before
    // "textures": "textures/a.dds" used from "/game/Town" belongs to "Town". A path with a drive
    // letter or a leading slash is left as it is.
    if (path.size() < 2 || path[1] != ':')
        if (path.empty() || path[0] != '/')
            path = oxCurrentDirectory() + "/" + path;
    // Split without folding: "." and ".." stay names of their own, and give no folder below.
    std::vector<std::string> names;
    size_t start = 0;
    // Runs one past the last character so that the final name is added too. Empty names, as from a
    // leading or doubled slash, are skipped.
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
        {
            if (i > start)
                names.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    // Case is ignored, and the first match decides: in "/x/Textures/y/textures/z" the folder is
    // "x".
    for (size_t i = 0; i < names.size(); ++i)
        if (strcasecmp(names[i].c_str(), "textures") == 0)
        {
            if (i == 0)
                break;
            const std::string& before = names[i - 1];
            if (before == "." || before == "..")
                break; // no folder of its own: the main archive serves
            // The folder cannot be empty here, because an empty cache path returned at the top, so
            // back() is valid.
            if (folder.back() != '\\' && folder.back() != '/')
                folder += '/';
            folder += before;
            break;
        }
    return oxString(folder.c_str());
}

// A null pointer means that caching is off for lack of a cache path; the load and store functions
// test for it.
boost::shared_ptr<mgTextureCache> mgTextureCtrl::GetCacheArchive(const oxString& sourcePath)
{
    const oxString folder = GetCacheFolder(sourcePath);
    if (folder.IsEmpty())
        return boost::shared_ptr<mgTextureCache>();
    return m_pArchives->GetArchive(folder);
}

namespace
{
// The source's date, odd seconds taken down: the archive keeps times to two seconds.
oxDate SourceDate(const oxString& path)
{
    oxDate date;
    oxFileFunc::GetFileDate(date, path);
    // If the archive holds 12:00:06 for a file dated 12:00:07, the unrounded date would look newer
    // on every check and the entry would never be used.
    if (date.GetSecond() % 2 == 1)
        date.SetNumber(date.GetNumber(), date.GetSeconds() - 1);
    return date;
}
} // namespace

bool mgTextureCtrl::IsEntryUpToDate(mgTextureCache& archive, const oxString& entry, const oxVString& sources,
                                    const mgTextureCtrlSettings& settings)
{
    oxDate stamp;
    if (!archive.GetEntryDate(entry, stamp))
        return false;
    // One source newer than the stamp is enough to make the entry stale; equal dates count as up
    // to date.
    bool older = false;
    for (const oxString& source : sources)
        older = older || stamp < SourceDate(source);
    // An entry whose only source has the entry's own name is accepted whenever it exists, even if
    // it is older or reading the cache is turned off.
    const bool self = sources.size() == 1 && sources[0] == entry;
    return self || (!older && settings.m_bReadCache);
}

bool mgTextureCtrl::LoadFromCacheArchive(const oxString& sourcePath, Texture& target, oxString entry)
{
    oxVString sources;
    sources.push_back(sourcePath);
    // Filled in here from the single path, before the list version would derive a name from the
    // whole list. The entry is passed by value so that it can be changed.
    if (entry.IsEmpty())
        entry = GetCacheEntryName(sourcePath);
    return LoadFromCacheArchiveList(sources, target, entry);
}

// False tells the caller to build the texture from its sources. That covers a cache that is off,
// an empty list, and an entry that is absent, stale or not loadable.
bool mgTextureCtrl::LoadFromCacheArchiveList(const oxVString& sourcePaths, Texture& target, oxString entry)
{
    const mgTextureCtrlSettings settings = GetSettings();
    if (settings.m_CachePath.IsEmpty() || sourcePaths.empty())
        return false;
    boost::shared_ptr<mgTextureCache> archive = GetCacheArchive(sourcePaths[0]);
    if (!archive)
        return false;
    if (entry.IsEmpty())
        entry = GetCacheEntryName(sourcePaths);
    if (!IsEntryUpToDate(*archive, entry, sourcePaths, settings))
        return false;
    return archive->LoadEntry(entry, target);
}

bool mgTextureCtrl::StoreInCacheArchive(const oxString& entry, Texture& texture, const oxString& sourcePath)
{
    oxVString sources;
    sources.push_back(sourcePath);
    return StoreInCacheArchiveList(entry, texture, sources);
}

bool mgTextureCtrl::StoreInCacheArchiveList(const oxString& entry, Texture& texture, const oxVString& sourcePaths)
{
    const mgTextureCtrlSettings settings = GetSettings();
    if (settings.m_CachePath.IsEmpty() || !settings.m_bWriteCache || sourcePaths.empty())
        return false;
    // The first path picks the archive, as it does when loading, so both sides must pass the
    // sources in the same order to meet in the same archive.
    boost::shared_ptr<mgTextureCache> archive = GetCacheArchive(sourcePaths[0]);
    if (!archive)
        return false;
    // The entry is stamped with the newest source date. With sources of 10:00 and 12:00 the stamp
    // is 12:00, and neither is newer at the next check; a stamp of 10:00 would make the entry
    // stale at once. Saving either file later than 12:00 makes it stale.
    oxDate newest;
    for (const oxString& source : sourcePaths)
    {
        oxDate date;
        oxFileFunc::GetFileDate(date, source);
        if (newest < date)
            newest = date;
    }
    return archive->StoreEntry(entry, texture, newest);
}
