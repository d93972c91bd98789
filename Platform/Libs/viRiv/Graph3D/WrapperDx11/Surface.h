#pragma once
// A single-level CPU-readable and -writable texture for texel work on the CPU. Texels are
// reached between BeginUpdate and EndUpdate; coordinates of GetPixel and SetPixel wrap.
#include "Texture.h"
#include "mpColor.h"

namespace WrapperDx11
{
class Surface : public Texture
{
public:
    // One level, usage TextureUsage_STAGING_READWRITE; empty without memory. A surface
    // whose texture cannot be made has no resource.
    static boost::shared_ptr<Surface> s_Create(u32 width, u32 height, DXGI_FORMAT format);

    Surface() = default;
    ~Surface() override;

    s32 GetType() const override { return 3; }

    // Formats 28 and 87 only; nothing when an update is open already.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_pLockedBuffer != nullptr; }
    u32* GetBuffer() const;
    // Row pitch in texels while an update is open.
    u32 GetPitch() const { return m_uPitch; }

    // Without an open update: the assertion and no texel access (GetPixel gives black).
    void SetPixel(u32 x, u32 y, mgColor colour);
    mgColor GetPixel(u32 x, u32 y) const;
    mgColor GetPixelAt(u32 x, u32 y) const;

    void CopyToTexture(Texture& texture, u32 level);
    // The raw map for reading and writing; null data without resource.
    bool Map(D3D11_MAPPED_SUBRESOURCE& out);
    void Unmap();

private:
    u32* m_pLockedBuffer = nullptr;
    u32 m_uPitch = 0;
};

typedef boost::shared_ptr<Surface> SurfacePtr;
} // namespace WrapperDx11
