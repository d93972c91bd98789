// A frame the GL back end drew, issued again by GL calls alone: every clear and draw recorded
// once (programs, buffers, textures and targets as the back end made them), a vertex array per
// vertex input, the frame's constants in one uniform buffer, state set only where it changes,
// and the last target drawn read back. The benches that set a game frame against the same
// frame without the engine around it share it; it runs in the back end's GL context.
#pragma once

// glcorearb.h declares the GL functions as callable prototypes just when this is defined before
// the include; without it the header gives the function pointer types alone.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tfD3D11Gl.h"
#include "tfD3D11.h"

// Works in two steps: Prepare turns the records into vertex arrays and one block of constants,
// then Frame can be called any number of times. Prepare appends to the per-record lists, so it is
// meant to run once per value. The records hold GL names and not the objects, so the back end's
// programs, buffers, textures and framebuffers must still exist whenever Frame runs.
struct amaBenchReplay
{
    std::vector<tfD3D11GlDraw> m_vDraws;
    // Runs parallel to m_vDraws; a clear holds 0 here to keep the indices in step.
    std::vector<GLuint> m_vVaos;              // per record
    std::vector<std::vector<GLintptr>> m_vAt; // per record, per uniform entry: offset in m_vBytes
    std::vector<uint8_t> m_vBytes;            // every constant of the frame, blocks aligned
    GLuint m_uUniforms = 0;
    // Framebuffer of the last draw in the records; clears do not change it.
    GLuint m_uReadFramebuffer = 0;
    GLint m_aiReadSize[2] = {};
    // Four bytes per pixel, RGBA, overwritten by each Frame.
    std::vector<uint8_t> m_vPixels;

    // The draws that were recorded; the vertex arrays and the uniform buffer are made once.
    void Prepare(std::vector<tfD3D11GlDraw> draws)
    {
        m_vDraws = std::move(draws);
        // Used as the alignment if the query leaves the value untouched.
        GLint align = 256;
        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
        std::map<std::string, GLuint> vaos;
        for (const tfD3D11GlDraw& d : m_vDraws)
        {
            GLuint vao = 0;
            if (d.m_eKind == tfD3D11GlDraw::E_DRAW)
            {
                // A key seen for the first time inserts 0, which GL never hands out as a vertex
                // array name, so 0 means not made yet. Draws with equal vertex input then share
                // one array, and Frame can skip the rebinding between them.
                GLuint& made = vaos[VertexKey(d)];
                if (!made)
                    made = MakeVertexArray(d);
                vao = made;
            }
            m_vVaos.push_back(vao);
            std::vector<GLintptr>& at = m_vAt.emplace_back();
            for (const tfD3D11GlUniforms& u : d.m_vUniforms)
            {
                // Rounds the end of the block up to the next multiple of the alignment, since
                // glBindBufferRange rejects other offsets. With an alignment of 256 and 300 bytes
                // held, (300 + 255) / 256 * 256 gives 512, and the bytes from 300 to 511 are zero
                // padding.
                const size_t start = (m_vBytes.size() + (size_t)align - 1) / (size_t)align * (size_t)align;
                m_vBytes.resize(start);
                m_vBytes.insert(m_vBytes.end(), u.m_vBytes.begin(), u.m_vBytes.end());
                at.push_back((GLintptr)start);
            }
            if (d.m_eKind == tfD3D11GlDraw::E_DRAW)
            {
                m_uReadFramebuffer = d.m_uFramebuffer;
                // The float viewport width and height are truncated to whole pixels. With no draw
                // recorded both stay 0 and the pixel buffer is empty.
                m_aiReadSize[0] = (GLint)d.m_Fixed.m_afViewport[2];
                m_aiReadSize[1] = (GLint)d.m_Fixed.m_afViewport[3];
            }
        }
        glCreateBuffers(1, &m_uUniforms);
        // A storage size of 0 is a GL error, hence the minimum of 16 bytes. The storage is
        // immutable, and the dynamic flag is what allows Frame to write into it with
        // glNamedBufferSubData.
        glNamedBufferStorage(m_uUniforms, (GLsizeiptr)std::max<size_t>(m_vBytes.size(), 16), nullptr,
                             GL_DYNAMIC_STORAGE_BIT);
        m_vPixels.resize((size_t)m_aiReadSize[0] * (size_t)m_aiReadSize[1] * 4);
    }

    // Clears are left out: two clears and fifty draws give 50.
    size_t DrawCount() const
    {
        return (size_t)std::count_if(m_vDraws.begin(), m_vDraws.end(),
                                     [](const tfD3D11GlDraw& d) { return d.m_eKind == tfD3D11GlDraw::E_DRAW; });
    }

    // The recorded frame issued again, then read back; the back end's bindings are put back.
    void Frame()
    {
        // These four bindings are read before anything is changed and are the ones put back after
        // the read-back.
        GLint standInVao = 0, standInRead = 0, standInDraw = 0, standInProgram = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &standInVao);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &standInRead);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &standInDraw);
        glGetIntegerv(GL_CURRENT_PROGRAM, &standInProgram);
        // The whole block is uploaded on each call, although its bytes stay the same after
        // Prepare.
        glNamedBufferSubData(m_uUniforms, 0, (GLsizeiptr)m_vBytes.size(), m_vBytes.data());
        // No real binding is expected to have this value, so the first draw sets all three.
        // Starting from 0 would skip the bind for a draw that uses framebuffer 0.
        GLuint fbo = ~0u, program = ~0u, vao = ~0u;
        const tfD3D11GlFixedState* fixed = nullptr;
        for (size_t i = 0; i < m_vDraws.size(); ++i)
        {
            const tfD3D11GlDraw& d = m_vDraws[i];
            if (d.m_eKind != tfD3D11GlDraw::E_DRAW)
            {
                Clear(d);
                // Clear changes the scissor test and the write masks, so the next draw must apply
                // its fixed state in full even if it equals that of the draw before the clear. The
                // framebuffer, program and vertex array tracked above stay valid, because Clear
                // binds none of them.
                fixed = nullptr;
                continue;
            }
            if (d.m_uFramebuffer != fbo)
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo = d.m_uFramebuffer);
            if (d.m_uProgram != program)
                glUseProgram(program = d.m_uProgram);
            if (m_vVaos[i] != vao)
                glBindVertexArray(vao = m_vVaos[i]);
            if (!fixed || !(*fixed == d.m_Fixed))
                ApplyFixed(d.m_Fixed);
            fixed = &d.m_Fixed;
            for (size_t u = 0; u < d.m_vUniforms.size(); ++u)
            {
                const tfD3D11GlUniforms& values = d.m_vUniforms[u];
                // A binding of 0 or more is a uniform block, read from its range of the shared
                // buffer. A negative one is a plain vec4 array set at its location from the CPU
                // copy; 64 bytes make a count of 4.
                if (values.m_iBinding >= 0)
                    glBindBufferRange(GL_UNIFORM_BUFFER, (GLuint)values.m_iBinding, m_uUniforms, m_vAt[i][u],
                                      (GLsizeiptr)values.m_vBytes.size());
                else
                    glProgramUniform4fv(d.m_uProgram, values.m_iLocation, (GLsizei)(values.m_vBytes.size() / 16),
                                        reinterpret_cast<const GLfloat*>(m_vBytes.data() + m_vAt[i][u]));
            }
            for (const tfD3D11GlTexture& t : d.m_vTextures)
            {
                glBindTextureUnit(t.m_uUnit, t.m_uTexture);
                glBindSampler(t.m_uUnit, t.m_uSampler);
            }
            // An index type of 0 marks a draw without indices. Otherwise the index buffer comes
            // from the bound vertex array, and the offset travels as a pointer, as GL expects.
            if (d.m_uIndexType)
                glDrawElementsInstancedBaseVertexBaseInstance(
                    d.m_uMode, d.m_iCount, d.m_uIndexType, reinterpret_cast<const void*>((uintptr_t)d.m_iIndexOffset),
                    d.m_iInstances, d.m_iBaseVertex, d.m_uBaseInstance);
            else
                glDrawArraysInstancedBaseInstance(d.m_uMode, d.m_iFirst, d.m_iCount, d.m_iInstances, d.m_uBaseInstance);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uReadFramebuffer);
        // With no pixel pack buffer bound, this returns only after the GPU has finished the draws,
        // so the time of a Frame call includes their execution. Rows arrive bottom first.
        glReadPixels(0, 0, m_aiReadSize[0], m_aiReadSize[1], GL_RGBA, GL_UNSIGNED_BYTE, m_vPixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)standInRead);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)standInDraw);
        glBindVertexArray((GLuint)standInVao);
        glUseProgram((GLuint)standInProgram);
    }

    // A vertex array of the draw's attributes, vertex buffers and index buffer.
    static GLuint MakeVertexArray(const tfD3D11GlDraw& d)
    {
        GLuint made = 0;
        glCreateVertexArrays(1, &made);
        for (const tfD3D11GlAttribute& a : d.m_vAttributes)
        {
            if (a.m_bInteger)
                glVertexArrayAttribIFormat(made, a.m_uLocation, a.m_iSize, a.m_uType, a.m_uOffset);
            else
                glVertexArrayAttribFormat(made, a.m_uLocation, a.m_iSize, a.m_uType, a.m_bNormalized, a.m_uOffset);
            // Attributes name a binding slot and not a buffer, so several can read from one
            // interleaved buffer, each at its own relative offset.
            glVertexArrayAttribBinding(made, a.m_uLocation, a.m_uBinding);
            glEnableVertexArrayAttrib(made, a.m_uLocation);
        }
        for (const tfD3D11GlVertexBinding& b : d.m_vBindings)
        {
            glVertexArrayVertexBuffer(made, b.m_uSlot, b.m_uBuffer, (GLintptr)b.m_iOffset, (GLsizei)b.m_uStride);
            glVertexArrayBindingDivisor(made, b.m_uSlot, b.m_uDivisor);
        }
        if (d.m_uIndexBuffer)
            glVertexArrayElementBuffer(made, d.m_uIndexBuffer);
        return made;
    }

private:
    // The raw bytes of the vertex input, with explicit lengths because they may contain zeros.
    // Buffer names, offsets and strides are part of it, so draws with the same layout but
    // different buffers get separate arrays.
    static std::string VertexKey(const tfD3D11GlDraw& d)
    {
        std::string key;
        auto add = [&](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
        for (const tfD3D11GlAttribute& a : d.m_vAttributes)
            add(&a, sizeof(a));
        for (const tfD3D11GlVertexBinding& b : d.m_vBindings)
            add(&b, sizeof(b));
        add(&d.m_uIndexBuffer, sizeof(d.m_uIndexBuffer));
        return key;
    }

    static void Clear(const tfD3D11GlDraw& d)
    {
        // Scissor and write masks also limit clears, so they are opened first; otherwise the state
        // of the previous draw could leave part of the target uncleared.
        glDisable(GL_SCISSOR_TEST);
        if (d.m_eKind == tfD3D11GlDraw::E_CLEAR_COLOUR)
        {
            glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearNamedFramebufferfv(d.m_uFramebuffer, GL_COLOR, 0, d.m_afClear);
            return;
        }
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        const bool depth = d.m_uClearFlags & D3D11_CLEAR_DEPTH, stencil = d.m_uClearFlags & D3D11_CLEAR_STENCIL;
        // For a depth-stencil target, the first clear value is the depth and the second the
        // stencil, converted to an integer.
        if (depth && stencil)
            glClearNamedFramebufferfi(d.m_uFramebuffer, GL_DEPTH_STENCIL, 0, d.m_afClear[0], (GLint)d.m_afClear[1]);
        else if (depth)
            glClearNamedFramebufferfv(d.m_uFramebuffer, GL_DEPTH, 0, d.m_afClear);
    }

    // Sets every field without comparing it to the current state; Frame calls it only when the
    // state differs from the previous draw's or a clear came between.
    static void ApplyFixed(const tfD3D11GlFixedState& f)
    {
        auto set = [](GLenum cap, uint32_t on) { on ? glEnable(cap) : glDisable(cap); };
        glPolygonMode(GL_FRONT_AND_BACK, f.m_uPolygonMode);
        set(GL_CULL_FACE, f.m_uCull);
        glCullFace(f.m_uCullFace);
        glFrontFace(f.m_uFrontFace);
        set(GL_DEPTH_CLAMP, f.m_uDepthClamp);
        set(GL_POLYGON_OFFSET_FILL, f.m_uPolygonOffset);
        glPolygonOffset(f.m_afOffset[0], f.m_afOffset[1]);
        set(GL_SCISSOR_TEST, f.m_uScissor);
        glScissor(f.m_aiScissor[0], f.m_aiScissor[1], f.m_aiScissor[2], f.m_aiScissor[3]);
        set(GL_BLEND, f.m_uBlend);
        // Entries 0 to 3 are source and destination factors for colour, then for alpha; 4 and 5
        // are the two equations.
        glBlendFuncSeparate(f.m_auBlend[0], f.m_auBlend[1], f.m_auBlend[2], f.m_auBlend[3]);
        glBlendEquationSeparate(f.m_auBlend[4], f.m_auBlend[5]);
        glBlendColor(f.m_afBlendColour[0], f.m_afBlendColour[1], f.m_afBlendColour[2], f.m_afBlendColour[3]);
        // Bits 0 to 3 enable red, green, blue and alpha: a mask of 7 writes colour and keeps the
        // target's alpha.
        glColorMask(f.m_uColourMask & 1, (f.m_uColourMask >> 1) & 1, (f.m_uColourMask >> 2) & 1,
                    (f.m_uColourMask >> 3) & 1);
        set(GL_SAMPLE_ALPHA_TO_COVERAGE, f.m_uAlphaToCoverage);
        // Stays on for all draws; a mask with all bits set has no effect.
        glEnable(GL_SAMPLE_MASK);
        glSampleMaski(0, f.m_uSampleMask);
        set(GL_DEPTH_TEST, f.m_uDepthTest);
        glDepthFunc(f.m_uDepthFunc);
        glDepthMask(f.m_uDepthMask ? GL_TRUE : GL_FALSE);
        // The indexed form takes floats, so a fractional viewport is kept as recorded, where
        // glViewport would need integers.
        glViewportIndexedf(0, f.m_afViewport[0], f.m_afViewport[1], f.m_afViewport[2], f.m_afViewport[3]);
        glDepthRangeIndexed(0, f.m_afDepthRange[0], f.m_afDepthRange[1]);
    }
};
