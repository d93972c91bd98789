// Programs from compiled shaders: SPIR-V to GLSL 4.50 with SPIRV-Cross, stage outputs matched
// to inputs by semantic, constant buffers flattened to vec4 arrays (the bytes the engine writes
// are the bytes the shader reads), one texture unit per texture-and-sampler pair.
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "tfD3D11GlInternal.h"

namespace tfD3D11Gl
{
namespace
{
// Owns the SPIRV-Cross context on every way out of ToGlsl. The compiler, the lists and the
// returned strings all belong to that context, so anything needed later has to be copied before
// this goes.
struct Cross
{
    spvc_context m_Context = nullptr;
    ~Cross()
    {
        if (m_Context)
            spvc_context_destroy(m_Context);
    }
};

// HLSL semantics ignore case, so "TexCoord" with index 0 matches "TEXCOORD" with index 0, but not
// index 1.
bool SameSemantic(const tfShaderParameter& a, const tfShaderParameter& b)
{
    return a.m_uIndex == b.m_uIndex && strcasecmp(a.m_sSemantic.c_str(), b.m_sSemantic.c_str()) == 0;
}

// True when the block's members (at any depth) have more than one basic type.
bool MixedBasicTypes(spvc_compiler c, spvc_type_id id, spvc_basetype& seen, bool& any, int depth)
{
    const spvc_type t = spvc_compiler_get_type_handle(c, id);
    const unsigned n = spvc_type_get_num_member_types(t);
    // No members means a scalar, vector or matrix, or an array of these: a leaf to compare. The
    // depth limit bounds the recursion.
    if (n == 0 || depth > 16)
    {
        const spvc_basetype b = spvc_type_get_basetype(t);
        // The first leaf sets the type that all later ones are held against. In a block of a
        // float4 followed by an int, the float4 sets seen and the int then returns true.
        if (!any)
        {
            seen = b;
            any = true;
            return false;
        }
        return b != seen;
    }
    for (unsigned i = 0; i < n; ++i)
        if (MixedBasicTypes(c, spvc_type_get_member_type(t, i), seen, any, depth + 1))
            return true;
    return false;
}

const char* StageLetter(uint32_t stage) { return stage == TF_STAGE_VERTEX ? "v" : stage == TF_STAGE_PIXEL ? "p" : "g"; }

// GLSL for one stage. inputLocations maps each input's original location to the one it takes.
bool ToGlsl(const tfShaderBlob& blob, const std::vector<std::pair<int, int>>& inputLocations, Program& program,
            std::string& glsl, std::string& error)
{
    Cross x;
    spvc_parsed_ir ir = nullptr;
    spvc_compiler c = nullptr;
    spvc_compiler_options options = nullptr;
    spvc_resources res = nullptr;
    if (spvc_context_create(&x.m_Context) != SPVC_SUCCESS ||
        spvc_context_parse_spirv(x.m_Context, blob.m_vSpirv.data(), blob.m_vSpirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(x.m_Context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &c) !=
            SPVC_SUCCESS ||
        spvc_compiler_create_compiler_options(c, &options) != SPVC_SUCCESS)
    {
        error = x.m_Context ? spvc_context_get_last_error_string(x.m_Context) : "SPIR-V translation failed";
        return false;
    }
    // Plain desktop GLSL 4.50, matching the 4.5 core context. Vulkan semantics would keep textures
    // and samplers separate, which GL's compiler doesn't accept.
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
    spvc_compiler_install_compiler_options(c, options);

    const std::string letter = StageLetter(blob.m_uStage);
    if (spvc_compiler_create_shader_resources(c, &res) != SPVC_SUCCESS)
    {
        error = spvc_context_get_last_error_string(x.m_Context);
        return false;
    }
    const spvc_reflected_resource* list = nullptr;
    size_t n = 0;
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &n);
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t slot =
            spvc_compiler_get_decoration(c, list[i].id, SpvDecorationBinding) - TF_BINDING_CBUFFER_BASE;
        // The stage letter keeps the same slot in two stages apart: slot 2 gives tf_vcb2 in the
        // vertex stage and tf_pcb2 in the pixel stage. Type and variable share the name, and
        // BuildProgram looks the uniform up by it.
        const std::string name = "tf_" + letter + "cb" + std::to_string(slot);
        spvc_compiler_set_name(c, list[i].base_type_id, name.c_str());
        spvc_compiler_set_name(c, list[i].id, name.c_str());
        spvc_basetype seen = SPVC_BASETYPE_UNKNOWN;
        bool any = false;
        const bool mixed = MixedBasicTypes(c, list[i].base_type_id, seen, any, 0);
        GLint binding = -1;
        // SPIRV-Cross can flatten a block only if all its members share one basic type. A mixed
        // one stays a real uniform block at its own binding, while a binding of -1 marks a
        // flattened one.
        if (mixed && slot < 16)
        {
            binding = BlockBinding(blob.m_uStage, slot);
            spvc_compiler_set_decoration(c, list[i].id, SpvDecorationBinding, (unsigned)binding);
        }
        else
            spvc_compiler_flatten_buffer_block(c, list[i].id);
        size_t size = 0;
        spvc_compiler_get_declared_struct_size(c, spvc_compiler_get_type_handle(c, list[i].base_type_id), &size);
        // The size is rounded up to whole vec4s: 20 bytes give (20 + 15) / 16 = 2. The uniform
        // location stays -1 until the program is linked.
        program.m_vBuffers.push_back({blob.m_uStage, slot, name, -1, (uint32_t)((size + 15) / 16), binding});
    }
    spvc_resources_get_resource_list_for_type(res, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &n);
    for (size_t i = 0; i < n; ++i)
    {
        // Each input's original location is read once, before it is changed, so a map that swaps 0
        // and 1 works.
        const int location = (int)spvc_compiler_get_decoration(c, list[i].id, SpvDecorationLocation);
        for (const auto& remap : inputLocations)
            if (remap.first == location)
                spvc_compiler_set_decoration(c, list[i].id, SpvDecorationLocation, (unsigned)remap.second);
    }
    spvc_variable_id dummy = 0;
    // HLSL can load from a texture without a sampler, but GLSL needs a combined one even then. The
    // dummy stands in for it and must exist before the pairs are built.
    spvc_compiler_build_dummy_sampler_for_combined_images(c, &dummy);
    if (spvc_compiler_build_combined_image_samplers(c) != SPVC_SUCCESS)
    {
        error = spvc_context_get_last_error_string(x.m_Context);
        return false;
    }
    const spvc_combined_image_sampler* pairs = nullptr;
    spvc_compiler_get_combined_image_samplers(c, &pairs, &n);
    for (size_t i = 0; i < n; ++i)
    {
        TexturePair pair;
        pair.m_uStage = blob.m_uStage;
        pair.m_uTexture =
            spvc_compiler_get_decoration(c, pairs[i].image_id, SpvDecorationBinding) - TF_BINDING_TEXTURE_BASE;
        // -1 marks a pair whose texture is read without a sampler.
        pair.m_iSampler = pairs[i].sampler_id == dummy
                              ? -1
                              : (int)(spvc_compiler_get_decoration(c, pairs[i].sampler_id, SpvDecorationBinding) -
                                      TF_BINDING_SAMPLER_BASE);
        // The sampler number is shifted by one so that -1 gives a valid name: pixel texture 3 with
        // sampler 0 is tf_pt3s1, and without a sampler tf_pt3s0.
        pair.m_sName =
            "tf_" + letter + "t" + std::to_string(pair.m_uTexture) + "s" + std::to_string(pair.m_iSampler + 1);
        spvc_compiler_set_name(c, pairs[i].combined_id, pair.m_sName.c_str());
        program.m_vPairs.push_back(pair);
    }
    const char* source = nullptr;
    if (spvc_compiler_compile(c, &source) != SPVC_SUCCESS || !source)
    {
        error = spvc_context_get_last_error_string(x.m_Context);
        return false;
    }
    // Copied because the text belongs to the context, which is destroyed on return.
    glsl = source;
    return true;
}

// Returns the shader name, or 0 with the compiler's log in error, cut to fit the buffer. A failed
// shader is deleted here, so the caller has only successful ones to release.
GLuint CompileStage(GLenum type, const std::string& source, std::string& error)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

// Translates, compiles and links the stages into one program; the geometry shader is optional.
// ToGlsl appends to program's buffer and pair lists, so it should come in empty. On failure those
// lists may be partly filled, but m_uProgram isn't set.
bool BuildProgram(const tfShaderBlob* vs, const tfShaderBlob* gs, const tfShaderBlob* ps, Program& program,
                  std::string& error)
{
    if (!vs || !ps)
    {
        error = "a vertex and a pixel shader are needed";
        return false;
    }
    program.m_vVertexInputs = vs->m_vInputs;
    std::vector<GLuint> shaders;
    auto cleanup = [&shaders] {
        for (GLuint s : shaders)
            glDeleteShader(s);
    };
    // Each stage's inputs take the locations of the previous stage's outputs with the same semantic;
    // an input nothing writes gets a location nothing uses.
    const tfShaderBlob* stages[3] = {vs, gs, ps};
    const tfShaderBlob* previous = nullptr;
    for (const tfShaderBlob* blob : stages)
    {
        // With no geometry shader, previous still points to the vertex shader, so the pixel inputs
        // are matched against its outputs.
        if (!blob)
            continue;
        std::vector<std::pair<int, int>> remap;
        if (previous)
        {
            int spare = 64;
            for (const tfShaderParameter& in : blob->m_vInputs)
            {
                if (in.m_iLocation < 0)
                    continue;
                // For example, if the previous stage writes COLOR0 at location 2 and this one
                // reads it at 0, the pair (0, 2) is recorded. An unmatched input keeps the spare
                // number, from 64 up.
                int to = spare++;
                for (const tfShaderParameter& out : previous->m_vOutputs)
                    if (out.m_iLocation >= 0 && SameSemantic(in, out))
                        to = out.m_iLocation;
                remap.push_back({in.m_iLocation, to});
            }
        }
        std::string glsl;
        if (!ToGlsl(*blob, remap, program, glsl, error))
        {
            cleanup();
            return false;
        }
        const GLenum type = blob->m_uStage == TF_STAGE_VERTEX  ? GL_VERTEX_SHADER
                            : blob->m_uStage == TF_STAGE_PIXEL ? GL_FRAGMENT_SHADER
                                                               : GL_GEOMETRY_SHADER;
        const GLuint shader = CompileStage(type, glsl, error);
        if (!shader)
        {
            cleanup();
            return false;
        }
        shaders.push_back(shader);
        previous = blob;
    }
    const GLuint id = glCreateProgram();
    for (GLuint s : shaders)
        glAttachShader(id, s);
    glLinkProgram(id);
    // Shaders still attached are only marked for deletion, so GL frees them together with the
    // program.
    cleanup();
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof(log) - 1, nullptr, log);
        error = log;
        glDeleteProgram(id);
        return false;
    }
    program.m_uProgram = id;
    // Uniform blocks, and uniforms the linker removed, get -1 here.
    for (BufferUniform& b : program.m_vBuffers)
        b.m_iLocation = glGetUniformLocation(id, b.m_sName.c_str());
    GLint unit = 0;
    for (TexturePair& p : program.m_vPairs)
    {
        // Units are shared by all stages of a program, so numbering runs on across them: after two
        // vertex pairs on units 0 and 1, the first pixel pair takes 2. A pair the linker removed
        // still uses up its number.
        p.m_iUnit = unit++;
        const GLint location = glGetUniformLocation(id, p.m_sName.c_str());
        if (location >= 0)
            glProgramUniform1i(id, location, p.m_iUnit);
    }
    return true;
}
} // namespace tfD3D11Gl
