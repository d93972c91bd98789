/*
 * Stands in for the 3D engine in memory. Creating a TestEngineLink registers it as the current
 * link, so the movies find it through mvEngineLink::Get; its textures store pixels in vectors that
 * tests read directly. Created textures, releases and draws are kept in lists, in call order.
 */
#pragma once
// Test double of the engine link: textures are plain pixel arrays (exactly their size,
// so a stray write shows under the address sanitizer), draws are recorded.
#include <memory>
#include <string>
#include <vector>

#include "mvEngineLink.h"

class MemTexture : public mvTexture
{
public:
    MemTexture(u32 w, u32 h, u32 fill = 0) : m_uW(w), m_uH(h), m_Pixels((size_t)w * h, fill) {}
    u32 GetWidth() const override { return m_uW; }
    u32 GetHeight() const override { return m_uH; }
    // The level is ignored: the copy always has the full size.
    std::shared_ptr<mvTexture> ExtractMipLevel(u32) override
    {
        auto copy = std::make_shared<MemTexture>(m_uW, m_uH);
        copy->m_Pixels = m_Pixels;
        return copy;
    }
    bool Map(void*& data, u32& rowPitch, u32& depthPitch) override
    {
        ++m_uMaps;
        data = m_Pixels.data();
        // Four bytes per u32 pixel and no padding: a width of 64 gives a pitch of 256.
        rowPitch = m_uW * 4;
        depthPitch = rowPitch * m_uH;
        return true;
    }
    void Unmap() override {}
    void CopyInto(mvTexture& destination) override
    {
        // Valid only because all textures of this link are MemTexture objects.
        MemTexture& d = static_cast<MemTexture&>(destination);
        ++m_uCopiesOut;
        // Limited to the area both textures share, so sizes may differ.
        for (u32 y = 0; y < std::min(m_uH, d.m_uH); ++y)
            for (u32 x = 0; x < std::min(m_uW, d.m_uW); ++x)
                d.At(x, y) = At(x, y);
    }
    u32& At(u32 x, u32 y) { return m_Pixels[(size_t)y * m_uW + x]; }

    u32 m_uW, m_uH;
    std::vector<u32> m_Pixels;
    u32 m_uMaps = 0;
    u32 m_uCopiesOut = 0;
};

class TestEngineLink : public mvEngineLink
{
public:
    struct Draw
    {
        f32 x, y, w, h, z;
        mvTexture* texture;
    };
    // Holds a reference, so the texture outlives its movie and can still be compared after
    // release.
    struct Dynamic
    {
        std::string name;
        u32 format, levels, flags;
        std::shared_ptr<mvTexture> texture;
    };

    TestEngineLink(u32 w, u32 h, u32 screenFill = 0x11223344u) : m_pBack(std::make_shared<MemTexture>(w, h, screenFill))
    {
        mvEngineLink::Set(this);
    }
    ~TestEngineLink() override
    {
        // A replacement link is constructed before the old one is destroyed. Without this test the
        // old link would unregister the new one.
        if (mvEngineLink::Get() == this)
            mvEngineLink::Set(nullptr);
    }

    std::shared_ptr<mvTexture> GetBackBuffer() override { return m_pBack; }
    std::shared_ptr<mvTexture> CreateDynamicTexture(u32 w, u32 h, u32 format, u32 levels, u32 flags) override
    {
        auto t = std::make_shared<MemTexture>(w, h);
        // Numbered by the count before the insertion, so the first is "***Dynamic_0".
        m_Dynamic.push_back({"***Dynamic_" + std::to_string(m_Dynamic.size()), format, levels, flags, t});
        return t;
    }
    void ReleaseDynamicTexture(const std::shared_ptr<mvTexture>& texture) override
    {
        // Only noted; the entry in m_Dynamic keeps the texture alive.
        m_Released.push_back(texture.get());
    }
    void DrawRectTextured(f32 x, f32 y, f32 w, f32 h, f32 z, const std::shared_ptr<mvTexture>& texture) override
    {
        m_Draws.push_back({x, y, w, h, z, texture.get()});
    }

    std::shared_ptr<MemTexture> m_pBack;
    std::vector<Dynamic> m_Dynamic;
    std::vector<mvTexture*> m_Released;
    std::vector<Draw> m_Draws;
};
