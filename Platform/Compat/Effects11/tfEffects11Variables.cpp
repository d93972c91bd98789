// Variables of the Effects 11 stand-in: nodes over the constant-buffer bytes and the typed
// views that read and write them.
#include <cstring>
#include <strings.h>

#include "tfEffects11Internal.h"

namespace tfEffects11
{
FxCore::FxCore(FxEffect* effect, FxCoreKind kind) : m_pEffect(effect), m_eKind(kind) {}

// The class is worked out from the value count: two or more floats make a vector, one or none a
// scalar.
uint32_t FxCore::AnnotationClass() const
{
    if (m_pAnnotation->m_uType == TF_FXTYPE_STRING)
        return TF_FXCLASS_OBJECT;
    return m_pAnnotation->m_vFloats.size() > 1 ? TF_FXCLASS_VECTOR : TF_FXCLASS_SCALAR;
}

// Returns the start of the whole backing store, not of the node: callers add m_uOffset themselves,
// which stays 0 for annotations. Null with size 0 means the node has no buffer. The pointer holds
// only until the vector is resized.
uint8_t* FxCore::Bytes(uint32_t& size)
{
    if (m_eKind == FxCore_ANNOTATION)
    {
        size = (uint32_t)m_vOwnBytes.size();
        return m_vOwnBytes.data();
    }
    if (m_uBuffer == TF_EFFECT_NONE || m_uBuffer >= m_pEffect->m_vBuffers.size())
    {
        size = 0;
        return nullptr;
    }
    std::vector<uint8_t>& bytes = m_pEffect->m_vBuffers[m_uBuffer].m_vBytes;
    size = (uint32_t)bytes.size();
    return bytes.data();
}

void FxCore::MarkDirty()
{
    ++m_uWrites;
    // Only VARIABLE nodes raise the flag here; SetRawValue raises it for BUFFER nodes itself, and
    // a write to an annotation is just counted.
    if (m_eKind == FxCore_VARIABLE && m_uBuffer < m_pEffect->m_vBuffers.size())
        m_pEffect->m_vBuffers[m_uBuffer].m_bDirty = true;
}

FxCore* FxCore::Child(uint64_t key)
{
    auto found = m_Children.find(key);
    return found == m_Children.end() ? nullptr : found->second.get();
}

FxCore* FxCore::Annotation(UINT index)
{
    if (!m_pAnnotations || index >= m_pAnnotations->size())
        return &m_pEffect->m_Invalid;
    // The tag keeps the child kinds apart in one map: annotation 0 and member 0 get different
    // keys, and a 32-bit index cannot reach bit 40.
    const uint64_t key = (1ull << 40) | index;
    if (FxCore* c = Child(key))
        return c;
    auto core = std::make_unique<FxCore>(m_pEffect, FxCore_ANNOTATION);
    const tfEffectAnnotation& a = (*m_pAnnotations)[index];
    core->m_pAnnotation = &a;
    core->m_sName = a.m_sName;
    // Annotation values arrive as floats, while variables hold typed words. Converting here lets
    // ReadComponent treat both alike: 1.0 becomes 0x3F800000 for a float annotation and 1 for an
    // int one. The low byte goes first, which is the order ReadComponent's memcpy expects on a
    // little-endian machine.
    for (float f : a.m_vFloats)
    {
        uint32_t word = 0;
        if (a.m_uType == TF_FXTYPE_FLOAT)
            std::memcpy(&word, &f, 4);
        else
            word = (uint32_t)(int64_t)f;
        for (int i = 0; i < 4; ++i)
            core->m_vOwnBytes.push_back((uint8_t)(word >> (8 * i)));
    }
    // Taken before the move, because core is null afterwards; the member and element look-ups do
    // the same.
    FxCore* out = core.get();
    m_Children[key] = std::move(core);
    return out;
}

FxCore* FxCore::AnnotationByName(const char* name)
{
    // A null name or a missing list skips the loop and ends at the invalid node. The compare is
    // case-sensitive and the first match wins.
    for (size_t i = 0; name && m_pAnnotations && i < m_pAnnotations->size(); ++i)
        if ((*m_pAnnotations)[i].m_sName == name)
            return Annotation((UINT)i);
    return &m_pEffect->m_Invalid;
}

bool FxCore::ComponentOffset(uint32_t element, uint32_t row, uint32_t column, uint32_t& offset) const
{
    if (m_eKind == FxCore_ANNOTATION)
    {
        // Annotation values are packed words, four to a row, and the element is ignored. With
        // three floats (12 bytes), column 2 gives offset 8 and fits, while column 3 gives 12 and
        // is refused.
        offset = (row * 4 + column) * 4;
        return offset + 4 <= m_vOwnBytes.size();
    }
    // Classes above MATRIX_COLUMNS have no single components to address.
    if (!m_pType || m_pType->m_uClass > TF_FXCLASS_MATRIX_COLUMNS)
        return false;
    const tfEffectMember& t = *m_pType;
    // m_uElements is 0 for a variable that is no array; it then counts as one element.
    if (element >= (t.m_uElements ? t.m_uElements : 1) || row >= t.m_uRows || column >= t.m_uColumns)
        return false;
    const uint32_t at = element * t.m_uStride;
    // Each stored row or column of a matrix starts 16 bytes after the one before. For element 1,
    // stride 64, row 1 and column 2, column storage gives 64 + 32 + 4 = 100 and row storage 64 +
    // 16 + 8 = 88. Scalars and vectors use only the column step.
    offset = t.m_uClass == TF_FXCLASS_MATRIX_COLUMNS ? at + column * 16 + row * 4
             : t.m_uClass == TF_FXCLASS_MATRIX_ROWS  ? at + row * 16 + column * 4
                                                     : at + column * 4;
    return true;
}

// The typed setters for numbers all end here. On failure nothing is written and nothing is marked
// dirty.
HRESULT FxCore::WriteComponent(uint32_t element, uint32_t row, uint32_t column, double value)
{
    uint32_t offset = 0, size = 0;
    uint8_t* bytes = Bytes(size);
    // Added in 64 bits, so a large offset cannot wrap around and pass the bound.
    if (!bytes || !ComponentOffset(element, row, column, offset) || (uint64_t)m_uOffset + offset + 4 > size)
        return E_INVALIDARG;
    uint32_t word = 0;
    // The stored type, not the setter called, picks the conversion. Integers go through int64_t so
    // that -1.0 becomes 0xFFFFFFFF; casting a negative double straight to uint32_t is undefined.
    // Fractions are cut toward zero.
    const uint32_t type = BaseType();
    if (type == TF_FXTYPE_FLOAT)
    {
        // Narrowed first, because the word must hold the bits of a 4-byte float, not part of the
        // double.
        const float f = (float)value;
        std::memcpy(&word, &f, 4);
    }
    else if (type == TF_FXTYPE_BOOL)
        word = value != 0.0 ? 1u : 0u;
    else
        word = (uint32_t)(int64_t)value;
    std::memcpy(bytes + m_uOffset + offset, &word, 4);
    MarkDirty();
    return S_OK;
}

// Mirror of WriteComponent with the same bounds; value is left untouched on failure.
HRESULT FxCore::ReadComponent(uint32_t element, uint32_t row, uint32_t column, double& value)
{
    uint32_t offset = 0, size = 0;
    uint8_t* bytes = Bytes(size);
    if (!bytes || !ComponentOffset(element, row, column, offset) || (uint64_t)m_uOffset + offset + 4 > size)
        return E_INVALIDARG;
    uint32_t word = 0;
    std::memcpy(&word, bytes + m_uOffset + offset, 4);
    // The word 0xFFFFFFFF reads as 4294967295 from a uint variable and as -1 from an int one;
    // double holds both exactly.
    const uint32_t type = BaseType();
    if (type == TF_FXTYPE_FLOAT)
    {
        float f;
        std::memcpy(&f, &word, 4);
        value = f;
    }
    else if (type == TF_FXTYPE_UINT || type == TF_FXTYPE_BOOL)
        value = word;
    else
        value = (int32_t)word;
    return S_OK;
}

// ---- Type ----
BOOL FxType::IsValid() { return m_pCore->Valid(); }

HRESULT FxType::GetDesc(D3DX11_EFFECT_TYPE_DESC* pDesc)
{
    if (!pDesc || !m_pCore->Valid())
        return E_FAIL;
    *pDesc = D3DX11_EFFECT_TYPE_DESC{};
    if (const tfEffectMember* t = m_pCore->m_pType)
    {
        // Borrowed from the type description, so the pointer lasts only as long as that does.
        pDesc->TypeName = t->m_sTypeName.c_str();
        pDesc->Class = t->m_uClass;
        pDesc->Type = t->m_uType == TF_FXTYPE_STRUCT ? 0 : t->m_uType;
        pDesc->Elements = t->m_uElements;
        pDesc->Members = (UINT)t->m_vMembers.size();
        pDesc->Rows = t->m_uRows;
        pDesc->Columns = t->m_uColumns;
        pDesc->UnpackedSize = t->m_uSize;
        pDesc->Stride = t->m_uStride;
        // PackedSize counts components without padding: a 4x3 matrix in an array of 2 gives 4 * 3
        // * 4 = 48, times 2 = 96. Classes above MATRIX_COLUMNS report 0.
        const uint32_t one = t->m_uClass <= TF_FXCLASS_MATRIX_COLUMNS ? t->m_uRows * t->m_uColumns * 4 : 0;
        pDesc->PackedSize = one * (t->m_uElements ? t->m_uElements : 1);
    }
    else if (m_pCore->m_pAnnotation)
    {
        pDesc->TypeName = m_pCore->m_pAnnotation->m_uType == TF_FXTYPE_STRING ? "string" : "annotation";
        pDesc->Class = m_pCore->AnnotationClass();
        pDesc->Type = m_pCore->m_pAnnotation->m_uType;
        // An annotation is described as one row with a column per stored float; Elements, Members
        // and the sizes keep their zeros.
        pDesc->Rows = 1;
        pDesc->Columns = (UINT)m_pCore->m_pAnnotation->m_vFloats.size();
    }
    else if (m_pCore->m_eKind == FxCore_BUFFER)
        pDesc->TypeName = "cbuffer";
    return S_OK;
}

// ---- Every view ----
template <class I>
BOOL FxView<I>::IsValid()
{
    return m_pCore->Valid();
}
// Not null even for the invalid node, whose type view then answers IsValid with FALSE.
template <class I>
ID3DX11EffectType* FxView<I>::GetType()
{
    return &m_pCore->m_Type;
}

template <class I>
HRESULT FxView<I>::GetDesc(D3DX11_EFFECT_VARIABLE_DESC* pDesc)
{
    if (!pDesc || !m_pCore->Valid())
        return E_FAIL;
    *pDesc = D3DX11_EFFECT_VARIABLE_DESC{};
    // Name and Semantic point into the node's own strings and last as long as the node. A missing
    // semantic is reported as null, not as an empty string.
    pDesc->Name = m_pCore->m_sName.c_str();
    pDesc->Semantic = m_pCore->m_sSemantic.empty() ? nullptr : m_pCore->m_sSemantic.c_str();
    pDesc->Annotations = m_pCore->m_pAnnotations ? (UINT)m_pCore->m_pAnnotations->size() : 0;
    pDesc->BufferOffset = m_pCore->m_uOffset;
    return S_OK;
}

template <class I>
ID3DX11EffectVariable* FxView<I>::GetAnnotationByIndex(UINT Index)
{
    return &m_pCore->Annotation(Index)->m_Plain;
}

template <class I>
ID3DX11EffectVariable* FxView<I>::GetAnnotationByName(const char* Name)
{
    return &m_pCore->AnnotationByName(Name)->m_Plain;
}

template <class I>
ID3DX11EffectVariable* FxView<I>::GetMemberByIndex(UINT Index)
{
    const tfEffectMember* t = m_pCore->m_pType;
    // An array must go through GetElement first, since a member of the whole array has no single
    // offset.
    if (!m_pCore->Valid() || !t || t->m_uElements || Index >= t->m_vMembers.size())
        return &m_pCore->m_pEffect->m_Invalid.m_Plain;
    const uint64_t key = (2ull << 40) | Index;
    if (FxCore* c = m_pCore->Child(key))
        return &c->m_Plain;
    auto core = std::make_unique<FxCore>(m_pCore->m_pEffect, FxCore_VARIABLE);
    // Points into the parent's type, which for a struct element is the parent's m_pOwnType. That
    // holds because the parent owns this child and so outlives it.
    core->m_pType = &t->m_vMembers[Index];
    core->m_sName = t->m_vMembers[Index].m_sName;
    core->m_uBuffer = m_pCore->m_uBuffer;
    // Member offsets count from the start of their struct: a struct at 128 with a member at 16
    // gives 144, and deeper nesting keeps adding the same way.
    core->m_uOffset = m_pCore->m_uOffset + t->m_vMembers[Index].m_uOffset;
    FxCore* out = core.get();
    m_pCore->m_Children[key] = std::move(core);
    return &out->m_Plain;
}

template <class I>
ID3DX11EffectVariable* FxView<I>::GetMemberByName(const char* Name)
{
    const tfEffectMember* t = m_pCore->m_pType;
    // Goes on through GetMemberByIndex for its checks and cache, so a name found on an array still
    // gives the invalid node.
    for (size_t i = 0; Name && t && i < t->m_vMembers.size(); ++i)
        if (t->m_vMembers[i].m_sName == Name)
            return GetMemberByIndex((UINT)i);
    return &m_pCore->m_pEffect->m_Invalid.m_Plain;
}

template <class I>
ID3DX11EffectVariable* FxView<I>::GetElement(UINT Index)
{
    const tfEffectMember* t = m_pCore->m_pType;
    // m_uElements is 0 for a variable that is no array, so every index on it is refused here.
    // Object arrays are refused as well: views and samplers are stored per variable, not per
    // element.
    if (!m_pCore->Valid() || !t || Index >= t->m_uElements || t->m_uClass == TF_FXCLASS_OBJECT)
        return &m_pCore->m_pEffect->m_Invalid.m_Plain;
    const uint64_t key = (3ull << 40) | Index;
    if (FxCore* c = m_pCore->Child(key))
        return &c->m_Plain;
    auto core = std::make_unique<FxCore>(m_pCore->m_pEffect, FxCore_VARIABLE);
    // The element needs a type that is no longer an array, or GetMemberByIndex would refuse it and
    // FxRangeOk would accept more than one entry. It gets its own copy because the parent still
    // uses the original.
    core->m_pOwnType = std::make_unique<tfEffectMember>(*t);
    core->m_pOwnType->m_uElements = 0;
    core->m_pOwnType->m_uOffset = 0;
    // An element spans one stride, but no more than the whole array: a one-entry float array of
    // size 4 and stride 16 yields 4, which keeps SetRawValue inside the variable.
    core->m_pOwnType->m_uSize = t->m_uStride < t->m_uSize ? t->m_uStride : t->m_uSize;
    core->m_pType = core->m_pOwnType.get();
    core->m_sName = m_pCore->m_sName;
    core->m_uBuffer = m_pCore->m_uBuffer;
    // For an array at 64 with stride 32, element 2 starts at 64 + 2 * 32 = 128.
    core->m_uOffset = m_pCore->m_uOffset + Index * t->m_uStride;
    FxCore* out = core.get();
    m_pCore->m_Children[key] = std::move(core);
    return &out->m_Plain;
}

template <class I>
ID3DX11EffectConstantBuffer* FxView<I>::GetParentConstantBuffer()
{
    // Members and elements copy m_uBuffer from their parent, so at any depth they lead to the same
    // buffer node.
    if (m_pCore->m_eKind == FxCore_VARIABLE && m_pCore->m_uBuffer < m_pCore->m_pEffect->m_vBufferCores.size())
        return &m_pCore->m_pEffect->m_vBufferCores[m_pCore->m_uBuffer]->m_BufferView;
    return &m_pCore->m_pEffect->m_Invalid.m_BufferView;
}

template <class I>
ID3DX11EffectScalarVariable* FxView<I>::AsScalar()
{
    return &m_pCore->m_Scalar;
}
template <class I>
ID3DX11EffectVectorVariable* FxView<I>::AsVector()
{
    return &m_pCore->m_Vector;
}
template <class I>
ID3DX11EffectMatrixVariable* FxView<I>::AsMatrix()
{
    return &m_pCore->m_Matrix;
}
template <class I>
ID3DX11EffectStringVariable* FxView<I>::AsString()
{
    return &m_pCore->m_String;
}
template <class I>
ID3DX11EffectShaderResourceVariable* FxView<I>::AsShaderResource()
{
    return &m_pCore->m_Resource;
}
template <class I>
ID3DX11EffectSamplerVariable* FxView<I>::AsSampler()
{
    return &m_pCore->m_Sampler;
}
template <class I>
ID3DX11EffectConstantBuffer* FxView<I>::AsConstantBuffer()
{
    return &m_pCore->m_BufferView;
}

template <class I>
HRESULT FxView<I>::SetRawValue(const void* pData, UINT ByteOffset, UINT ByteCount)
{
    uint32_t size = 0;
    uint8_t* bytes = m_pCore->Bytes(size);
    // A BUFFER node may be written over its whole length, a variable only within its own size, so
    // a write cannot spill into its neighbour. On a 16-byte variable, ByteOffset 12 with ByteCount
    // 8 ends at 20 and is refused. Annotations take no raw writes.
    const uint32_t own = m_pCore->m_eKind == FxCore_BUFFER ? size : (m_pCore->m_pType ? m_pCore->m_pType->m_uSize : 0);
    if (!m_pCore->Valid() || m_pCore->m_eKind == FxCore_ANNOTATION || !bytes || (!pData && ByteCount) ||
        (uint64_t)ByteOffset + ByteCount > own || (uint64_t)m_pCore->m_uOffset + ByteOffset + ByteCount > size)
        return E_INVALIDARG;
    // pData may be null when ByteCount is 0, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (ByteCount)
        std::memcpy(bytes + m_pCore->m_uOffset + ByteOffset, pData, ByteCount);
    // MarkDirty raises the flag only for VARIABLE nodes, so a write to a whole buffer does it
    // here. The index is in range, because Bytes returned a pointer for it.
    if (m_pCore->m_eKind == FxCore_BUFFER)
        m_pCore->m_pEffect->m_vBuffers[m_pCore->m_uBuffer].m_bDirty = true;
    m_pCore->MarkDirty();
    return S_OK;
}

// Accepts annotations too, unlike SetRawValue; they give the words converted in
// FxCore::Annotation.
template <class I>
HRESULT FxView<I>::GetRawValue(void* pData, UINT ByteOffset, UINT ByteCount)
{
    uint32_t size = 0;
    uint8_t* bytes = m_pCore->Bytes(size);
    if (!m_pCore->Valid() || !bytes || (!pData && ByteCount) ||
        (uint64_t)m_pCore->m_uOffset + ByteOffset + ByteCount > size)
        return E_INVALIDARG;
    if (ByteCount)
        std::memcpy(pData, bytes + m_pCore->m_uOffset + ByteOffset, ByteCount);
    return S_OK;
}

// The bodies of FxView live in this source file, so other sources can link to them only through
// these instantiations. A view on a further interface needs its own line here.
template class FxView<ID3DX11EffectVariable>;
template class FxView<ID3DX11EffectScalarVariable>;
template class FxView<ID3DX11EffectVectorVariable>;
template class FxView<ID3DX11EffectMatrixVariable>;
template class FxView<ID3DX11EffectStringVariable>;
template class FxView<ID3DX11EffectShaderResourceVariable>;
template class FxView<ID3DX11EffectSamplerVariable>;
template class FxView<ID3DX11EffectConstantBuffer>;

namespace
{
// A failing array set writes nothing: the whole range must lie inside the array.
bool FxRangeOk(const FxCore* core, UINT offset, UINT count)
{
    // A variable that is no array counts as one element, a node without a type as none. The 64-bit
    // sum matters: offset 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and pass.
    const uint32_t elements = core->m_pType ? (core->m_pType->m_uElements ? core->m_pType->m_uElements : 1) : 0;
    return (uint64_t)offset + count <= elements;
}
} // namespace

// ---- Scalars ----
BOOL FxScalar::IsValid() { return m_pCore->Valid() && m_pCore->Class() == TF_FXCLASS_SCALAR; }
// The single-value calls address element 0, so on an array they set its first entry.
HRESULT FxScalar::SetFloat(float Value) { return IsValid() ? m_pCore->WriteComponent(0, 0, 0, Value) : E_FAIL; }
HRESULT FxScalar::SetInt(int Value) { return IsValid() ? m_pCore->WriteComponent(0, 0, 0, Value) : E_FAIL; }
// Brought to 0 or 1 first, so an int or float variable also gets 1 for any nonzero BOOL.
HRESULT FxScalar::SetBool(BOOL Value) { return IsValid() ? m_pCore->WriteComponent(0, 0, 0, Value ? 1 : 0) : E_FAIL; }

// Every failure comes back as E_FAIL and leaves *pValue as it was.
HRESULT FxScalar::GetFloat(float* pValue)
{
    double v = 0;
    if (!IsValid() || !pValue || FAILED(m_pCore->ReadComponent(0, 0, 0, v)))
        return E_FAIL;
    *pValue = (float)v;
    return S_OK;
}

// A float variable is cut toward zero: 2.9 reads as 2 and -2.9 as -2.
HRESULT FxScalar::GetInt(int* pValue)
{
    double v = 0;
    if (!IsValid() || !pValue || FAILED(m_pCore->ReadComponent(0, 0, 0, v)))
        return E_FAIL;
    *pValue = (int)v;
    return S_OK;
}

HRESULT FxScalar::GetBool(BOOL* pValue)
{
    double v = 0;
    if (!IsValid() || !pValue || FAILED(m_pCore->ReadComponent(0, 0, 0, v)))
        return E_FAIL;
    *pValue = v != 0.0;
    return S_OK;
}

// The source is packed, one float per entry, while ComponentOffset spreads the entries by the
// variable's stride; a plain memcpy would put them in the wrong places. Count 0 succeeds with a
// null pData if Offset is within range.
HRESULT FxScalar::SetFloatArray(const float* pData, UINT Offset, UINT Count)
{
    if (!IsValid() || (!pData && Count))
        return E_FAIL;
    if (!FxRangeOk(m_pCore, Offset, Count))
        return E_INVALIDARG;
    for (UINT i = 0; i < Count; ++i)
        if (FAILED(m_pCore->WriteComponent(Offset + i, 0, 0, pData[i])))
            return E_INVALIDARG;
    return S_OK;
}

HRESULT FxScalar::SetIntArray(const int* pData, UINT Offset, UINT Count)
{
    if (!IsValid() || (!pData && Count))
        return E_FAIL;
    if (!FxRangeOk(m_pCore, Offset, Count))
        return E_INVALIDARG;
    for (UINT i = 0; i < Count; ++i)
        if (FAILED(m_pCore->WriteComponent(Offset + i, 0, 0, pData[i])))
            return E_INVALIDARG;
    return S_OK;
}

// ---- Vectors ----
BOOL FxVector::IsValid() { return m_pCore->Valid() && m_pCore->Class() == TF_FXCLASS_VECTOR; }

namespace
{
// Reads one value per column, so a three-column vector takes three from data. An annotation has no
// m_pType, which gives 0 columns and E_FAIL even when it counts as a vector.
template <class T>
HRESULT FxWriteVector(FxCore* core, uint32_t element, const T* data)
{
    const uint32_t columns = core->m_pType ? core->m_pType->m_uColumns : 0;
    for (uint32_t c = 0; c < columns; ++c)
        if (FAILED(core->WriteComponent(element, 0, c, (double)data[c])))
            return E_INVALIDARG;
    return columns ? S_OK : E_FAIL;
}
} // namespace

HRESULT FxVector::SetFloatVector(const float* pData)
{
    return IsValid() && pData ? FxWriteVector(m_pCore, 0, pData) : E_FAIL;
}
HRESULT FxVector::SetIntVector(const int* pData)
{
    return IsValid() && pData ? FxWriteVector(m_pCore, 0, pData) : E_FAIL;
}
// For a bool vector WriteComponent stores any nonzero entry as 1.
HRESULT FxVector::SetBoolVector(const BOOL* pData)
{
    return IsValid() && pData ? FxWriteVector(m_pCore, 0, pData) : E_FAIL;
}

HRESULT FxVector::GetFloatVector(float* pData)
{
    // An annotation of several floats passes IsValid without having a type, hence the separate
    // m_pType test.
    if (!IsValid() || !pData || !m_pCore->m_pType)
        return E_FAIL;
    for (uint32_t c = 0; c < m_pCore->m_pType->m_uColumns; ++c)
    {
        double v = 0;
        if (FAILED(m_pCore->ReadComponent(0, 0, c, v)))
            return E_FAIL;
        pData[c] = (float)v;
    }
    return S_OK;
}

HRESULT FxVector::SetFloatVectorArray(const float* pData, UINT Offset, UINT Count)
{
    if (!IsValid() || (!pData && Count))
        return E_FAIL;
    if (!FxRangeOk(m_pCore, Offset, Count))
        return E_INVALIDARG;
    // The source holds four floats per vector whatever the column count: for three-column vectors
    // entry 1 is read from pData[4], and pData[3] is skipped.
    for (UINT i = 0; i < Count; ++i)
        if (FAILED(FxWriteVector(m_pCore, Offset + i, pData + 4 * i)))
            return E_INVALIDARG;
    return S_OK;
}

// ---- Matrices ----
BOOL FxMatrix::IsValid()
{
    // AnnotationClass yields no matrix class, so a valid matrix has m_pType set; FxWriteMatrix and
    // GetMatrix rely on that when they dereference it.
    return m_pCore->Valid() &&
           (m_pCore->Class() == TF_FXCLASS_MATRIX_ROWS || m_pCore->Class() == TF_FXCLASS_MATRIX_COLUMNS);
}

namespace
{
// Element (r, c) of the given 4x4 row-after-row matrix, or of its transpose.
HRESULT FxWriteMatrix(FxCore* core, uint32_t element, const float* m, bool transpose)
{
    const tfEffectMember& t = *core->m_pType;
    // Only the variable's own rows and columns are read, but the source step stays 4 per row. For
    // r = 1 and c = 2 that is m[6], or m[9] when transposed. The storage order is left to
    // ComponentOffset, so transpose does not depend on it.
    for (uint32_t r = 0; r < t.m_uRows; ++r)
        for (uint32_t c = 0; c < t.m_uColumns; ++c)
            if (FAILED(core->WriteComponent(element, r, c, transpose ? m[c * 4 + r] : m[r * 4 + c])))
                return E_INVALIDARG;
    return S_OK;
}
} // namespace

HRESULT FxMatrix::SetMatrix(const float* pData)
{
    return IsValid() && pData ? FxWriteMatrix(m_pCore, 0, pData, false) : E_FAIL;
}
HRESULT FxMatrix::SetMatrixTranspose(const float* pData)
{
    return IsValid() && pData ? FxWriteMatrix(m_pCore, 0, pData, true) : E_FAIL;
}

HRESULT FxMatrix::SetMatrixArray(const float* pData, UINT Offset, UINT Count)
{
    if (!IsValid() || (!pData && Count))
        return E_FAIL;
    if (!FxRangeOk(m_pCore, Offset, Count))
        return E_INVALIDARG;
    // Each matrix takes 16 floats of the source, even when the variable has fewer rows or columns.
    for (UINT i = 0; i < Count; ++i)
        if (FAILED(FxWriteMatrix(m_pCore, Offset + i, pData + 16 * i, false)))
            return E_INVALIDARG;
    return S_OK;
}

HRESULT FxMatrix::SetMatrixTransposeArray(const float* pData, UINT Offset, UINT Count)
{
    if (!IsValid() || (!pData && Count))
        return E_FAIL;
    if (!FxRangeOk(m_pCore, Offset, Count))
        return E_INVALIDARG;
    for (UINT i = 0; i < Count; ++i)
        if (FAILED(FxWriteMatrix(m_pCore, Offset + i, pData + 16 * i, true)))
            return E_INVALIDARG;
    return S_OK;
}

HRESULT FxMatrix::GetMatrix(float* pData)
{
    if (!IsValid() || !pData)
        return E_FAIL;
    // Cells the variable lacks stay 0: for a matrix of 4 rows and 3 columns these are indices 3,
    // 7, 11 and 15.
    for (int i = 0; i < 16; ++i)
        pData[i] = 0.f;
    const tfEffectMember& t = *m_pCore->m_pType;
    for (uint32_t r = 0; r < t.m_uRows; ++r)
        for (uint32_t c = 0; c < t.m_uColumns; ++c)
        {
            double v = 0;
            if (FAILED(m_pCore->ReadComponent(0, r, c, v)))
                return E_FAIL;
            // Written row after row, the layout SetMatrix takes, so the result can be passed
            // straight back to it.
            pData[r * 4 + c] = (float)v;
        }
    return S_OK;
}

// ---- Objects ----
BOOL FxString::IsValid() { return m_pCore->Valid() && m_pCore->BaseType() == TF_FXTYPE_STRING; }

HRESULT FxString::GetString(const char** ppString)
{
    if (!IsValid() || !ppString)
        return E_FAIL;
    // An annotation carries its string itself; a string variable finds it in the blob under its
    // top-level index. Either way the caller gets a borrowed pointer and must not free it.
    if (m_pCore->m_pAnnotation)
        *ppString = m_pCore->m_pAnnotation->m_sString.c_str();
    else if (m_pCore->m_uVariable < m_pCore->m_pEffect->m_Blob.m_vVariables.size())
        *ppString = m_pCore->m_pEffect->m_Blob.m_vVariables[m_pCore->m_uVariable].m_sString.c_str();
    else
        return E_FAIL;
    return S_OK;
}

BOOL FxResource::IsValid()
{
    return m_pCore->Valid() && m_pCore->m_eKind == FxCore_VARIABLE && m_pCore->BaseType() == TF_FXTYPE_TEXTURE &&
           m_pCore->m_uVariable < m_pCore->m_pEffect->m_vViews.size();
}

HRESULT FxResource::SetResource(ID3D11ShaderResourceView* pResource)
{
    if (!IsValid())
        return E_FAIL;
    // A reference to the list entry, so the assignment below changes the effect and not a local
    // copy.
    ID3D11ShaderResourceView*& slot = m_pCore->m_pEffect->m_vViews[m_pCore->m_uVariable];
    // AddRef comes before Release: if the same view is set again and the slot holds its last
    // reference, releasing first would destroy it. Null clears the slot.
    if (pResource)
        pResource->AddRef();
    if (slot)
        slot->Release();
    slot = pResource;
    return S_OK;
}

HRESULT FxResource::GetResource(ID3D11ShaderResourceView** ppResource)
{
    if (!IsValid() || !ppResource)
        return E_FAIL;
    *ppResource = m_pCore->m_pEffect->m_vViews[m_pCore->m_uVariable];
    // The caller owns this added reference and must release it. An empty slot gives null with
    // S_OK.
    if (*ppResource)
        (*ppResource)->AddRef();
    return S_OK;
}

BOOL FxSampler::IsValid()
{
    return m_pCore->Valid() && m_pCore->m_eKind == FxCore_VARIABLE && m_pCore->BaseType() == TF_FXTYPE_SAMPLER &&
           m_pCore->m_uVariable < m_pCore->m_pEffect->m_vSamplers.size();
}

HRESULT FxSampler::SetSampler(UINT Index, ID3D11SamplerState* pSampler)
{
    if (!IsValid() || Index != 0)
        return E_FAIL;
    ID3D11SamplerState*& slot = m_pCore->m_pEffect->m_vSamplers[m_pCore->m_uVariable];
    // Same order as in SetResource, for the case that the sampler is already in the slot.
    if (pSampler)
        pSampler->AddRef();
    if (slot)
        slot->Release();
    slot = pSampler;
    return S_OK;
}

HRESULT FxSampler::GetSampler(UINT Index, ID3D11SamplerState** ppSampler)
{
    if (!IsValid() || Index != 0 || !ppSampler)
        return E_FAIL;
    *ppSampler = m_pCore->m_pEffect->m_vSamplers[m_pCore->m_uVariable];
    // The caller must release this reference; null with S_OK means no sampler is set.
    if (*ppSampler)
        (*ppSampler)->AddRef();
    return S_OK;
}

// Needs no Valid() test, as INVALID is a kind of its own.
BOOL FxBufferView::IsValid() { return m_pCore->m_eKind == FxCore_BUFFER; }

// Relies on a BUFFER node carrying an m_uBuffer inside m_vBuffers. A null m_pBuffer is passed on
// with S_OK, so callers must test the pointer as well as the result, and release it when it is
// set.
HRESULT FxBufferView::GetConstantBuffer(ID3D11Buffer** ppConstantBuffer)
{
    if (!IsValid() || !ppConstantBuffer)
        return E_FAIL;
    *ppConstantBuffer = m_pCore->m_pEffect->m_vBuffers[m_pCore->m_uBuffer].m_pBuffer;
    if (*ppConstantBuffer)
        (*ppConstantBuffer)->AddRef();
    return S_OK;
}
} // namespace tfEffects11
