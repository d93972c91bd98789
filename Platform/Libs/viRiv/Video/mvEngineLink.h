#pragma once
// What movies need of the 3D engine: the back buffer, CPU-mappable texture copies,
// dynamic textures and textured screen rectangles. The engine registers its link at
// start-up; without one, movies that need the screen do not open.
#include <memory>

#include "oxTypes.h"

class mvTexture
{
public:
    virtual ~mvTexture() = default;
    virtual u32 GetWidth() const = 0;
    virtual u32 GetHeight() const = 0;
    // A new texture of that level's size holding a copy of it.
    virtual std::shared_ptr<mvTexture> ExtractMipLevel(u32 level) = 0;
    // Maps level 0 for reading and writing; false when it cannot.
    virtual bool Map(void*& data, u32& rowPitch, u32& depthPitch) = 0;
    virtual void Unmap() = 0;
    // Copies the whole texture into the destination.
    virtual void CopyInto(mvTexture& destination) = 0;
};

enum : u32
{
    MV_FORMAT_B8G8R8A8_UNORM = 87,
};

class mvEngineLink
{
public:
    virtual ~mvEngineLink() = default;
    virtual std::shared_ptr<mvTexture> GetBackBuffer() = 0;
    virtual std::shared_ptr<mvTexture> CreateDynamicTexture(u32 width, u32 height, u32 format, u32 levels,
                                                            u32 flags) = 0;
    virtual void ReleaseDynamicTexture(const std::shared_ptr<mvTexture>& texture) = 0;
    // Queues a textured screen rectangle at depth z.
    virtual void DrawRectTextured(f32 x, f32 y, f32 width, f32 height, f32 z,
                                  const std::shared_ptr<mvTexture>& texture) = 0;

    static mvEngineLink* Get();
    static void Set(mvEngineLink* link); // null removes it
};
