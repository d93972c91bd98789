#pragma once
// The texture controller's preparation jobs. Each is made by its s_Create (memory of the core
// manager, freed by the pointer's deleter) and changes only its target texture, swapping the
// finished resource in under the device-context lock. Jobs read the controller's active
// settings when they run.
#include <boost/shared_ptr.hpp>

#include "Surface.h"
#include "oxString.h"
#include "oxThreadPool.h"
#include "oxVector.h"

class mgTextureCtrl;

// Reads a prepared texture (a serialised DDS block) into the target, shrunk to the scale.
class mgJobDeserializeTexture : public oxJob
{
public:
    // A job of the defaults below (no file, no target, scale 1, minimum size 64).
    static boost::shared_ptr<mgJobDeserializeTexture> s_Create();
    static boost::shared_ptr<mgJobDeserializeTexture> s_Create(const oxString& fileName,
                                                               const WrapperDx11::TexturePtr& target, f32 scale = 1.f,
                                                               u32 minSize = 64);
    mgJobDeserializeTexture() = default;
    mgJobDeserializeTexture(const oxString& fileName, const WrapperDx11::TexturePtr& target, f32 scale, u32 minSize)
        : m_FileName(fileName)
        , m_pTarget(target)
        , m_fScale(scale)
        , m_uMinSize(minSize)
    {}
    // False only when the file opened but did not read; a missing file leaves the target alone.
    bool Run() override;

    oxString m_FileName;
    WrapperDx11::TexturePtr m_pTarget;
    // The wanted size relative to the file's image; shrinking stops once a side is at most the minimum.
    f32 m_fScale = 1.f;
    u32 m_uMinSize = 64;
};

// Shrinks the target in place from its current scale to a lower wanted one, never to 64 or below.
class mgJobDowngradeTexture : public oxJob
{
public:
    // A job of the defaults below (no name, no target, both scales 1).
    static boost::shared_ptr<mgJobDowngradeTexture> s_Create();
    static boost::shared_ptr<mgJobDowngradeTexture> s_Create(const oxString& name,
                                                             const WrapperDx11::TexturePtr& target,
                                                             f32 currentScale = 1.f, f32 wantedScale = 1.f);
    mgJobDowngradeTexture() = default;
    mgJobDowngradeTexture(const oxString& name, const WrapperDx11::TexturePtr& target, f32 currentScale,
                          f32 wantedScale)
        : m_Name(name)
        , m_pTarget(target)
        , m_fCurrentScale(currentScale)
        , m_fWantedScale(wantedScale)
    {}
    bool Run() override;

    // Kept with the job for the caller; Run does not read it.
    oxString m_Name;
    WrapperDx11::TexturePtr m_pTarget;
    f32 m_fCurrentScale = 1.f;
    f32 m_fWantedScale = 1.f;
};

// Reads a source image (or its up-to-date cache-archive entry), resizes it by the size factor
// to a power of two and converts it to the format. A source that reads but does not decode
// shows the missing texture (with an error); a missing one leaves the placeholder.
class mgJobConvertTexture : public oxJob
{
public:
    static boost::shared_ptr<mgJobConvertTexture> s_Create(const oxString& name, const WrapperDx11::TexturePtr& target,
                                                           DXGI_FORMAT format, mgTextureCtrl* ctrl, u32 levels,
                                                           u32 fileFlags = 3);
    mgJobConvertTexture(const oxString& name, const WrapperDx11::TexturePtr& target, DXGI_FORMAT format,
                        mgTextureCtrl* ctrl, u32 levels, u32 fileFlags);
    bool Run() override;
    virtual void Process(const WrapperDx11::SurfacePtr& source);

    oxString m_Name;
    WrapperDx11::TexturePtr m_pTarget;
    DXGI_FORMAT m_eFormat;
    mgTextureCtrl* m_pCtrl;
    u32 m_uLevels;
    u32 m_uFileFlags;

protected:
    // The missing texture into the target, with the error naming the file.
    void ShowMissing(const oxString& file);
};

// Colour from the first file, alpha from the second file's green channel.
class mgJobCombineTexture : public mgJobConvertTexture
{
public:
    static boost::shared_ptr<mgJobCombineTexture> s_Create(const oxVString& names, const oxString& alphaName,
                                                           const WrapperDx11::TexturePtr& target, DXGI_FORMAT format,
                                                           mgTextureCtrl* ctrl, u32 levels);
    mgJobCombineTexture(const oxVString& names, const oxString& alphaName, const WrapperDx11::TexturePtr& target,
                        DXGI_FORMAT format, mgTextureCtrl* ctrl, u32 levels);
    bool Run() override;
    virtual void Combine(const WrapperDx11::SurfacePtr& colour, const WrapperDx11::SurfacePtr& alpha);

    oxVString m_vNames;
    oxString m_AlphaName;
};
