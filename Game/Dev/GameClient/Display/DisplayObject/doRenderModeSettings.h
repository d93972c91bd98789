#pragma once
// How the display draws its miniature objects: the render mode (meshes or camera-facing quads)
// and, for the automatic mode, up to which camera height and distance meshes are used. The
// objects only hold the values: they expose them as properties under a prefix their owner gives,
// read them from a property file, and let the owner read them each frame.
#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"

class cglTimeDesc;
class mpBasePropertySet;

OX_ENUM(doERenderMode, doERenderMode_MESHES = 0, doERenderMode_QUADS);

class doRenderModeSettings
{
public:
    // The path of the mode below the prefix.
    static constexpr const char* k_szModePath = "RenderMode/Mode";

    doRenderModeSettings() = default;
    virtual ~doRenderModeSettings();
    doRenderModeSettings(const doRenderModeSettings&) = delete;
    doRenderModeSettings& operator=(const doRenderModeSettings&) = delete;

    // Called by the owner every frame before it reads the values; changes nothing.
    virtual void Update(const cglTimeDesc& time);
    // prefix + "RenderMode/Mode", through the getter and the setter, with an empty help text
    // and no restriction. A set that holds no tree of its own takes none.
    virtual void RegisterProperties(mpBasePropertySet* set, const oxString& prefix);

    // The values the property file gives under the prefix: they are registered into a
    // temporary tree which reads the file and is then dropped. A value that does not convert
    // (or a distance or height that is not a finite value of 0 or more) is refused with an Error
    // naming the file and the property, and the member keeps its value. False, with an Error,
    // when the file does not read.
    bool LoadFromFile(const char* path, const oxString& prefix);

    doERenderMode GetMode() const { return m_eMode; }
    void SetMode(doERenderMode mode) { m_eMode = mode; }
    bool IsQuads() const { return m_eMode == doERenderMode_QUADS; }

private:
    doERenderMode m_eMode = doERenderMode_MESHES;
};

class doAutoRenderModeSettings : public doRenderModeSettings
{
public:
    static constexpr const char* k_szEnablePath = "RenderMode/AutoRenderMode/Enable";
    static constexpr const char* k_szMeshMaxHeightPath = "RenderMode/AutoRenderMode/MeshMaxHeight";
    static constexpr const char* k_szMeshMaxDistancePath = "RenderMode/AutoRenderMode/MeshMaxDistance";

    doAutoRenderModeSettings() = default;
    ~doAutoRenderModeSettings() override;

    void Update(const cglTimeDesc& time) override;
    // The mode, then prefix + Enable, MeshMaxHeight and MeshMaxDistance bound to the members.
    void RegisterProperties(mpBasePropertySet* set, const oxString& prefix) override;
    virtual void SetMeshMaxHeight(f32 height) { m_fMeshMaxHeight = height; }

    f32 GetMeshMaxHeight() const { return m_fMeshMaxHeight; }
    bool IsEnabled() const { return m_bEnable; }
    void SetEnabled(bool enable) { m_bEnable = enable; }
    f32 GetMeshMaxDistance() const { return m_fMeshMaxDistance; }
    void SetMeshMaxDistance(f32 distance) { m_fMeshMaxDistance = distance; }

private:
    f32 m_fMeshMaxHeight = 250.0f;
    bool m_bEnable = true;
    f32 m_fMeshMaxDistance = 250.0f;
};
