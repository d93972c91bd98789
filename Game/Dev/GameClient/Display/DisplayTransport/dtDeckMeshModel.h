#pragma once
// A deck mesh model: the look of the paved centres of junctions (material, tile size) read from
// a model file whose base name begins "r_dk". It is never drawn as a mesh: it builds thirteen
// corner fans, one for each outline of 3 to 15 points, and each visible deck of the frame is
// queued on the fan of its point count (preview decks on list B, the others on list A).
#include <boost/shared_ptr.hpp>

#include "mmAABB.h"
#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
class mshMesh;
class dtRoadPiece;
namespace ShaderDx11
{
class Geometry;
class Shader;
} // namespace ShaderDx11

class dtPsDeckMeshModel
{
    MP_DECLARE_PROPERTY_SET(dtPsDeckMeshModel)
public:
    static constexpr u32 k_MinPoints = 3;
    static constexpr u32 k_MaxPoints = 15;
    static constexpr u32 k_EntryCount = k_MaxPoints - k_MinPoints + 1;
    static constexpr u32 k_ConstantRegisters = 160;

    struct CornerEntry
    {
        boost::shared_ptr<ShaderDx11::Geometry> m_pGeometry;
        u32 m_uPoints = 0;
        u32 m_uStride = 0;
        u32 m_uInstancesPerBatch = 0;
        oxVector<const dtRoadPiece*> m_vListA;
        oxVector<const dtRoadPiece*> m_vListB;
    };

    dtPsDeckMeshModel();
    virtual ~dtPsDeckMeshModel();
    dtPsDeckMeshModel(const dtPsDeckMeshModel&) = delete;
    dtPsDeckMeshModel& operator=(const dtPsDeckMeshModel&) = delete;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    // "r_dk_<identifier>": an identifier ending in digits (a numbered corner piece) is refused
    // without a message, any other name with one.
    bool ParseName(const oxString& path, const oxString& name, bool load);
    bool Load();
    void Unload();
    void Release();
    void BuildCornerGeometry(CornerEntry& entry, u32 points);
    CornerEntry* GetCornerEntry(u32 points);
    void QueueDeck(CornerEntry& entry, const dtRoadPiece* deck, bool preview);
    void ClearQueues();
    // The shader and the mesh bounds of a model made in code; builds the fans.
    void AdoptDrawData(const boost::shared_ptr<ShaderDx11::Shader>& shader, const mmAABB& bounds);

    void SetName(const oxFixedString& name) { m_KeyName = name; }
    void SetIndex(u32 index) { m_uKeyIndex = index; }
    const oxFixedString& GetKeyName() const { return m_KeyName; }
    u32 GetKeyIndex() const { return m_uKeyIndex; }
    const oxFixedString& GetIdentifier() const { return m_Identifier; }
    f32 GetWidth() const { return m_fWidth; }
    f32 GetHeight() const { return m_fHeight; }
    f32 GetLength() const { return m_fLength; }
    const mmAABB& GetBounds() const { return m_Bounds; }
    bool IsLoaded() const { return m_bLoaded; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    // The shader the buffers draw the model with (the mesh's, rebuilt with instancing defines).
    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader) { m_pShader = shader; }
    oxVector<CornerEntry>& GetEntries() { return m_vEntries; }

private:
    void SetSizes(const mmAABB& bounds);

    f32 m_fWidth = 40.0f;
    f32 m_fHeight = 0.4f;
    f32 m_fLength = 40.0f;
    oxString m_ModelPath;
    boost::shared_ptr<mshMesh> m_pMesh;
    oxFixedString m_Identifier;
    bool m_bLoaded = false;
    mmAABB m_Bounds;
    oxFixedString m_KeyName;
    u32 m_uKeyIndex = 0;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    oxVector<CornerEntry> m_vEntries;
};
