// Reflection: computed once at compile time from the SPIR-V (offsets follow HLSL packing,
// as the front end lays them out), answered later from the container.
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "tfD3DCompilerInternal.h"

namespace tfD3DCompiler
{
namespace
{
// At compile time Reflect turns SPIR-V into plain tables in a tfShaderBlob, and D3DReflect later
// serves those tables through the D3D11 reflection interfaces without parsing SPIR-V again.
// Reflect first has PackBuffers rewrite the buffer offsets in the words to HLSL packing, then
// parses the patched words afresh and reads bindings, buffers and signatures from them, so that
// order matters. A Cross owns the SPIRV-Cross context of one such pass; the compiler and resource
// handles belong to that context and die with it. On the answering side a ReflectionImpl owns the
// blob, and its buffer, variable and type objects are thin views pointing into it.
struct Cross
{
    spvc_context m_Context = nullptr;
    spvc_compiler m_Compiler = nullptr;
    ~Cross()
    {
        if (m_Context)
            spvc_context_destroy(m_Context);
    }
};

// Base types without a case here, such as 16-bit or 64-bit integers, come out as D3D_SVT_VOID,
// which ScalarName then spells "void".
uint32_t TypeOf(spvc_basetype base)
{
    switch (base)
    {
    case SPVC_BASETYPE_FP32:
        return D3D_SVT_FLOAT;
    case SPVC_BASETYPE_FP64:
        return D3D_SVT_DOUBLE;
    case SPVC_BASETYPE_INT32:
        return D3D_SVT_INT;
    case SPVC_BASETYPE_UINT32:
        return D3D_SVT_UINT;
    case SPVC_BASETYPE_BOOLEAN:
        return D3D_SVT_BOOL;
    default:
        return D3D_SVT_VOID;
    }
}

const char* ScalarName(uint32_t type)
{
    switch (type)
    {
    case D3D_SVT_FLOAT:
        return "float";
    case D3D_SVT_DOUBLE:
        return "double";
    case D3D_SVT_INT:
        return "int";
    case D3D_SVT_UINT:
        return "uint";
    case D3D_SVT_BOOL:
        return "bool";
    default:
        return "void";
    }
}

// Members of a structure type, with sizes as HLSL counts them (no padding after the last element).
void ReadMembers(spvc_compiler c, spvc_type_id structId, std::vector<tfShaderVariable>& out)
{
    // Works depth first: a nested structure fills its own m_vMembers before its size is taken from
    // them. The offsets read here are the ones Patch wrote, relative to the start of the enclosing
    // structure, not of the buffer.
    const spvc_type st = spvc_compiler_get_type_handle(c, structId);
    const unsigned n = spvc_type_get_num_member_types(st);
    for (unsigned i = 0; i < n; ++i)
    {
        tfShaderVariable v;
        // The name is looked up by structure id and member index, because SPIR-V attaches member
        // names to the structure and not to the member's type.
        const char* name = spvc_compiler_get_member_name(c, structId, i);
        v.m_sName = name ? name : "";
        unsigned offset = 0;
        spvc_compiler_type_struct_member_offset(c, st, i, &offset);
        v.m_uOffset = offset;
        const spvc_type_id memberId = spvc_type_get_member_type(st, i);
        const spvc_type mt = spvc_compiler_get_type_handle(c, memberId);
        const unsigned dims = spvc_type_get_num_array_dimensions(mt);
        // Zero elements means that the member is not an array; an array of one element reports 1.
        v.m_uElements = dims ? (uint32_t)spvc_type_get_array_dimension(mt, 0) : 0;
        uint32_t elementSize = 0;
        if (spvc_type_get_basetype(mt) == SPVC_BASETYPE_STRUCT)
        {
            v.m_uClass = D3D_SVC_STRUCT;
            v.m_uType = D3D_SVT_VOID;
            // The element type: arrays of structures carry the structure as their base type.
            const spvc_type_id elem = spvc_type_get_base_type_id(mt);
            ReadMembers(c, elem, v.m_vMembers);
            const char* typeName = spvc_compiler_get_name(c, elem);
            v.m_sTypeName = typeName ? typeName : "";
            // A structure ends where its last member ends, without rounding up to 16. Members at
            // offsets 0 and 16 with a last size of 4 give 20. An empty structure keeps size 0.
            if (!v.m_vMembers.empty())
                elementSize = v.m_vMembers.back().m_uOffset + v.m_vMembers.back().m_uSize;
            v.m_uRows = v.m_uColumns = 1;
        }
        else
        {
            v.m_uType = TypeOf(spvc_type_get_basetype(mt));
            const unsigned vec = spvc_type_get_vector_size(mt);
            const unsigned cols = spvc_type_get_columns(mt);
            if (cols > 1)
            {
                // HLSL's RxC arrives as C vectors... of R components transposed: SPIR-V columns are HLSL rows.
                unsigned stride = 16;
                spvc_compiler_type_struct_member_matrix_stride(c, st, i, &stride);
                // The decoration sits on the structure member and not on the matrix type, so it is
                // queried with structId and the index. Because SPIR-V columns stand for HLSL rows,
                // RowMajor here means column-major in HLSL terms, which is why the classes below
                // look swapped.
                const bool rowMajor = spvc_compiler_has_member_decoration(c, structId, i, SpvDecorationRowMajor);
                v.m_uRows = cols;
                v.m_uColumns = vec;
                v.m_uClass = rowMajor ? D3D_SVC_MATRIX_COLUMNS : D3D_SVC_MATRIX_ROWS;
                // The last register counts only for the components it holds. With cols 4, vec 3
                // and stride 16, a float4x3 takes 16 * 2 + 16 = 48 bytes when rowMajor is set
                // (three registers of four) and 16 * 3 + 12 = 60 otherwise (four registers of
                // three).
                elementSize = rowMajor ? stride * (vec - 1) + 4 * cols : stride * (cols - 1) + 4 * vec;
                v.m_sTypeName = std::string(ScalarName(v.m_uType)) + std::to_string(cols) + "x" + std::to_string(vec);
            }
            else
            {
                v.m_uRows = 1;
                v.m_uColumns = vec;
                v.m_uClass = vec > 1 ? D3D_SVC_VECTOR : D3D_SVC_SCALAR;
                elementSize = 4 * vec;
                v.m_sTypeName = std::string(ScalarName(v.m_uType)) + (vec > 1 ? std::to_string(vec) : "");
            }
        }
        if (v.m_uElements > 0)
        {
            // The initial 16 is the register size and stands if the query writes nothing.
            unsigned stride = 16;
            spvc_compiler_type_struct_member_array_stride(c, st, i, &stride);
            // The last element is counted without its padding: float a[3] with stride 16 has 16 *
            // 2 + 4 = 36 bytes, so a following float can sit at offset 36.
            v.m_uSize = stride * (v.m_uElements - 1) + elementSize;
        }
        else
            v.m_uSize = elementSize;
        out.push_back(std::move(v));
    }
}

uint32_t DimensionOf(spvc_type t)
{
    const bool arrayed = spvc_type_get_image_arrayed(t);
    switch (spvc_type_get_image_dimension(t))
    {
    case SpvDim1D:
        return D3D_SRV_DIMENSION_TEXTURE1D;
    case SpvDim2D:
        return spvc_type_get_image_multisampled(t) ? D3D_SRV_DIMENSION_TEXTURE2DMS
               : arrayed                           ? D3D_SRV_DIMENSION_TEXTURE2DARRAY
                                                   : D3D_SRV_DIMENSION_TEXTURE2D;
    case SpvDim3D:
        return D3D_SRV_DIMENSION_TEXTURE3D;
    case SpvDimCube:
        return D3D_SRV_DIMENSION_TEXTURECUBE;
    default:
        return D3D_SRV_DIMENSION_UNKNOWN;
    }
}

// Returns null for a built-in without an HLSL name in this table, which makes ReadParameters leave
// it out of the signature. systemValue is written in either case.
const char* BuiltinSemantic(SpvBuiltIn b, uint32_t& systemValue)
{
    switch (b)
    {
    // Two SPIR-V built-ins share one semantic: Position is what a vertex stage writes and
    // FragCoord is what a pixel stage reads, while HLSL calls both SV_Position.
    case SpvBuiltInPosition:
    case SpvBuiltInFragCoord:
        systemValue = D3D_NAME_POSITION;
        return "SV_Position";
    case SpvBuiltInVertexIndex:
        systemValue = D3D_NAME_VERTEX_ID;
        return "SV_VertexID";
    case SpvBuiltInInstanceIndex:
        systemValue = D3D_NAME_INSTANCE_ID;
        return "SV_InstanceID";
    case SpvBuiltInFrontFacing:
        systemValue = D3D_NAME_IS_FRONT_FACE;
        return "SV_IsFrontFace";
    case SpvBuiltInFragDepth:
        systemValue = D3D_NAME_DEPTH;
        return "SV_Depth";
    case SpvBuiltInPrimitiveId:
        systemValue = D3D_NAME_PRIMITIVE_ID;
        return "SV_PrimitiveID";
    default:
        systemValue = D3D_NAME_UNDEFINED;
        return nullptr;
    }
}

// Builds one signature, inputs or outputs, in two groups: built-ins first in the order SPIRV-Cross
// lists them, then user variables by location. The out list must arrive empty, since registers are
// numbered over its whole length at the end. The pixel flag matters only for outputs.
void ReadParameters(spvc_compiler c, spvc_resources res, bool input, bool pixel, std::vector<tfShaderParameter>& out)
{
    auto fill = [&](tfShaderParameter& p, spvc_type_id typeId) {
        const spvc_type t = spvc_compiler_get_type_handle(c, typeId);
        const spvc_basetype base = spvc_type_get_basetype(t);
        p.m_uComponentType = base == SPVC_BASETYPE_FP32     ? D3D_REGISTER_COMPONENT_FLOAT32
                             : base == SPVC_BASETYPE_INT32  ? D3D_REGISTER_COMPONENT_SINT32
                             : base == SPVC_BASETYPE_UINT32 ? D3D_REGISTER_COMPONENT_UINT32
                                                            : D3D_REGISTER_COMPONENT_UNKNOWN;
        const unsigned vec = std::max(1u, spvc_type_get_vector_size(t));
        // One bit per component, x lowest: a float3 gives (1 << 3) - 1 = 7, a scalar gives 1. The
        // clamp to 1..4 keeps the mask within the four components of a register.
        p.m_uMask = (1u << std::min(vec, 4u)) - 1;
    };
    const spvc_builtin_resource_type bt =
        input ? SPVC_BUILTIN_RESOURCE_TYPE_STAGE_INPUT : SPVC_BUILTIN_RESOURCE_TYPE_STAGE_OUTPUT;
    const spvc_reflected_builtin_resource* builtins = nullptr;
    size_t nb = 0;
    // Built-ins have a list of their own and carry no Location decoration, so they cannot be
    // merged into the sort by location below.
    spvc_resources_get_builtin_resource_list_for_type(res, bt, &builtins, &nb);
    for (size_t i = 0; i < nb; ++i)
    {
        tfShaderParameter p;
        const char* semantic = BuiltinSemantic(builtins[i].builtin, p.m_uSystemValue);
        if (!semantic)
            continue;
        // The front end upper-cases semantics; system values keep their usual spelling.
        tfSplitSemantic(semantic, p.m_sSemantic, p.m_uIndex);
        fill(p, builtins[i].value_type_id);
        out.push_back(p);
    }
    const spvc_reflected_resource* list = nullptr;
    size_t n = 0;
    spvc_resources_get_resource_list_for_type(
        res, input ? SPVC_RESOURCE_TYPE_STAGE_INPUT : SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &n);
    // Collected apart from out so that the sort cannot move the built-ins already placed there.
    std::vector<tfShaderParameter> located;
    for (size_t i = 0; i < n; ++i)
    {
        tfShaderParameter p;
        p.m_iLocation = (int32_t)spvc_compiler_get_decoration(c, list[i].id, SpvDecorationLocation);
        const char* declared = spvc_compiler_get_decoration_string(c, list[i].id, SpvDecorationHlslSemanticGOOGLE);
        // The semantic recorded by the front end wins; the variable's own name is the fallback
        // when the module carries no such decoration or an empty one.
        std::string full = declared && *declared ? declared : list[i].name;
        // Pixel outputs are named from their location, whatever semantic was recorded: location 2
        // becomes "SV_Target2".
        if (pixel && !input)
        {
            full = "SV_Target" + std::to_string(p.m_iLocation);
            p.m_uSystemValue = D3D_NAME_TARGET;
        }
        tfSplitSemantic(full, p.m_sSemantic, p.m_uIndex);
        fill(p, list[i].type_id);
        located.push_back(p);
    }
    std::sort(located.begin(), located.end(),
              [](const tfShaderParameter& a, const tfShaderParameter& b) { return a.m_iLocation < b.m_iLocation; });
    out.insert(out.end(), located.begin(), located.end());
    // The register is the position in the finished list, not the SPIR-V location. One built-in
    // followed by locations 0 and 1 gives registers 0, 1 and 2.
    for (size_t i = 0; i < out.size(); ++i)
        out[i].m_uRegister = (uint32_t)i;
}
// HLSL constant-buffer packing: a member never straddles a 16-byte register; arrays, matrices
// and structures start a register, and each array element starts one; what follows an
// aggregate packs into the rest of its last register.
class HlslLayout
{
public:
    explicit HlslLayout(spvc_compiler c) : m_Compiler(c) {}

    // End of the structure's last member.
    uint32_t Struct(spvc_type_id id)
    {
        // A structure type shared by several buffers or members is laid out once. Its offsets are
        // relative to its own start, so one result serves all uses, and repeated entries in
        // m_vOffsets are avoided.
        for (const auto& done : m_vEnds)
            if (done.first == id)
                return done.second;
        const spvc_type st = spvc_compiler_get_type_handle(m_Compiler, id);
        const unsigned n = spvc_type_get_num_member_types(st);
        uint32_t at = 0;
        for (unsigned i = 0; i < n; ++i)
        {
            const spvc_type_id memberId = spvc_type_get_member_type(st, i);
            const spvc_type mt = spvc_compiler_get_type_handle(m_Compiler, memberId);
            const unsigned dims = spvc_type_get_num_array_dimensions(mt);
            uint32_t count = 1;
            // A dimension reported as 0 counts as 1, so that count - 1 below cannot wrap around.
            for (unsigned d = 0; d < dims; ++d)
                count *= std::max<uint32_t>(1, spvc_type_get_array_dimension(mt, d));
            const bool isStruct = spvc_type_get_basetype(mt) == SPVC_BASETYPE_STRUCT;
            const unsigned vec = std::max(1u, spvc_type_get_vector_size(mt));
            const unsigned cols = spvc_type_get_columns(mt);
            uint32_t element;
            if (isStruct)
                element = Struct(spvc_type_get_base_type_id(mt));
            else if (cols > 1)
                element = spvc_compiler_has_member_decoration(m_Compiler, id, i, SpvDecorationRowMajor)
                              ? 16 * (vec - 1) + 4 * cols
                              : 16 * (cols - 1) + 4 * vec;
            else
                element = 4 * vec;
            uint32_t offset, size;
            if (dims || isStruct || cols > 1)
            {
                // Rounds up to the next register: an end of 20 gives 35 / 16 * 16 = 32, while 32
                // stays 32.
                offset = (at + 15) / 16 * 16;
                const uint32_t stride = (element + 15) / 16 * 16;
                // Padding lies between elements but not after the last one. A structure ending at
                // 20 has a stride of 32, and an array of two of them takes 32 + 20 = 52 bytes.
                size = stride * (count - 1) + element;
                if (dims)
                    m_vStrides.push_back({memberId, stride});
            }
            else
            {
                // A scalar or vector moves to a new register only if it would cross the boundary.
                // After a float3 ending at 12, a float fits exactly (12 + 4 = 16) and stays at 12,
                // but a float2 would reach 20 and goes to 16.
                offset = (at % 16) + element > 16 ? (at + 15) / 16 * 16 : at;
                size = element;
            }
            m_vOffsets.push_back({id, i, offset});
            at = offset + size;
        }
        // Stored after the loop, when the end is known. The recursion above may have added entries
        // for nested structures in the meantime.
        m_vEnds.push_back({id, at});
        return at;
    }

    // Writes the offsets and strides into the SPIR-V words.
    void Patch(std::vector<uint32_t>& words) const
    {
        // A SPIR-V module starts with a five-word header; instructions follow, each with its word
        // count in the high half of its first word and its opcode in the low half.
        for (size_t at = 5; at < words.size();)
        {
            const uint32_t count = words[at] >> 16, op = words[at] & 0xFFFFu;
            // A count of 0 would loop forever, and one that runs past the end would make the
            // operand reads below leave the vector.
            if (count == 0 || at + count > words.size())
                break;
            // Operands are the structure id, member index, decoration and offset. Existing values
            // are overwritten in place and nothing is inserted, so the module keeps its length and
            // its instruction positions.
            if (op == SpvOpMemberDecorate && count == 5 && words[at + 3] == SpvDecorationOffset)
                for (const Offset& o : m_vOffsets)
                    if (o.m_uStruct == words[at + 1] && o.m_uMember == words[at + 2])
                        words[at + 4] = o.m_uOffset;
            // Here the target is the array type's own id, which is why the strides are stored by
            // type id and not by structure and member.
            if (op == SpvOpDecorate && count == 4 && words[at + 2] == SpvDecorationArrayStride)
                for (const auto& s : m_vStrides)
                    if (s.first == words[at + 1])
                        words[at + 3] = s.second;
            at += count;
        }
    }

private:
    struct Offset
    {
        uint32_t m_uStruct, m_uMember, m_uOffset;
    };
    spvc_compiler m_Compiler;
    // One entry for each member of each structure laid out, with offsets from that structure's
    // start.
    std::vector<Offset> m_vOffsets;
    // Array type id and its stride in bytes.
    std::vector<std::pair<uint32_t, uint32_t>> m_vStrides;
    // Structure type id and its unrounded end; the memo that Struct looks up first.
    std::vector<std::pair<uint32_t, uint32_t>> m_vEnds;
};

// Uses SPIRV-Cross only to learn the types, then edits the raw words. The parse made here still
// holds the old offsets, so the caller must parse again to see the new ones. On failure the words
// are left unchanged.
bool PackBuffers(std::vector<uint32_t>& words, std::string& error)
{
    Cross x;
    spvc_parsed_ir ir = nullptr;
    spvc_resources res = nullptr;
    if (spvc_context_create(&x.m_Context) != SPVC_SUCCESS ||
        spvc_context_parse_spirv(x.m_Context, words.data(), words.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(x.m_Context, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &x.m_Compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources(x.m_Compiler, &res) != SPVC_SUCCESS)
    {
        // The message belongs to the context, so it is copied into error before x is destroyed on
        // return. Without a context there is nothing to ask, hence the fixed text.
        error = x.m_Context ? spvc_context_get_last_error_string(x.m_Context) : "reflection failed";
        return false;
    }
    const spvc_reflected_resource* list = nullptr;
    size_t n = 0;
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &n);
    HlslLayout layout(x.m_Compiler);
    for (size_t i = 0; i < n; ++i)
        layout.Struct(list[i].base_type_id);
    layout.Patch(words);
    return true;
}
} // namespace

// Appends to the blob's lists, so they should arrive empty. A false return leaves the reason in
// error.
bool Reflect(tfShaderBlob& blob, std::string& error)
{
    // Changes the blob's own SPIR-V, so the stored code and the offsets reported for it agree.
    if (!PackBuffers(blob.m_vSpirv, error))
        return false;
    Cross x;
    spvc_parsed_ir ir = nullptr;
    spvc_resources res = nullptr;
    if (spvc_context_create(&x.m_Context) != SPVC_SUCCESS ||
        spvc_context_parse_spirv(x.m_Context, blob.m_vSpirv.data(), blob.m_vSpirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(x.m_Context, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                     &x.m_Compiler) != SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources(x.m_Compiler, &res) != SPVC_SUCCESS)
    {
        error = x.m_Context ? spvc_context_get_last_error_string(x.m_Context) : "reflection failed";
        return false;
    }
    spvc_compiler c = x.m_Compiler;
    const spvc_reflected_resource* list = nullptr;
    size_t n = 0;

    // Registers of different kinds share one binding number space in the SPIR-V, kept apart by a
    // base per kind. Subtracting the base gives back the HLSL slot: a texture bound at
    // TF_BINDING_TEXTURE_BASE + 3 is reported in slot 3.
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS, &list, &n);
    for (size_t i = 0; i < n; ++i)
        blob.m_vBindings.push_back(
            {list[i].name, D3D_SIT_SAMPLER,
             spvc_compiler_get_decoration(c, list[i].id, SpvDecorationBinding) - TF_BINDING_SAMPLER_BASE, 1, 0});
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &list, &n);
    for (size_t i = 0; i < n; ++i)
        blob.m_vBindings.push_back(
            {list[i].name, D3D_SIT_TEXTURE,
             spvc_compiler_get_decoration(c, list[i].id, SpvDecorationBinding) - TF_BINDING_TEXTURE_BASE, 1,
             DimensionOf(spvc_compiler_get_type_handle(c, list[i].type_id))});
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &n);
    for (size_t i = 0; i < n; ++i)
    {
        tfShaderConstantBuffer b;
        b.m_sName = list[i].name;
        b.m_uSlot = spvc_compiler_get_decoration(c, list[i].id, SpvDecorationBinding) - TF_BINDING_CBUFFER_BASE;
        ReadMembers(c, list[i].base_type_id, b.m_vVariables);
        const uint32_t end =
            b.m_vVariables.empty() ? 0 : b.m_vVariables.back().m_uOffset + b.m_vVariables.back().m_uSize;
        // The buffer as a whole is rounded up to full registers, unlike its members: an end of 36
        // gives 51 / 16 * 16 = 48. A buffer without variables has size 0.
        b.m_uSize = (end + 15) / 16 * 16;
        // Must come before the move below, which empties b. A constant buffer is listed twice: as
        // a binding and with its variables.
        blob.m_vBindings.push_back({b.m_sName, D3D_SIT_CBUFFER, b.m_uSlot, 1, 0});
        blob.m_vBuffers.push_back(std::move(b));
    }
    auto bySlot = [](const auto& a, const auto& b) { return a.m_uSlot < b.m_uSlot; };
    // This order decides the index used by GetConstantBufferByIndex. Entries with equal slots keep
    // the order in which SPIRV-Cross listed them.
    std::stable_sort(blob.m_vBuffers.begin(), blob.m_vBuffers.end(), bySlot);
    // Samplers come first, then textures, then constant buffers, by slot within a kind: s0, s1,
    // t0, t3, b0.
    std::stable_sort(blob.m_vBindings.begin(), blob.m_vBindings.end(),
                     [](const tfShaderBinding& a, const tfShaderBinding& b) {
                         const int ka = a.m_uType == D3D_SIT_SAMPLER ? 0 : a.m_uType == D3D_SIT_TEXTURE ? 1 : 2;
                         const int kb = b.m_uType == D3D_SIT_SAMPLER ? 0 : b.m_uType == D3D_SIT_TEXTURE ? 1 : 2;
                         return ka != kb ? ka < kb : a.m_uSlot < b.m_uSlot;
                     });
    const bool pixel = blob.m_uStage == TF_STAGE_PIXEL;
    ReadParameters(c, res, true, pixel, blob.m_vInputs);
    ReadParameters(c, res, false, pixel, blob.m_vOutputs);
    return true;
}

namespace
{
const std::string s_Empty;

// View of one variable's type, with a child view per structure member. It keeps a pointer into the
// blob, so the variable must neither move nor be destroyed while the view is in use. Strings
// handed out in descriptions point there too.
class TypeImpl final : public ID3D11ShaderReflectionType
{
public:
    TypeImpl() = default;
    explicit TypeImpl(const tfShaderVariable* v) : m_pVar(v)
    {
        if (v)
            for (const tfShaderVariable& m : v->m_vMembers)
                m_vMembers.push_back(std::make_unique<TypeImpl>(&m));
    }
    HRESULT GetDesc(D3D11_SHADER_TYPE_DESC* d) override
    {
        if (!m_pVar || !d)
            return E_FAIL;
        *d = D3D11_SHADER_TYPE_DESC{(D3D_SHADER_VARIABLE_CLASS)m_pVar->m_uClass,
                                    (D3D_SHADER_VARIABLE_TYPE)m_pVar->m_uType,
                                    m_pVar->m_uRows,
                                    m_pVar->m_uColumns,
                                    m_pVar->m_uElements,
                                    (UINT)m_pVar->m_vMembers.size(),
                                    m_pVar->m_uOffset,
                                    m_pVar->m_sTypeName.c_str()};
        return S_OK;
    }
    ID3D11ShaderReflectionType* GetMemberTypeByIndex(UINT i) override
    {
        // A bad index yields the null object and not a null pointer, so callers can chain calls
        // and find the failure in GetDesc.
        return i < m_vMembers.size() ? m_vMembers[i].get() : Null();
    }
    ID3D11ShaderReflectionType* GetMemberTypeByName(const char* name) override
    {
        for (auto& m : m_vMembers)
            if (name && m->m_pVar->m_sName == name)
                return m.get();
        return Null();
    }
    const char* GetMemberTypeName(UINT i) override
    {
        // Unlike the type getters, this returns a real null pointer when the index is out of
        // range.
        return i < m_vMembers.size() ? m_vMembers[i]->m_pVar->m_sName.c_str() : nullptr;
    }
    // One shared object without a variable: its GetDesc returns E_FAIL and its member lookups lead
    // back to itself.
    static TypeImpl* Null()
    {
        static TypeImpl s_Null;
        return &s_Null;
    }

private:
    const tfShaderVariable* m_pVar = nullptr;
    std::vector<std::unique_ptr<TypeImpl>> m_vMembers;
};

// View of one buffer variable, holding its type view by value. The type pointer it returns
// therefore lives exactly as long as this object.
class VariableImpl final : public ID3D11ShaderReflectionVariable
{
public:
    VariableImpl() = default;
    explicit VariableImpl(const tfShaderVariable* v) : m_pVar(v), m_Type(v) {}
    HRESULT GetDesc(D3D11_SHADER_VARIABLE_DESC* d) override
    {
        if (!m_pVar || !d)
            return E_FAIL;
        *d = D3D11_SHADER_VARIABLE_DESC{m_pVar->m_sName.c_str(), m_pVar->m_uOffset, m_pVar->m_uSize, 0x2 /* used */,
                                        nullptr};
        return S_OK;
    }
    ID3D11ShaderReflectionType* GetType() override { return m_pVar ? &m_Type : TypeImpl::Null(); }
    const tfShaderVariable* Var() const { return m_pVar; }
    static VariableImpl* Null()
    {
        static VariableImpl s_Null;
        return &s_Null;
    }

private:
    const tfShaderVariable* m_pVar = nullptr;
    TypeImpl m_Type;
};

// View of one constant buffer. The views are held by unique_ptr, so the addresses given to callers
// do not depend on the vector's storage.
class BufferImpl final : public ID3D11ShaderReflectionConstantBuffer
{
public:
    BufferImpl() = default;
    // Unlike the type and variable views, this constructor needs a non-null pointer; the default
    // constructor makes the null object.
    explicit BufferImpl(const tfShaderConstantBuffer* b) : m_pBuffer(b)
    {
        for (const tfShaderVariable& v : b->m_vVariables)
            m_vVars.push_back(std::make_unique<VariableImpl>(&v));
    }
    HRESULT GetDesc(D3D11_SHADER_BUFFER_DESC* d) override
    {
        if (!m_pBuffer || !d)
            return E_FAIL;
        *d = D3D11_SHADER_BUFFER_DESC{m_pBuffer->m_sName.c_str(), 0, (UINT)m_vVars.size(), m_pBuffer->m_uSize, 0};
        return S_OK;
    }
    ID3D11ShaderReflectionVariable* GetVariableByIndex(UINT i) override
    {
        return i < m_vVars.size() ? m_vVars[i].get() : VariableImpl::Null();
    }
    ID3D11ShaderReflectionVariable* GetVariableByName(const char* name) override
    {
        for (auto& v : m_vVars)
            if (name && v->Var()->m_sName == name)
                return v.get();
        return VariableImpl::Null();
    }
    static BufferImpl* Null()
    {
        static BufferImpl s_Null;
        return &s_Null;
    }

private:
    const tfShaderConstantBuffer* m_pBuffer = nullptr;
    std::vector<std::unique_ptr<VariableImpl>> m_vVars;
};

// Root of the reflection objects and the only one with a reference count. Pointers and names
// obtained from it become invalid at its last Release, however they were reached.
class ReflectionImpl final : public ID3D11ShaderReflection
{
public:
    explicit ReflectionImpl(tfShaderBlob blob) : m_Blob(std::move(blob))
    {
        // Must walk m_Blob and not the parameter, which has just been moved from. The views store
        // addresses of these elements, so the blob's vectors must not change afterwards.
        for (const tfShaderConstantBuffer& b : m_Blob.m_vBuffers)
            m_vBuffers.push_back(std::make_unique<BufferImpl>(&b));
    }
    ULONG AddRef() override { return ++m_uRef; }
    ULONG Release() override
    {
        // The count is kept in a local because the member no longer exists after the delete.
        const ULONG left = --m_uRef;
        if (!left)
            delete this;
        return left;
    }
    HRESULT GetDesc(D3D11_SHADER_DESC* d) override
    {
        if (!d)
            return E_INVALIDARG;
        // The stage goes into the high half of the version, the shader model into the low byte: a
        // vertex shader of model 5.0 gives 0xFFFE0050. Stages other than vertex and pixel share
        // the last value.
        const UINT kind = m_Blob.m_uStage == TF_STAGE_VERTEX  ? 0xFFFEu
                          : m_Blob.m_uStage == TF_STAGE_PIXEL ? 0xFFFFu
                                                              : 0x4753u;
        *d = D3D11_SHADER_DESC{(kind << 16) | (m_Blob.m_uMajor << 4) | m_Blob.m_uMinor,
                               "Townforge HLSL stand-in",
                               0,
                               (UINT)m_Blob.m_vBuffers.size(),
                               (UINT)m_Blob.m_vBindings.size(),
                               (UINT)m_Blob.m_vInputs.size(),
                               (UINT)m_Blob.m_vOutputs.size()};
        return S_OK;
    }
    ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByIndex(UINT i) override
    {
        return i < m_vBuffers.size() ? m_vBuffers[i].get() : BufferImpl::Null();
    }
    ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(const char* name) override
    {
        for (size_t i = 0; i < m_Blob.m_vBuffers.size(); ++i)
            if (name && m_Blob.m_vBuffers[i].m_sName == name)
                return m_vBuffers[i].get();
        return BufferImpl::Null();
    }
    HRESULT GetResourceBindingDesc(UINT i, D3D11_SHADER_INPUT_BIND_DESC* d) override
    {
        if (!d || i >= m_Blob.m_vBindings.size())
            return E_INVALIDARG;
        const tfShaderBinding& b = m_Blob.m_vBindings[i];
        *d = D3D11_SHADER_INPUT_BIND_DESC{b.m_sName.c_str(),
                                          (D3D_SHADER_INPUT_TYPE)b.m_uType,
                                          b.m_uSlot,
                                          b.m_uCount,
                                          0,
                                          0,
                                          (D3D_SRV_DIMENSION)b.m_uDimension,
                                          0};
        return S_OK;
    }
    HRESULT GetInputParameterDesc(UINT i, D3D11_SIGNATURE_PARAMETER_DESC* d) override
    {
        return Parameter(m_Blob.m_vInputs, i, d);
    }
    HRESULT GetOutputParameterDesc(UINT i, D3D11_SIGNATURE_PARAMETER_DESC* d) override
    {
        return Parameter(m_Blob.m_vOutputs, i, d);
    }
    ID3D11ShaderReflectionVariable* GetVariableByName(const char* name) override
    {
        for (auto& b : m_vBuffers)
        {
            ID3D11ShaderReflectionVariable* v = b->GetVariableByName(name);
            // A miss in one buffer is recognised by the address of the shared null object, so the
            // search goes on to the next. If two buffers have a variable of the same name, the one
            // in the lower slot is found.
            if (v != VariableImpl::Null())
                return v;
        }
        return VariableImpl::Null();
    }

private:
    // Shared by inputs and outputs. The same mask is given for the declared components and for
    // those read or written.
    static HRESULT Parameter(const std::vector<tfShaderParameter>& list, UINT i, D3D11_SIGNATURE_PARAMETER_DESC* d)
    {
        if (!d || i >= list.size())
            return E_INVALIDARG;
        const tfShaderParameter& p = list[i];
        *d = D3D11_SIGNATURE_PARAMETER_DESC{p.m_sSemantic.c_str(),
                                            p.m_uIndex,
                                            p.m_uRegister,
                                            (D3D_NAME)p.m_uSystemValue,
                                            (D3D_REGISTER_COMPONENT_TYPE)p.m_uComponentType,
                                            (uint8_t)p.m_uMask,
                                            (uint8_t)p.m_uMask,
                                            0};
        return S_OK;
    }
    // Starts at 1, the reference that D3DReflect hands to its caller.
    std::atomic<ULONG> m_uRef{1};
    // Declared before m_vBuffers, so it is destroyed after the views that point into it.
    tfShaderBlob m_Blob;
    std::vector<std::unique_ptr<BufferImpl>> m_vBuffers;
};
} // namespace
} // namespace tfD3DCompiler

// Unpacks the container into a blob and wraps it. The caller receives one reference and must
// Release it.
HRESULT D3DReflect(const void* pSrcData, SIZE_T SrcDataSize, TF_IID riid, void** ppReflector)
{
    if (!ppReflector)
        return E_INVALIDARG;
    *ppReflector = nullptr;
    // Cleared above before any later check, so the caller's pointer is null on these failures. The
    // interface id is checked before the container is read.
    if (riid != IID_ID3D11ShaderReflection)
        return E_NOINTERFACE;
    tfShaderBlob blob;
    if (!tfShaderBlobRead(pSrcData, SrcDataSize, blob))
        return E_INVALIDARG;
    *ppReflector = static_cast<ID3D11ShaderReflection*>(new tfD3DCompiler::ReflectionImpl(std::move(blob)));
    return S_OK;
}
