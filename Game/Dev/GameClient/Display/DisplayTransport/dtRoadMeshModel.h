#pragma once
// A road mesh model: one piece of road geometry (carriageway, border, pavement, corner, end,
// deck, ribbon, bridge span, foundation, tunnel mouth, occluder) read from one model file whose
// base name encodes its role and size, drawn many times by the road buffers.
#include <boost/shared_ptr.hpp>

#include "mmAABB.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
class mshMesh;
namespace ShaderDx11
{
class Geometry;
class Shader;
} // namespace ShaderDx11

OX_ENUM(dtERoadMeshFunction, dtERoadMeshFunction_NONE = 0, dtERoadMeshFunction_BORDER, dtERoadMeshFunction_PAVEMENT,
        dtERoadMeshFunction_WAY, dtERoadMeshFunction_CORNER, dtERoadMeshFunction_END, dtERoadMeshFunction_DECK,
        dtERoadMeshFunction_RIBBON, dtERoadMeshFunction_BRIDGE, dtERoadMeshFunction_FOUNDATION,
        dtERoadMeshFunction_TUNNEL, dtERoadMeshFunction_OCCLUDER, dtERoadMeshFunction_COUNT)

OX_ENUM(dtEShaderType, dtEShaderType_OCCLUDER = 0, dtEShaderType_ROAD, dtEShaderType_CORNER, dtEShaderType_RIBBON,
        dtEShaderType_DECK, dtEShaderType_COUNT)

class dtPsRoadMeshModel
{
    MP_DECLARE_PROPERTY_SET(dtPsRoadMeshModel)
public:
    // The two-letter codes of the functions, in the order of their values.
    static const char* const k_FunctionCodes[dtERoadMeshFunction_COUNT];
    // Float4 registers of the constant array that the deck and junction shaders read.
    static constexpr u32 k_ConstantRegisters = 160;

    struct Key
    {
        oxFixedString m_Name;
        u32 m_uIndex = 0;
    };

    dtPsRoadMeshModel();
    virtual ~dtPsRoadMeshModel();
    dtPsRoadMeshModel(const dtPsRoadMeshModel&) = delete;
    dtPsRoadMeshModel& operator=(const dtPsRoadMeshModel&) = delete;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    // Parses the base name of the model file; loads it when asked and the name is valid.
    bool ParseName(const oxString& path, const oxString& name, bool load);
    bool Load();
    void Unload();
    // A model whose mesh is made in code rather than read from its file: the shader and the
    // geometry it is drawn with; the model counts as loaded.
    void AdoptDrawData(const boost::shared_ptr<ShaderDx11::Shader>& shader,
                       const boost::shared_ptr<ShaderDx11::Geometry>& geometry);
    // The closed fan of deck corner rim points around a centre, k fans per draw.
    boost::shared_ptr<ShaderDx11::Geometry> BuildCornerGeometry() const;
    // The fan's 16-bit indices (k x 3n) and 4-byte vertices (k x (n + 1), bytes (j, v, 0, 0)).
    static void s_BuildCornerPattern(u32 corners, u32 perBatch, oxVector<u16>& indices, oxVector<u8>& vertices);

    // The model's mesh hit by the ray (origin, direction); hit in the model's frame.
    bool IntersectRay(const P3f& origin, const P3f& direction, P3f& hit, bool nearest, bool twoSided);
    // The mesh hit straight down from point.
    bool ProbeDown(const P3f& point, P3f& hit);
    bool IsPickable() const
    {
        return m_eFunction != dtERoadMeshFunction_TUNNEL && m_eFunction != dtERoadMeshFunction_OCCLUDER;
    }

    // Load's ground-level rule for a function, a model type and the mesh's bounds.
    static bool s_IsGroundLevel(dtERoadMeshFunction function, dtEShaderType type, const mmAABB& bounds);
    // The mesh of a model file's first node, loaded through the scene utilities and detached
    // from it; none when the file gives no mesh node.
    static boost::shared_ptr<mshMesh> s_LoadFirstMesh(const oxString& path);

    void SetName(const oxFixedString& name) { m_KeyName = name; }
    void SetIndex(u32 index) { m_uKeyIndex = index; }
    Key GetKey() const { return Key{m_KeyName, m_uKeyIndex}; }
    // The index alone, without copying the name (the frame's submission asks it per piece).
    u32 GetKeyIndex() const { return m_uKeyIndex; }

    f32 GetWidth() const { return m_fWidth; }
    f32 GetHeight() const { return m_fHeight; }
    f32 GetLength() const { return m_fLength; }
    u32 GetDeckCorner() const { return m_uDeckCorner; }
    u32 GetConstantStride() const { return m_uConstantStride; }
    dtEShaderType GetModelType() const { return m_eModelType; }
    dtERoadMeshFunction GetFunction() const { return m_eFunction; }
    const oxFixedString& GetIdentifier() const { return m_Identifier; }
    const oxString& GetModelPath() const { return m_ModelPath; }
    u32 GetInstancesPerBatch() const { return m_uInstancesPerBatch; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsGroundLevel() const { return m_bGroundLevel; }
    const mmAABB& GetBounds() const { return m_Bounds; }
    const boost::shared_ptr<mshMesh>& GetMesh() const { return m_pMesh; }
    const boost::shared_ptr<ShaderDx11::Geometry>& GetDrawGeometry() const { return m_pGeometry; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    // The shader the buffers draw the model with (the mesh's, rebuilt with instancing defines).
    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader) { m_pShader = shader; }

private:
    f32 m_fWidth = 0.0f;
    f32 m_fHeight = 0.0f;
    f32 m_fLength = 40.0f;
    u32 m_uInstancesPerBatch = 0;
    u32 m_uDeckCorner = 0;
    u32 m_uConstantStride = 0;
    oxString m_ModelPath;
    boost::shared_ptr<mshMesh> m_pMesh;
    oxFixedString m_Identifier;
    bool m_bLoaded = false;
    bool m_bGroundLevel = true;
    mmAABB m_Bounds;
    oxFixedString m_KeyName;
    u32 m_uKeyIndex = 0;
    dtEShaderType m_eModelType = dtEShaderType_ROAD;
    dtERoadMeshFunction m_eFunction = dtERoadMeshFunction_NONE;
    boost::shared_ptr<ShaderDx11::Geometry> m_pGeometry;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
};
