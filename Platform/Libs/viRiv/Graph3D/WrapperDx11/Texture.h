#pragma once
// The engine's handle on one 2D texture: the resource, its description, its usage kind
// and its three views (made on first request). Always held by boost::shared_ptr and made
// by s_Create. Builds itself from image files (DDS, then the system codecs, then TGA),
// makes mip chains and block-compressed copies, and writes itself out as DDS or images.
#include <memory>
#include <utility>

#include <boost/shared_ptr.hpp>

#include "oxSignalsFwd.h"

#include "oxString.h"
#include "oxTypes.h"
#include "tfD3D11.h"

class oxStreamBin;
class oxStreamIO;

namespace WrapperDx11
{
// How a texture is created (usage, bind flags and CPU access; see Texture::FillDescription).
enum TextureUsage : s32
{
    TextureUsage_UNKNOWN = -1,
    TextureUsage_DEFAULT = 0,
    TextureUsage_DYNAMIC = 1,
    TextureUsage_STAGING_READ = 2,
    TextureUsage_STAGING_WRITE = 4,
    TextureUsage_STAGING_READWRITE = 6,
    TextureUsage_RENDERTARGET = 8,
    TextureUsage_DEPTHSTENCIL = 16,
    TextureUsage_MULTISAMPLED = 32,
    TextureUsage_DEPTHSTENCIL_SHADERRESOURCE = 64,
};

// The creation record a usage kind gives (sample quality is always 0).
struct TextureUsageDesc
{
    u32 m_uUsage;     // D3D11_USAGE
    u32 m_uBindFlags; // D3D11_BIND_FLAG bits
    u32 m_uCpuAccess; // D3D11_CPU_ACCESS_FLAG bits
    bool m_bMultisampled;
};
// False for a value outside the table (the record is then left as it was).
bool GetTextureUsageDesc(s32 usage, TextureUsageDesc& out);

class Surface;

// Image types of Texture::SaveSurfaceToFile.
enum TextureImageType : u32
{
    TextureImage_BMP = 0,
    TextureImage_JPEG = 1,
    TextureImage_TGA = 2,
    TextureImage_PNG = 3,
    TextureImage_DDS = 4,
};

class Texture
{
public:
    // A new empty texture in a shared pointer whose deleter frees it through the core
    // memory manager; empty when the allocation fails.
    static boost::shared_ptr<Texture> s_Create();

    Texture();
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Builds the texture from an image file (through the packs when they hold it) and
    // reloads it whenever the file watcher reports the file changed.
    virtual bool CreateFromFile(const oxString& fileName, u32 levels);
    // levels 0: a one-level image gets a full chain; a chain is kept as it is.
    virtual bool CreateFromStream(oxStreamBin& stream, u32 levels);
    // An image type outside 0 to 4 writes nothing and answers true.
    virtual bool SaveSurfaceToFile(const oxString& fileName, u32 imageType, u32 level);
    // Appends the texture as DDS to the stream.
    virtual bool SaveDDS(oxStreamBin& stream);
    virtual bool SaveDDS(const oxString& fileName);
    virtual void SetMinLOD(u32 level);
    virtual u32 GetMinLOD() const { return m_MinLOD; }
    // 0 for a plain texture (and render textures), 1 volume, 2 cube, 3 surface.
    virtual s32 GetType() const { return 0; }

    bool LoadFromFile(const oxString& fileName, u32 levels);
    void OnFileChanged(const oxString& fileName);
    // A block-compressed copy of another texture (levels 0: a full chain).
    bool CreateBCn(const Texture& source, DXGI_FORMAT format, u32 levels);
    // A block-compressed copy of every level of a plain texture as it stands, each level packed
    // alone; false for a source already in a block format or one that cannot be read.
    bool CreateBCnOfLevels(const Texture& source, DXGI_FORMAT format);
    bool CreateWithMips(const Texture& source, u32 levels);
    // Takes the other texture's resource (with a reference of its own).
    void ShareResource(const Texture& other);
    // Adopts the resource without adding a reference.
    void SetResource(ID3D11Texture2D* resource);
    bool Serialize(oxStreamIO& stream);

    void CopySubresource(const Texture& source, u32 sourceLevel);
    void CopyFrom(const Texture& source, u32 destinationLevel);
    // The level in a new single-level staging surface (at least 4x4 for block formats).
    boost::shared_ptr<Surface> ExtractMipLevel(u32 level) const;
    // Halves the texture by dropping its top level; refused (reported, texture kept) when
    // it has a single level, as no smaller chain would remain.
    bool DropTopMipLevel();
    // Drops k top levels; refused unless k is below the level count.
    bool DropTopMipLevels(u32 count);
    // Each level resampled from the level above it; in a block format from the decoded texels
    // of the level above, then packed again (an Error when a level cannot be made).
    void BuildMipChain();

    // Releases what the texture holds, then creates the resource (no initial data) on the
    // engine's device; false (with the HRESULT assertion) when it cannot be made.
    bool Create(u32 width, u32 height, DXGI_FORMAT format, u32 mipLevels, s32 usage);
    // Shader-resource, depth-stencil and render-target views, then the resource.
    void ReleaseResources();

    ID3D11Texture2D* GetResource() const { return m_pResource; }
    // Made on first request; null when the resource cannot have the view.
    ID3D11ShaderResourceView* GetShaderResourceView();
    ID3D11RenderTargetView* GetRenderTargetView();
    ID3D11DepthStencilView* GetDepthStencilView();

    s32 GetUsage() const { return m_iUsage; }
    u32 GetWidth() const { return m_Desc.Width; }
    u32 GetHeight() const { return m_Desc.Height; }
    std::pair<u32, u32> GetSize() const { return {m_Desc.Width, m_Desc.Height}; }
    // 0 without resource.
    u32 GetMipLevels() const { return m_pResource ? m_Desc.MipLevels : 0; }
    DXGI_FORMAT GetFormat() const { return m_Desc.Format; }
    u32 GetSampleCount() const { return m_Desc.SampleDesc.Count; }
    f32 GetBytesPerPixel() const;
    const D3D11_TEXTURE2D_DESC& GetDesc() const { return m_Desc; }

    const oxString& GetName() const { return m_Name; }
    void SetName(const oxString& name) { m_Name = name; }
    bool IsRescalable() const { return m_bRescalable; }
    void SetRescalable(bool rescalable) { m_bRescalable = rescalable; }
    const oxString* GetCacheKey() const { return m_pCacheKey; }
    void SetCacheKey(const oxString* key) { m_pCacheKey = key; }

    // Writes the description a usage kind gives (cube: the texture-cube flag).
    static void FillDescription(D3D11_TEXTURE2D_DESC& desc, s32 usage, bool cube);
    // Reads the resource's description back; derives the usage kind when still unknown.
    void UpdateDescription();

protected:
    // Level 0 and the chain below it from a decoded image, under the device-context lock.
    bool CreateFromImage(const void* image, u32 levels);
    // Takes a shader-resource view a derived texture made for a resource of its own (released
    // with the other views).
    void AdoptShaderResourceView(ID3D11ShaderResourceView* view);

    D3D11_TEXTURE2D_DESC m_Desc{};

private:
    bool ShrinkBy(u32 count);

    u32 m_MinLOD = 0;
    const oxString* m_pCacheKey = nullptr;
    oxString m_Name;
    bool m_bRescalable = true;
    // The file watcher's connection, held apart so that includers of this header
    // do not parse Signals2.
    std::unique_ptr<boost::signals2::connection> m_pFileWatch;

    ID3D11Texture2D* m_pResource = nullptr;
    ID3D11ShaderResourceView* m_pShaderResourceView = nullptr;
    ID3D11RenderTargetView* m_pRenderTargetView = nullptr;
    ID3D11DepthStencilView* m_pDepthStencilView = nullptr;
    s32 m_iUsage = TextureUsage_UNKNOWN;
};

typedef boost::shared_ptr<Texture> TexturePtr;
} // namespace WrapperDx11
