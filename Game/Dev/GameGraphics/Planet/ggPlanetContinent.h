#pragma once
// One continent of the planet view: a textured patch projected onto the unit sphere from a
// direction, turned by an angle about it, with four further texture layers, possibly grouped
// with others that move with it. Its record in the planet file is read and written here.
#include "Texture.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"

class oxStreamIO;
class ggPlanetContinentGroup;

class ggPlanetContinent
{
public:
    static constexpr u32 kLayerCount = 4;
    // The record's version: 2 carries the group number.
    static constexpr u32 kRecordVersion = 2;

    struct Layer
    {
        P4f m_Parameters = P4f(0.0f, 0.0f, 1.0f, 0.0f);
        WrapperDx11::TexturePtr m_pTexture;
        oxString m_strPath;
    };

    ggPlanetContinent();
    // Leaves its group (dissolving a group left with one member) and releases its textures.
    ~ggPlanetContinent();
    ggPlanetContinent(const ggPlanetContinent&) = delete;
    ggPlanetContinent& operator=(const ggPlanetContinent&) = delete;

    // Reads or writes the continent record. groupNumber is read (0 for a version-1 record) or
    // written; textures are loaded after reading unless loadTextures is false. False when a
    // tag, a string or a value does not pass.
    bool Serialize(oxStreamIO& stream, s32& groupNumber, bool loadTextures);

    // The up vector from the direction and the angle, then the matrix.
    void UpdateOrientation();
    // View from the direction towards the centre with the up vector, times an orthographic 5 x 5
    // projection from 1 to 100.
    void UpdateMatrix();
    // The group's first member's projection when grouped, else its own.
    const mmMatrix44& GetProjection() const;
    const mmMatrix44& GetOwnProjection() const { return m_Projection; }

    // The main and layer textures loaded again from their paths, or dropped.
    void LoadTextures();
    void DropTextures();

    // Joins the group at its end (after leaving its own group).
    void JoinGroup(ggPlanetContinentGroup& group);
    // Leaves its group, if any; a group left with one member loses it too and is deleted.
    void LeaveGroup();
    ggPlanetContinentGroup* GetGroup() const { return m_pGroup; }

    // A stored texture path from its first "Data\Gfx" (or "Data/Gfx") on, when that occurs after
    // the first character; otherwise the path unchanged.
    static oxString s_NormalizeTexturePath(const oxString& path);

    const P3f& GetDirection() const { return m_Direction; }
    void SetDirection(const P3f& direction);
    f32 GetAngle() const { return m_fAngle; }
    void SetAngle(f32 angle);
    const P3f& GetUp() const { return m_Up; }
    f32 GetScale() const { return m_fScale; }
    void SetScale(f32 scale) { m_fScale = scale; }
    f32 GetExtra() const { return m_fExtra; }
    u8 GetDrawOrder() const { return m_uDrawOrder; }
    void SetDrawOrder(u8 order) { m_uDrawOrder = order; }
    const oxString& GetTexturePath() const { return m_strTexturePath; }
    void SetTexturePath(const oxString& path) { m_strTexturePath = path; }
    const WrapperDx11::TexturePtr& GetTexture() const { return m_pTexture; }
    Layer& GetLayer(u32 i) { return m_aLayers[i]; }
    const Layer& GetLayer(u32 i) const { return m_aLayers[i]; }

private:
    WrapperDx11::TexturePtr m_pTexture;
    oxString m_strTexturePath;
    mmMatrix44 m_Projection = mmMatrix44(true);
    f32 m_fScale = 8.0f;
    f32 m_fAngle = 0.0f;
    P3f m_Direction = P3f(1.0f, 0.0f, 0.0f);
    P3f m_Up = P3f(0.0f, 0.0f, 1.0f);
    f32 m_fExtra = 0.0f;
    Layer m_aLayers[kLayerCount];
    ggPlanetContinentGroup* m_pGroup = nullptr;
    u8 m_uDrawOrder = 0;
};
