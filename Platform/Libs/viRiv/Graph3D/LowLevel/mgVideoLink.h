#pragma once
// The engine side of the movie player's link: the colour target the frame is drawn into
// stands for the back buffer, staging copies are the CPU-mappable textures, dynamic textures
// come from the device, and textured screen rectangles go to the 2D shape renderer through
// a drawer it installs.
#include <functional>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "mvEngineLink.h"

namespace WrapperDx11
{
class Texture;
}

// One engine texture as the movies see it.
class mgVideoTexture : public mvTexture
{
public:
    explicit mgVideoTexture(const boost::shared_ptr<WrapperDx11::Texture>& texture) : m_pTexture(texture) {}

    u32 GetWidth() const override;
    u32 GetHeight() const override;
    // A multisampled texture is resolved first (a copy cannot read its samples).
    std::shared_ptr<mvTexture> ExtractMipLevel(u32 level) override;
    // Staging textures only.
    bool Map(void*& data, u32& rowPitch, u32& depthPitch) override;
    void Unmap() override;
    // Level 0 into level 0 of the destination; a multisampled destination is refused.
    void CopyInto(mvTexture& destination) override;

    const boost::shared_ptr<WrapperDx11::Texture>& GetTexture() const { return m_pTexture; }

private:
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
    bool m_bMapped = false;
};

struct mgVideoRect
{
    f32 m_fX, m_fY, m_fWidth, m_fHeight, m_fZ;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
};

class mgVideoLink : public mvEngineLink
{
public:
    typedef std::function<void(const mgVideoRect&)> RectDrawer;

    std::shared_ptr<mvTexture> GetBackBuffer() override;
    std::shared_ptr<mvTexture> CreateDynamicTexture(u32 width, u32 height, u32 format, u32 levels, u32 flags) override;
    void ReleaseDynamicTexture(const std::shared_ptr<mvTexture>& texture) override;
    // A negative depth is reported and nothing is drawn.
    void DrawRectTextured(f32 x, f32 y, f32 width, f32 height, f32 z,
                          const std::shared_ptr<mvTexture>& texture) override;

    // Installed by the 2D shape renderer; without one the rectangles are dropped.
    void SetRectDrawer(RectDrawer drawer) { m_Drawer = std::move(drawer); }
    u32 GetDynamicTextureCount() const { return (u32)m_vDynamic.size(); }

private:
    RectDrawer m_Drawer;
    std::vector<boost::shared_ptr<WrapperDx11::Texture>> m_vDynamic;
    u32 m_uNextDynamic = 0;
};
