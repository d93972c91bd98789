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

// Reads a prepared texture (a serialised DDS block) into the target, shrunk by the factor.
class mgJobLoadTexture : public oxJob
{
public:
    static boost::shared_ptr<mgJobLoadTexture> s_Create(const oxString& name, const WrapperDx11::TexturePtr& target,
                                                        f32 factor = 1.f, u32 minSize = 64);
    mgJobLoadTexture(const oxString& name, const WrapperDx11::TexturePtr& target, f32 factor, u32 minSize)
        : m_Name(name)
        , m_pTarget(target)
        , m_fFactor(factor)
        , m_uMinSize(minSize)
    {}
    // False only when the file opened but did not read; a missing file leaves the target alone.
    bool Run() override;

    oxString m_Name;
    WrapperDx11::TexturePtr m_pTarget;
    f32 m_fFactor;
    u32 m_uMinSize;
};

// Shrinks the target in place from the old factor to a lower new one, never to 64 or below.
class mgJobRescaleTexture : public oxJob
{
public:
    static boost::shared_ptr<mgJobRescaleTexture> s_Create(const oxString& name, const WrapperDx11::TexturePtr& target,
                                                           f32 oldFactor = 1.f, f32 newFactor = 1.f);
    mgJobRescaleTexture(const oxString& name, const WrapperDx11::TexturePtr& target, f32 oldFactor, f32 newFactor)
        : m_Name(name)
        , m_pTarget(target)
        , m_fOldFactor(oldFactor)
        , m_fNewFactor(newFactor)
    {}
    bool Run() override;

    oxString m_Name;
    WrapperDx11::TexturePtr m_pTarget;
    f32 m_fOldFactor;
    f32 m_fNewFactor;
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
