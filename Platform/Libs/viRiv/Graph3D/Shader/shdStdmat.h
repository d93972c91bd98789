/*
 * Declares the material tree as public data with a Serialize method at each level. A shdStdmat
 * holds its slots by value, a slot points to a shdTexmap, and the type number selects the class
 * created on loading and is what GetTexture tests before its cast. The member initialisers are
 * also the values left in a new object when an older record lacks a field, so changing a default
 * changes how old data loads.
 */
#pragma once
// The standard material: colours, factors, ten texture slots and the name of the effect
// that draws it. Slots hold texture maps, some of which hold further slots, so a material
// is a small tree. Maps are shared: an assigned copy of a material refers to the same maps.
#include <boost/shared_ptr.hpp>

#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxStreamIO;

// The numbers index m_aSlots, and shdStdmat::Serialize loops over 0 to 5 by number, so renumbering
// would mix up stored materials.
enum shdESlot : u32
{
    shdESlot_DIFFUSE = 0,
    shdESlot_OPACITY = 1,
    shdESlot_NORMAL = 2,
    shdESlot_REFLECTIONMASK = 3,
    shdESlot_SELFILLUM = 4,
    shdESlot_SPECULARLEVEL = 5,
    shdESlot_SPECULARPOWER = 6,
    shdESlot_SPECULARCOLOR = 7,
    shdESlot_LIGHTMAP = 8,
    shdESlot_DISPLACEMENT = 9,
    shdESlot_COUNT = 10,
};

class shdTexmap
{
public:
    // Stored in material data and switched on by CreateTexmap, so existing numbers must keep their
    // meaning.
    enum : s32
    {
        k_Texture = 0,
        k_ColorPair = 1,
        k_Empty = 2,
        k_GradientRamp = 3,
        k_Cubemap = 4,
        k_Composite = 5,
        k_Mix = 6,
        k_TextureAlias = 7,
    };
    explicit shdTexmap(s32 type) : m_iType(type) {}
    virtual bool Serialize(oxStreamIO& stream) = 0;
    virtual ~shdTexmap() = default;

    // Name and type.
    bool SerializeBase(oxStreamIO& stream);

    oxString m_Name;
    s32 m_iType;
};
typedef boost::shared_ptr<shdTexmap> shdTexmapPtr;

class shdStdmatSlot
{
public:
    virtual ~shdStdmatSlot() = default;
    // False when the stored map cannot be created or the tree is nested too deep.
    bool Serialize(oxStreamIO& stream);

    f32 m_fAmount = 1.f;
    // Null means no map; the slot then stores a 0 byte in its place.
    shdTexmapPtr m_pTexmap;
};

struct shdUVXForm
{
    bool Serialize(oxStreamIO& stream);

    s32 m_iChannel = 1;
    P2f m_Offset = P2f(0.f, 0.f);
    P2f m_Tiling = P2f(1.f, 1.f);
    f32 m_fAngle = 0.f;
    // Both flags are stored from version 101 on.
    bool m_bFlagA = true;
    bool m_bFlagB = true;
};

class shdTexture : public shdTexmap
{
public:
    shdTexture() : shdTexmap(k_Texture) {}
    bool Serialize(oxStreamIO& stream) override;

    oxString m_FileName;
    // Becomes 0 when a record older than version 102 is loaded, whatever number it holds.
    s32 m_iValue = 1;
    u32 m_auValues[2] = {0, 0};
    shdUVXForm m_UVXForm;
    u32 m_auMoreValues[2] = {0, 0};
    bool m_bFlag = false;
    oxVector<oxString> m_vStrings;
};

class shdColorPair : public shdTexmap
{
public:
    shdColorPair() : shdTexmap(k_ColorPair) {}
    bool Serialize(oxStreamIO& stream) override;

    P4f m_aColors[2] = {P4f(0.f, 0.f, 0.f, 0.f), P4f(0.f, 0.f, 0.f, 0.f)};
    shdStdmatSlot m_aSlots[2];
};

class shdEmptyTexmap : public shdTexmap
{
public:
    shdEmptyTexmap() : shdTexmap(k_Empty) {}
    bool Serialize(oxStreamIO& stream) override { return SerializeBase(stream); }
};

class shdGradientRamp : public shdTexmap
{
public:
    shdGradientRamp() : shdTexmap(k_GradientRamp) {}
    bool Serialize(oxStreamIO& stream) override;

    u32 m_auRamp[64] = {};
};

class shdCubemap : public shdTexture
{
public:
    // The base constructor has set k_Texture; replacing it keeps GetTexture from returning a
    // cubemap as a plain texture.
    shdCubemap() { m_iType = k_Cubemap; }
    bool Serialize(oxStreamIO& stream) override;

    oxVector<oxString> m_vFaces;
};

class shdComposite : public shdTexmap
{
public:
    shdComposite() : shdTexmap(k_Composite) {}
    bool Serialize(oxStreamIO& stream) override;

    oxVector<shdTexmapPtr> m_vMaps;
};

class shdMix : public shdTexmap
{
public:
    shdMix() : shdTexmap(k_Mix) {}
    bool Serialize(oxStreamIO& stream) override;

    f32 m_fAmount = 0.f;
    P4f m_aColors[2] = {P4f(0.f, 0.f, 0.f, 0.f), P4f(0.f, 0.f, 0.f, 0.f)};
    // Non-zero when the slot of the same index is to be stored. Code that fills m_aSlots has to
    // set it too, as saving does not look at the map.
    u8 m_abPresent[3] = {0, 0, 0};
    shdStdmatSlot m_aSlots[3];
};

struct shdTexmapUtil
{
    // None (with a report) for a type above 7.
    static shdTexmapPtr CreateTexmap(s32 type);
};

class shdStdmat
{
public:
    enum : s32
    {
        // Written into each saved material. A new field needs a higher number here and a matching
        // version test in Serialize, or older records would be misread.
        k_CurrentVersion = 105
    };
    static boost::shared_ptr<shdStdmat> s_Create();

    shdStdmat() = default;
    virtual ~shdStdmat() = default;
    shdStdmat(const shdStdmat&) = default;
    shdStdmat& operator=(const shdStdmat&) = default;

    bool Serialize(oxStreamIO& stream);
    shdTexture* GetTexture(u32 slot) const;
    const char* GetTextureFileName(u32 slot) const;
    f32 GetSpecPower() const;

    oxString m_Name;
    P4f m_Ambient = P4f(0.f, 0.f, 0.f, 1.f);
    P4f m_Diffuse = P4f(1.f, 1.f, 1.f, 1.f);
    P4f m_Specular = P4f(1.f, 1.f, 1.f, 1.f);
    f32 m_fSpecLevel = 50.f;
    f32 m_fGlossiness = 1.f;
    P4f m_SelfIllum = P4f(0.f, 0.f, 0.f, 0.f);
    f32 m_fSelfIllumStrength = 0.f;
    shdStdmatSlot m_aSlots[shdESlot_COUNT];
    u32 m_uValueA = 0;
    f32 m_fValueB = 1.f;
    bool m_bFlagA = false;
    // Absent from version 100 records.
    bool m_bSelfIllumColor = false;
    oxFixedString m_ShaderName;
};
typedef boost::shared_ptr<shdStdmat> shdStdmatPtr;
