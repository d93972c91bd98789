#pragma once
// A six-face cube texture, loaded from a DDS stream or created empty, with one render-target
// view per face made on first request.
#include "Texture.h"

namespace WrapperDx11
{
class CubeTexture : public Texture
{
public:
    CubeTexture();
    ~CubeTexture() override;

    // size x size, six slices, the usage kind's description with the cube flag.
    bool Create(u32 size, u32 mipLevels, DXGI_FORMAT format, s32 usage);
    // A DDS image only. levels 0: a one-level image gets its full chain; any other count keeps the
    // image's levels. Under the device-context lock.
    bool CreateFromStream(oxStreamBin& stream, u32 levels) override;
    s32 GetType() const override { return 2; }
    // Face 0 to 5 (a larger face is 5); null without a resource or when the view cannot be made.
    ID3D11RenderTargetView* GetFaceRenderTargetView(u32 face);

private:
    void ReleaseFaceViews();
    ID3D11RenderTargetView* m_pCubeRTVs[6] = {};
};
typedef boost::shared_ptr<CubeTexture> CubeTexturePtr;
} // namespace WrapperDx11
