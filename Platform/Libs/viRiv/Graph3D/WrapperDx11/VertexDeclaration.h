#pragma once
// Description of one vertex layout: input elements in insertion order and the byte
// stride of each of the 8 input slots. Stored in a small versioned binary form.
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "tfD3D11.h"

class oxStreamIO;

namespace WrapperDx11
{
// The engine's semantic usages.
enum VertexUsage : u32
{
    VertexUsage_POSITION = 0,
    VertexUsage_BLENDWEIGHT = 1,
    VertexUsage_BLENDINDICES = 2,
    VertexUsage_NORMAL = 3,
    VertexUsage_PSIZE = 4,
    VertexUsage_TEXCOORD = 5,
    VertexUsage_TANGENT = 6,
    VertexUsage_BINORMAL = 7,
    VertexUsage_TESSFACTOR = 8,
    VertexUsage_POSITIONT = 9,
    VertexUsage_COLOR = 10,
    VertexUsage_FOG = 11,
    VertexUsage_DEPTH = 12,
    VertexUsage_SAMPLE = 13,
    VertexUsage_UNKNOWN = 14,
};

// Old element types; 17 is the "no type" answer.
enum VertexType : u32
{
    VertexType_FLOAT1 = 0,
    VertexType_FLOAT2 = 1,
    VertexType_FLOAT3 = 2,
    VertexType_FLOAT4 = 3,
    VertexType_COLOR = 4,
    VertexType_UBYTE4 = 5,
    VertexType_SHORT2 = 6,
    VertexType_SHORT4 = 7,
    VertexType_UBYTE4N = 8,
    VertexType_SHORT2N = 9,
    VertexType_SHORT4N = 10,
    VertexType_USHORT2N = 11,
    VertexType_USHORT4N = 12,
    VertexType_FLOAT16_2 = 15,
    VertexType_FLOAT16_4 = 16,
    VertexType_UNUSED = 17,
};

enum : u32
{
    k_VertexSlotCount = 8
};

class VertexDeclaration : public oxRefCounted
{
public:
    VertexDeclaration();
    ~VertexDeclaration() override;

    void Clear();
    // False when the same slot, format, index and name is already there, or the slot is
    // above 7 (nothing added).
    bool AddInputElement(u32 slot, DXGI_FORMAT format, const char* semanticName, u32 semanticIndex, u32 perInstance);
    bool AddStreamElement(u32 slot, u32 type, u32 usage, u32 index, bool instanced);
    bool AddStreamElement(u32 slot, u32 type, u32 usage, u32 index);
    bool AddStreamFormatElement(u32 slot, DXGI_FORMAT format, u32 usage, u32 index);
    bool AddElement(u32 type, u32 usage, u32 index);
    bool AddElement(u32 type, u32 usage);
    bool AddFormatElement(DXGI_FORMAT format, u32 usage);
    // Palette indices then four half-float weights: 12 bytes per vertex.
    void AddSkinningElements(u32 slot);
    void AppendFrom(const VertexDeclaration& other);

    const D3D11_INPUT_ELEMENT_DESC* FindElement(u32 usage, u32 index) const;
    u32 GetElementOffset(u32 usage, u32 index) const;
    u32 GetElementType(u32 usage, u32 index) const;
    u32 GetElementCount() const { return (u32)m_vElement.size(); }
    u32 GetNbElement() const { return GetElementCount(); }
    bool IsEmpty() const;
    u32 GetStride(u32 slot) const { return slot < k_VertexSlotCount ? m_auStride[slot] : 0; }
    const D3D11_INPUT_ELEMENT_DESC& GetElement(u32 i) const { return m_vElement[i]; }
    // First element (for input layouts); asserts and gives null when there is none.
    const D3D11_INPUT_ELEMENT_DESC* GetPtr() const;

    static const char* GetSemanticName(u32 usage);
    static u32 GetUsage(const char* semanticName);
    static DXGI_FORMAT GetDxgiFormat(u32 type);
    static DXGI_FORMAT GetLegacyDxgiFormat(u32 type);
    static u32 GetType(DXGI_FORMAT format);
    // Bytes a format adds to a stride; 0 (with a report) for a format without an entry.
    static u32 GetFormatSize(DXGI_FORMAT format);

    bool Serialize(oxStreamIO& stream);

private:
    bool SerializeLegacyElements(oxStreamIO& stream);
    bool SerializeElements(oxStreamIO& stream);

    u32 m_auStride[k_VertexSlotCount];
    oxVector<D3D11_INPUT_ELEMENT_DESC> m_vElement;
};
typedef oxRefPtr<VertexDeclaration> VertexDeclarationPtr;

// Primitives drawn from n elements for an engine topology (1 to 5); 0 with a report otherwise.
u32 GetPrimitiveCount(u32 topology, u32 elementCount);
} // namespace WrapperDx11
