#pragma once
// A volume (3D) texture read from a DDS stream; sampled by shaders only.
#include "Texture.h"

namespace WrapperDx11
{
class VolumeTexture : public Texture
{
public:
    VolumeTexture();
    ~VolumeTexture() override;

    // A DDS volume. levels 0: a one-level volume of an uncompressed format gets its full chain;
    // otherwise the levels are kept as stored. Under the device-context lock. A stream that
    // cannot be made into a volume leaves the texture empty, reported.
    bool CreateFromStream(oxStreamBin& stream, u32 levels) override;
    s32 GetType() const override { return 1; }

    ID3D11Texture3D* GetVolume() const { return m_pVolume; }
    // Zeroed without a volume.
    const D3D11_TEXTURE3D_DESC& GetVolumeDesc() const { return m_VolumeDesc; }

private:
    void ReleaseVolume();

    ID3D11Texture3D* m_pVolume = nullptr;
    D3D11_TEXTURE3D_DESC m_VolumeDesc{};
};

typedef boost::shared_ptr<VolumeTexture> VolumeTexturePtr;
} // namespace WrapperDx11
