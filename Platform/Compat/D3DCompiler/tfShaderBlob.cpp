// Reading and writing of the compiled-shader container. Little-endian words; strings as a
// length and bytes. Every read is bounded: a damaged container is refused, never overrun.
#include <cstring>

#include "tfShaderBlob.h"

namespace
{
// Turns a tfShaderBlob into one flat run of bytes and back. tfShaderBlobWrite drives a Writer that
// only appends, while tfShaderBlobRead drives a Reader whose cursor moves forward and gives up at
// the first read that fails. The stream holds no field tags or offsets, so both directions must
// visit the fields in exactly the same order: header, SPIR-V words, buffers with their nested
// variables, bindings, inputs, outputs. tfSplitSemantic stands apart and only takes a semantic
// string to pieces.
constexpr uint32_t kMagic = 0x48534654; // "TFSH"
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxCount = 1u << 20;
constexpr int kMaxDepth = 16;

class Writer
{
public:
    void U32(uint32_t v)
    {
        // Shifting the bytes out one by one fixes the order whatever the host's endianness: kMagic
        // is stored as 54 46 53 48, which reads "TFSH" in a dump.
        uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
        m_v.insert(m_v.end(), b, b + 4);
    }
    void Str(const std::string& s)
    {
        U32((uint32_t)s.size());
        m_v.insert(m_v.end(), s.begin(), s.end());
    }
    void Var(const tfShaderVariable& v)
    {
        Str(v.m_sName);
        Str(v.m_sTypeName);
        // The order of this list is part of the format and must match the one in Reader::Var;
        // swapping two entries on one side would still parse, but into the wrong fields.
        for (uint32_t x : {v.m_uOffset, v.m_uSize, v.m_uClass, v.m_uType, v.m_uRows, v.m_uColumns, v.m_uElements})
            U32(x);
        // Members follow their parent depth first. A variable without members writes a count of 0,
        // which ends the recursion.
        U32((uint32_t)v.m_vMembers.size());
        for (const tfShaderVariable& m : v.m_vMembers)
            Var(m);
    }
    void Param(const tfShaderParameter& p)
    {
        Str(p.m_sSemantic);
        for (uint32_t x :
             {p.m_uIndex, p.m_uRegister, p.m_uSystemValue, p.m_uComponentType, p.m_uMask, (uint32_t)p.m_iLocation})
            U32(x);
    }
    std::vector<uint8_t> m_v;
};

// Borrows the caller's bytes without copying them, so they must outlive the reader.
class Reader
{
public:
    Reader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool U32(uint32_t& v)
    {
        // m_at never passes m_n, so the subtraction cannot wrap, whereas testing m_at + 4 against
        // m_n could overflow.
        if (m_n - m_at < 4)
            return false;
        const uint8_t* b = m_p + m_at;
        v = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
        m_at += 4;
        return true;
    }
    // Each counted element takes at least four bytes, so a count above the bytes left cannot be
    // genuine. Refusing it here keeps a forged count from reaching resize.
    bool Count(uint32_t& v) { return U32(v) && v <= kMaxCount && v <= (m_n - m_at); }
    bool Str(std::string& s)
    {
        uint32_t n;
        if (!U32(n) || n > m_n - m_at)
            return false;
        s.assign(reinterpret_cast<const char*>(m_p + m_at), n);
        m_at += n;
        return true;
    }
    bool Var(tfShaderVariable& v, int depth)
    {
        // Top-level variables come in at depth 0, so depth 16 is the deepest accepted. The limit
        // stops nested member counts from exhausting the stack.
        if (depth > kMaxDepth || !Str(v.m_sName) || !Str(v.m_sTypeName))
            return false;
        for (uint32_t* x :
             {&v.m_uOffset, &v.m_uSize, &v.m_uClass, &v.m_uType, &v.m_uRows, &v.m_uColumns, &v.m_uElements})
            if (!U32(*x))
                return false;
        uint32_t n;
        if (!Count(n))
            return false;
        v.m_vMembers.resize(n);
        for (tfShaderVariable& m : v.m_vMembers)
            if (!Var(m, depth + 1))
                return false;
        return true;
    }
    bool Param(tfShaderParameter& p)
    {
        uint32_t location;
        if (!Str(p.m_sSemantic))
            return false;
        for (uint32_t* x : {&p.m_uIndex, &p.m_uRegister, &p.m_uSystemValue, &p.m_uComponentType, &p.m_uMask, &location})
            if (!U32(*x))
                return false;
        // The location travels as unsigned: -1 for a built-in is stored as 0xFFFFFFFF and becomes
        // -1 again here.
        p.m_iLocation = (int32_t)location;
        return true;
    }
    bool AtEnd() const { return m_at == m_n; }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_at = 0;
};
} // namespace

std::vector<uint8_t> tfShaderBlobWrite(const tfShaderBlob& blob)
{
    Writer w;
    w.U32(kMagic);
    w.U32(kVersion);
    w.U32(blob.m_uStage);
    w.U32(blob.m_uMajor);
    w.U32(blob.m_uMinor);
    w.U32((uint32_t)blob.m_vSpirv.size());
    for (uint32_t word : blob.m_vSpirv)
        w.U32(word);
    w.U32((uint32_t)blob.m_vBuffers.size());
    for (const tfShaderConstantBuffer& b : blob.m_vBuffers)
    {
        w.Str(b.m_sName);
        w.U32(b.m_uSlot);
        w.U32(b.m_uSize);
        w.U32((uint32_t)b.m_vVariables.size());
        for (const tfShaderVariable& v : b.m_vVariables)
            w.Var(v);
    }
    w.U32((uint32_t)blob.m_vBindings.size());
    for (const tfShaderBinding& b : blob.m_vBindings)
    {
        w.Str(b.m_sName);
        for (uint32_t x : {b.m_uType, b.m_uSlot, b.m_uCount, b.m_uDimension})
            w.U32(x);
    }
    for (const auto* list : {&blob.m_vInputs, &blob.m_vOutputs})
    {
        w.U32((uint32_t)list->size());
        for (const tfShaderParameter& p : *list)
            w.Param(p);
    }
    // m_v is a member of w, not a local of its own, so without std::move the return would copy the
    // whole buffer.
    return std::move(w.m_v);
}

bool tfShaderBlobRead(const void* data, size_t size, tfShaderBlob& blob)
{
    if (!data)
        return false;
    Reader r(static_cast<const uint8_t*>(data), size);
    uint32_t magic, version, n;
    if (!r.U32(magic) || magic != kMagic || !r.U32(version) || version != kVersion)
        return false;
    // Fields are read straight into the caller's blob, so after a false return it may be partly
    // overwritten and must not be used.
    if (!r.U32(blob.m_uStage) || blob.m_uStage > TF_STAGE_GEOMETRY || !r.U32(blob.m_uMajor) || !r.U32(blob.m_uMinor))
        return false;
    // Shader code is limited by the input size rather than by kMaxCount. The header words make
    // this bound slightly loose; U32 catches the remaining shortfall.
    if (!r.U32(n) || n > size / 4)
        return false;
    blob.m_vSpirv.resize(n);
    for (uint32_t& word : blob.m_vSpirv)
        if (!r.U32(word))
            return false;
    if (!r.Count(n))
        return false;
    blob.m_vBuffers.resize(n);
    for (tfShaderConstantBuffer& b : blob.m_vBuffers)
    {
        // This reuses n, which is harmless because the outer loop runs over the vector already
        // resized.
        if (!r.Str(b.m_sName) || !r.U32(b.m_uSlot) || !r.U32(b.m_uSize) || !r.Count(n))
            return false;
        b.m_vVariables.resize(n);
        for (tfShaderVariable& v : b.m_vVariables)
            if (!r.Var(v, 0))
                return false;
    }
    if (!r.Count(n))
        return false;
    blob.m_vBindings.resize(n);
    for (tfShaderBinding& b : blob.m_vBindings)
        if (!r.Str(b.m_sName) || !r.U32(b.m_uType) || !r.U32(b.m_uSlot) || !r.U32(b.m_uCount) || !r.U32(b.m_uDimension))
            return false;
    for (auto* list : {&blob.m_vInputs, &blob.m_vOutputs})
    {
        if (!r.Count(n))
            return false;
        list->resize(n);
        for (tfShaderParameter& p : *list)
            if (!r.Param(p))
                return false;
    }
    // Leftover bytes also mean failure, so a valid container with anything appended is refused.
    return r.AtEnd();
}

void tfSplitSemantic(const std::string& full, std::string& name, uint32_t& index)
{
    size_t end = full.size();
    // For "TEXCOORD12" end moves from 10 back to 8, giving the name "TEXCOORD" and the digits
    // "12". "POSITION" has no digits and keeps index 0.
    while (end > 0 && full[end - 1] >= '0' && full[end - 1] <= '9')
        --end;
    name = full.substr(0, end);
    index = 0;
    const std::string digits = full.substr(end);
    // Eight digits at most keep the value within 99999999, so it fits uint32_t and std::stoul
    // cannot throw. A longer run of digits is still cut from the name, but the index stays 0.
    if (!digits.empty() && digits.size() < 9)
        index = (uint32_t)std::stoul(digits);
}
