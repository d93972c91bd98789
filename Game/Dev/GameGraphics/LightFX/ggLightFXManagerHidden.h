#pragma once
// The lighting-device library's state behind ggLightFXManager: the library, its five entry
// points and the work textures that follow the device while a library is in use.
#include <boost/signals2/connection.hpp>

#include "LightFX.h"
#include "Surface.h"
#include "Texture.h"

class ggLightFXManagerHidden
{
public:
    static constexpr u32 k_WorkSize = 96;

    ggLightFXManagerHidden() = default;
    // Releases and unloads the library when one is in use, then drops the connections and
    // the textures.
    ~ggLightFXManagerHidden();
    ggLightFXManagerHidden(const ggLightFXManagerHidden&) = delete;
    ggLightFXManagerHidden& operator=(const ggLightFXManagerHidden&) = delete;

    // Finds the library and its five entry points and initialises it. False, with nothing
    // kept, when there is no library, an entry point is missing or the initialisation fails
    // (that one with a Warning: the lights are then left alone).
    bool Load();
    // Releases and unloads the library when one is loaded; nothing otherwise.
    void Unload();
    void CreateWorkTextures();
    void ReleaseWorkTextures();

    bool HasLibrary() const { return m_pLibrary != nullptr; }
    // LFX_Light on every light with the packed colour, then LFX_Update.
    void Light(u32 colour);

    const WrapperDx11::SurfacePtr& GetWorkImage() const { return m_pWorkImage; }
    const WrapperDx11::TexturePtr& GetWorkTexture(u32 i) const { return m_pWorkTextures[i]; }
    bool IsConnectedToDevice() const { return m_LostDevice.connected() && m_ResetDevice.connected(); }

private:
    WrapperDx11::SurfacePtr m_pWorkImage;
    WrapperDx11::TexturePtr m_pWorkTextures[2];
    boost::signals2::connection m_LostDevice;
    boost::signals2::connection m_ResetDevice;
    lfxLibrary* m_pLibrary = nullptr;
    LFX_Initialize_t m_pInitialize = nullptr;
    LFX_Release_t m_pRelease = nullptr;
    LFX_Reset_t m_pReset = nullptr;
    LFX_Update_t m_pUpdate = nullptr;
    LFX_Light_t m_pLight = nullptr;
};
