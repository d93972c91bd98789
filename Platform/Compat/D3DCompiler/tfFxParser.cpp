// The effect part of an effect file: techniques and passes, state blocks, sampler values,
// annotations and initial values are read and cut out of the token stream; global variables
// and constant buffers are laid out by the HLSL packing rules.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <strings.h>

#include "tfFxInternal.h"

namespace tfFx
{
namespace
{
// Carries a finished error message out of the parser. Fail throws it from whatever depth the
// descent has reached and Parse catches it, so the methods in between need no error returns.
struct FxParseFail
{
    std::string m_sText;
};

// Pairs a name accepted in the effect text with the number stored for it. Named searches arrays of
// these, and many results are cast straight to a D3D11 enum, so a value entered here has to equal
// the enum's own.
struct FxNamed
{
    const char* m_pName;
    uint32_t m_uValue;
};

// These are the values of D3D11_BLEND, which has no entries 12 and 13; hence the jump from
// SRC_ALPHA_SAT (11) to BLEND_FACTOR (14).
const FxNamed kFxBlend[] = {
    {"ZERO", 1},           {"ONE", 2},           {"SRC_COLOR", 3},        {"INV_SRC_COLOR", 4}, {"SRC_ALPHA", 5},
    {"INV_SRC_ALPHA", 6},  {"DEST_ALPHA", 7},    {"INV_DEST_ALPHA", 8},   {"DEST_COLOR", 9},    {"INV_DEST_COLOR", 10},
    {"SRC_ALPHA_SAT", 11}, {"BLEND_FACTOR", 14}, {"INV_BLEND_FACTOR", 15}};
const FxNamed kFxBlendOp[] = {{"ADD", 1}, {"SUBTRACT", 2}, {"REV_SUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
const FxNamed kFxCompare[] = {{"NEVER", 1},   {"LESS", 2},      {"EQUAL", 3},         {"LESS_EQUAL", 4},
                              {"GREATER", 5}, {"NOT_EQUAL", 6}, {"GREATER_EQUAL", 7}, {"ALWAYS", 8}};
// Reached by spellings such as TRUE or False. StateBlock reads lower-case true and false as the
// numbers 1 and 0 through Values, without this table.
const FxNamed kFxBool[] = {{"TRUE", 1}, {"FALSE", 0}};
const FxNamed kFxWriteMask[] = {{"ZERO", 0}, {"ALL", 1}};
const FxNamed kFxFill[] = {{"WIREFRAME", 2}, {"SOLID", 3}};
const FxNamed kFxCull[] = {{"NONE", 1}, {"FRONT", 2}, {"BACK", 3}};
const FxNamed kFxAddress[] = {{"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRROR_ONCE", 5}};
// D3D11_FILTER values are sums of bits: linear mip adds 0x1, linear mag 0x4, linear min 0x10 and
// comparison 0x80. MIN_MAG_MIP_LINEAR is therefore 0x1 + 0x4 + 0x10 = 0x15, and its comparison
// form is 0x95.
const FxNamed kFxFilter[] = {{"MIN_MAG_MIP_POINT", 0x0},
                             {"MIN_MAG_POINT_MIP_LINEAR", 0x1},
                             {"MIN_POINT_MAG_LINEAR_MIP_POINT", 0x4},
                             {"MIN_POINT_MAG_MIP_LINEAR", 0x5},
                             {"MIN_LINEAR_MAG_MIP_POINT", 0x10},
                             {"MIN_LINEAR_MAG_POINT_MIP_LINEAR", 0x11},
                             {"MIN_MAG_LINEAR_MIP_POINT", 0x14},
                             {"MIN_MAG_MIP_LINEAR", 0x15},
                             {"ANISOTROPIC", 0x55},
                             {"COMPARISON_MIN_MAG_MIP_POINT", 0x80},
                             {"COMPARISON_MIN_MAG_MIP_LINEAR", 0x95},
                             {"COMPARISON_ANISOTROPIC", 0xd5}};

// Words that Declaration steps over in front of a type. static, const, uniform, extern, row_major
// and column_major change how it treats the variable, and shared is cut from the stream; the
// others simply stay in place for the stage compiler.
const char* const kFxModifiers[] = {"static",       "const",    "uniform", "extern",          "shared", "row_major",
                                    "column_major", "volatile", "precise", "nointerpolation", "inline", "groupshared"};

// Links a texture type name to the dimension number that ResolveType reports and Declaration
// stores with the variable. The numbers follow D3D11_SRV_DIMENSION, for example 4 for Texture2D;
// plain Texture gets 0.
struct FxTextureType
{
    const char* m_pName;
    uint32_t m_uDimension;
};
const FxTextureType kFxTextures[] = {{"Texture", 0},     {"Texture1D", 2}, {"Texture2D", 4},  {"Texture2DArray", 5},
                                     {"Texture2DMS", 6}, {"Texture3D", 8}, {"TextureCube", 9}};

// Rounds up to the next 16-byte register: adding 15 and clearing the low four bits turns 17 into
// 32 and leaves 0 and 16 as they are.
uint32_t FxRound16(uint32_t v) { return (v + 15u) & ~15u; }

// Recursive descent over the preprocessed tokens with one shared position, m_uPos. Reading a token
// also decides whether the stage compiler will see it: the cut argument passed down to Take marks
// it in m_vCut. State blocks, shader requests and variables are appended to the output as they are
// met, and references between them are indices into those lists. Names are resolved against what
// has been read so far, so a state or structure has to come before its first use. Run is meant to
// be called once per object.
class FxParser
{
public:
    // Writes into out straight away, so out must be empty when this runs; Parse resets it first.
    // Buffer 0 is $Globals, the home of variables declared outside a cbuffer, and its cursor is
    // pushed with it so that m_vCursor and m_vBuffers keep the same indices.
    FxParser(const Preprocessed& pp, bool rowMajor, Parsed& out)
        : m_Pp(pp)
        , m_T(pp.m_vTokens)
        , m_Out(out)
        , m_bRowMajor(rowMajor)
    {
        m_Out.m_vCut.assign(m_T.size(), false);
        tfEffectBuffer globals;
        globals.m_sName = "$Globals";
        m_Out.m_Blob.m_vBuffers.push_back(globals);
        m_vCursor.push_back(0);
    }

    void Run()
    {
        // TopLevel has to consume at least one token or throw on each call; a branch that did
        // neither would loop here forever.
        while (m_uPos < m_T.size())
            TopLevel();
        // Sizes are fixed after the last token because $Globals can grow until then. A cursor of
        // 20 gives a 32-byte buffer, since constant buffers are made of whole 16-byte registers.
        // The bytes start as zero, which is what variables without an initial value keep.
        for (size_t b = 0; b < m_Out.m_Blob.m_vBuffers.size(); ++b)
        {
            tfEffectBuffer& buffer = m_Out.m_Blob.m_vBuffers[b];
            buffer.m_uSize = FxRound16(m_vCursor[b]);
            buffer.m_vInitial.resize(buffer.m_uSize, 0);
        }
        // Has to follow the loop above: WriteInitial stores into m_vInitial, which has no bytes
        // before the resize.
        for (const auto& init : m_vInits)
            WriteInitial(init.first, init.second);
    }

private:
    // Ends the parse. Being noreturn, it lets value-returning methods such as Named and StateRef
    // finish with a call to it instead of a dummy return.
    [[noreturn]] void Fail(const Token& at, const std::string& text) { throw FxParseFail{ErrorAt(m_Pp, at, text)}; }
    // A numeric state or mask value as the 32-bit word it is stored in (negative ones wrap);
    // a value no 64-bit integer holds (or NaN) fails.
    static bool FitsInt64(double value) { return value >= -9223372036854775808.0 && value < 9223372036854775808.0; }
    uint32_t Word(const Token& at, double value)
    {
        // Checked before the cast because converting a double outside the target's range is
        // undefined in C++. The upper bound is exclusive: 2^63 is one more than the largest
        // int64_t. A NaN fails both comparisons and is rejected too.
        if (!FitsInt64(value))
            Fail(at, "value out of range");
        // Goes through int64_t since a negative double cannot be converted directly to uint32_t
        // with a defined result. This way -1 becomes 0xFFFFFFFF, and 4294967295 gives the same
        // word.
        return (uint32_t)(int64_t)value;
    }
    // Reports at the current token. Past the end there is none, so the last token supplies the
    // position and the text says so; an empty token list falls back to a default Token.
    [[noreturn]] void FailHere(const std::string& text)
    {
        if (m_uPos < m_T.size())
            Fail(m_T[m_uPos], text);
        Token end = m_T.empty() ? Token() : m_T.back();
        Fail(end, text + " at the end of the file");
    }
    // Past the end this returns a shared empty token instead of failing, so lookahead needs no
    // bounds check. The reference stays usable after later Take calls, as the token list is not
    // modified during the parse.
    const Token& Peek(size_t ahead = 0) const
    {
        static const Token none;
        return m_uPos + ahead < m_T.size() ? m_T[m_uPos + ahead] : none;
    }
    // Compares the exact, case-sensitive text. String literals are excluded, so they cannot pass
    // for a keyword or punctuation, and a position past the end gives false. Loops of the form
    // while (!Is("}")) therefore count on their body to fail at the end of the input.
    bool Is(const char* text, size_t ahead = 0) const
    {
        return m_uPos + ahead < m_T.size() && m_T[m_uPos + ahead].m_eKind != Token_STRING &&
               m_T[m_uPos + ahead].m_sText == text;
    }
    // Consumes one token and fails at the end of the input, which is also what stops skipping
    // loops on an unclosed construct. With cut set, the token is withheld from the stage compiler;
    // without it, the token's flag is left unchanged.
    const Token& Take(bool cut)
    {
        if (m_uPos >= m_T.size())
            FailHere("unexpected end");
        if (cut)
            m_Out.m_vCut[m_uPos] = true;
        return m_T[m_uPos++];
    }
    void Expect(const char* text, bool cut)
    {
        if (!Is(text))
            FailHere(std::string("'") + text + "' expected");
        Take(cut);
    }
    // The argument what names the expected thing in the error text, for example "profile
    // expected".
    std::string Ident(bool cut, const char* what)
    {
        if (m_uPos >= m_T.size() || Peek().m_eKind != Token_IDENT)
            FailHere(std::string(what) + " expected");
        return Take(cut).m_sText;
    }
    // Skips a balanced group opened by the current token.
    void SkipGroup(const char* open, const char* close, bool cut)
    {
        // The current token must be the opener. It raises the level to 1, and the loop ends on the
        // matching closer: for ((a)) the level runs 1, 2, 2, 1, 0. The body runs before the test
        // because the level is still 0 on entry.
        int level = 0;
        do
        {
            if (m_uPos >= m_T.size())
                FailHere(std::string("'") + close + "' expected");
            if (Is(open))
                ++level;
            else if (Is(close))
                --level;
            Take(cut);
        } while (level > 0);
    }

    void TopLevel();
    void Technique();
    void Pass(tfEffectTechnique& technique);
    uint32_t ShaderValue(const char* prefix, bool setForm);
    uint32_t StateRef(uint32_t kind);
    void StateBlock(uint32_t kind);
    void SamplerBody(D3D11_SAMPLER_DESC& desc);
    void Annotations(std::vector<tfEffectAnnotation>& list);
    std::vector<double> Values(bool cut, bool allowTrailingComma);
    void Struct();
    void CBuffer();
    void Declaration(uint32_t buffer);
    bool ResolveType(const std::string& name, tfEffectMember& type, uint32_t& dimension);
    void Layout(tfEffectMember& m, uint32_t& cursor, const Token& at);
    void WriteInitial(uint32_t variable, const std::vector<double>& values);
    uint32_t Named(const Token& at, const std::string& value, const FxNamed* table, size_t count);
    double Number(const Token& at);

    const Preprocessed& m_Pp;
    // The same list as m_Pp.m_vTokens, held by reference. The methods keep const Token& values
    // across Take calls to report errors at an earlier position, which works because this list
    // never changes here.
    const std::vector<Token>& m_T;
    Parsed& m_Out;
    bool m_bRowMajor;
    size_t m_uPos = 0;
    // Runs parallel to m_vBuffers and must be extended together with it, since Declaration uses
    // one buffer index for both.
    std::vector<uint32_t> m_vCursor; // per buffer: bytes laid out so far
    // Structures that can live in a constant buffer, by name. Their member offsets are not final
    // here: Layout works them out in the copy held by each variable.
    std::map<std::string, tfEffectMember> m_Structs;
    // Variable index and its values, kept until the buffers have their final sizes. An index is
    // used because m_vVariables may move its elements as it grows.
    std::vector<std::pair<uint32_t, std::vector<double>>> m_vInits;
    // Maps entry point and profile to the position in m_vShaders, so that passes asking for the
    // same shader share one compile.
    std::map<std::string, uint32_t> m_ShaderIndex;
};

// Finds a value name without regard to case, so Src_Alpha and SRC_ALPHA both give 5 from the blend
// table. An unlisted name is an error at the given token.
uint32_t FxParser::Named(const Token& at, const std::string& value, const FxNamed* table, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (strcasecmp(table[i].m_pName, value.c_str()) == 0)
            return table[i].m_uValue;
    Fail(at, "unknown value '" + value + "'");
}

double FxParser::Number(const Token& at)
{
    // Strips type suffixes, since strtod and strtoull would stop at them. The letter f is a digit
    // in hexadecimal, so there just u and l are removed: 0x1F stays whole and gives 31, while 1.5f
    // becomes 1.5.
    std::string s = at.m_sText;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    while (!s.empty() && std::strchr(hex ? "uUlL" : "fFhHuUlL", s.back()))
        s.pop_back();
    if (s.empty())
        Fail(at, "bad number '" + at.m_sText + "'");
    char* end = nullptr;
    const double v = hex ? (double)std::strtoull(s.c_str(), &end, 16) : std::strtod(s.c_str(), &end);
    // The conversion must have used up the remaining text; leftover characters mean a malformed
    // number.
    if (!end || *end)
        Fail(at, "bad number '" + at.m_sText + "'");
    return v;
}

// Picks the reader for one construct from its first word. What is not a known keyword goes to
// Declaration, which handles both functions and variables of $Globals.
void FxParser::TopLevel()
{
    const Token& t = Peek();
    if (t.m_eKind == Token_PRAGMA)
    {
        if (t.m_sText.find("pack_matrix") != std::string::npos)
        {
            if (t.m_sText.find("row_major") != std::string::npos)
                m_bRowMajor = true;
            else if (t.m_sText.find("column_major") != std::string::npos)
                m_bRowMajor = false;
        }
        ++m_uPos;
        return;
    }
    if (t.m_eKind != Token_IDENT)
    {
        // A lone semicolon and bracketed attributes in front of a function mean nothing to the
        // effect part and stay in the stream.
        if (Is(";"))
            ++m_uPos;
        else if (Is("["))
            SkipGroup("[", "]", false);
        else
            FailHere("unexpected '" + t.m_sText + "'");
        return;
    }
    const std::string& w = t.m_sText;
    if (w == "technique" || w == "technique10" || w == "technique11")
        Technique();
    else if (w == "BlendState")
        StateBlock(TF_FXSTATE_BLEND);
    else if (w == "DepthStencilState")
        StateBlock(TF_FXSTATE_DEPTH);
    else if (w == "RasterizerState")
        StateBlock(TF_FXSTATE_RASTER);
    else if (w == "struct")
        Struct();
    else if (w == "cbuffer")
        CBuffer();
    else if (w == "tbuffer" || w == "typedef" || w == "fxgroup" || w == "interface" || w == "class" ||
             w == "namespace" || w == "sampler" || w == "texture" || w == "sampler2D" || w == "samplerCUBE")
        FailHere("'" + w + "' is not supported in effect files");
    else
        Declaration(0);
}

// Reads a technique with its passes and cuts it whole, as the stage compiler has no use for it.
// The name is optional, and so is a semicolon after the closing brace.
void FxParser::Technique()
{
    Take(true);
    tfEffectTechnique technique;
    if (Peek().m_eKind == Token_IDENT)
        technique.m_sName = Take(true).m_sText;
    if (Is("<"))
        Annotations(technique.m_vAnnotations);
    Expect("{", true);
    while (!Is("}"))
    {
        if (!Is("pass"))
            FailHere("'pass' expected");
        Pass(technique);
    }
    Take(true);
    if (Is(";"))
        Take(true);
    // Names have to be unique, but unnamed techniques may occur more than once. The error points
    // at the token read last, the closing brace or the semicolon.
    for (const tfEffectTechnique& other : m_Out.m_Blob.m_vTechniques)
        if (!technique.m_sName.empty() && other.m_sName == technique.m_sName)
            Fail(m_T[m_uPos - 1], "technique '" + technique.m_sName + "' defined twice");
    m_Out.m_Blob.m_vTechniques.push_back(std::move(technique));
}

// Reads one pass into the technique. m_uSetMask records which settings the pass mentions: bits 1,
// 2 and 4 for the vertex, pixel and geometry shader, 8 for blend, 16 for depth-stencil and 32 for
// rasterizer state. Setting something to NULL still sets its bit, which tells "set to nothing"
// apart from "not mentioned".
void FxParser::Pass(tfEffectTechnique& technique)
{
    Take(true);
    tfEffectPass pass;
    if (Peek().m_eKind == Token_IDENT)
        pass.m_sName = Take(true).m_sText;
    if (Is("<"))
        Annotations(pass.m_vAnnotations);
    Expect("{", true);
    // The row number is both the slot in m_aShaders and the bit in m_uSetMask, so reordering the
    // rows would change the output. A row holds the assignment form, the call form and the profile
    // prefix that fits the stage.
    static const char* const kStages[3][3] = {{"VertexShader", "SetVertexShader", "vs_"},
                                              {"PixelShader", "SetPixelShader", "ps_"},
                                              {"GeometryShader", "SetGeometryShader", "gs_"}};
    while (!Is("}"))
    {
        const Token& at = Peek();
        const std::string w = Ident(true, "pass state");
        bool done = false;
        for (int s = 0; s < 3 && !done; ++s)
        {
            if (w == kStages[s][0])
            {
                Expect("=", true);
                pass.m_aShaders[s] = ShaderValue(kStages[s][2], false);
                Expect(";", true);
            }
            else if (w == kStages[s][1])
            {
                Expect("(", true);
                pass.m_aShaders[s] = ShaderValue(kStages[s][2], true);
                Expect(")", true);
                Expect(";", true);
            }
            else
                continue;
            pass.m_uSetMask |= 1u << s;
            done = true;
        }
        // The shader branches have already read their semicolon, so they must not reach the common
        // Expect at the end of the loop.
        if (done)
            continue;
        // These stages are accepted when switched off with NULL. Nothing is recorded for them in
        // the pass.
        if (w == "SetHullShader" || w == "SetDomainShader" || w == "SetComputeShader")
        {
            Expect("(", true);
            if (!Is("NULL"))
                Fail(at, "only vertex, pixel and geometry shaders are supported");
            Take(true);
            Expect(")", true);
        }
        else if (w == "SetBlendState")
        {
            Expect("(", true);
            pass.m_uBlend = StateRef(TF_FXSTATE_BLEND);
            Expect(",", true);
            // A constructor such as float4(0, 0, 0, 0) arrives as four plain numbers. Values stops
            // after the closing parenthesis, so the comma before the sample mask is still there to
            // be expected.
            const std::vector<double> factor = Values(true, false);
            if (factor.size() != 4)
                Fail(at, "the blend factor needs four values");
            for (int i = 0; i < 4; ++i)
                pass.m_aBlendFactor[i] = (float)factor[(size_t)i];
            Expect(",", true);
            const std::vector<double> mask = Values(true, false);
            if (mask.size() != 1)
                Fail(at, "the sample mask needs one value");
            // A mask of 0xffffffff is read as the double 4294967295, which is exact, and comes
            // back as the same 32-bit word.
            pass.m_uSampleMask = Word(at, mask[0]);
            Expect(")", true);
            pass.m_uSetMask |= 8;
        }
        else if (w == "SetDepthStencilState")
        {
            Expect("(", true);
            pass.m_uDepth = StateRef(TF_FXSTATE_DEPTH);
            Expect(",", true);
            const std::vector<double> ref = Values(true, false);
            if (ref.size() != 1)
                Fail(at, "the stencil reference needs one value");
            pass.m_uStencilRef = Word(at, ref[0]);
            Expect(")", true);
            pass.m_uSetMask |= 16;
        }
        else if (w == "SetRasterizerState")
        {
            Expect("(", true);
            pass.m_uRaster = StateRef(TF_FXSTATE_RASTER);
            Expect(")", true);
            pass.m_uSetMask |= 32;
        }
        else
            Fail(at, "unsupported pass state '" + w + "'");
        Expect(";", true);
    }
    Take(true);
    technique.m_vPasses.push_back(std::move(pass));
}

// Reads a shader reference in either syntax, "compile vs_4_0 Main()" or "CompileShader(vs_4_0,
// Main())", and returns its index in m_vShaders or TF_EFFECT_NONE for NULL. Nothing is compiled
// here; the request keeps its token so that a later error can name the place.
uint32_t FxParser::ShaderValue(const char* prefix, bool setForm)
{
    if (Is("NULL"))
    {
        Take(true);
        return TF_EFFECT_NONE;
    }
    const Token& at = Peek();
    std::string profile;
    if (setForm)
    {
        if (!Is("CompileShader"))
            FailHere("CompileShader or NULL expected");
        Take(true);
        Expect("(", true);
        profile = Ident(true, "profile");
        Expect(",", true);
    }
    else
    {
        if (!Is("compile"))
            FailHere("compile or NULL expected");
        Take(true);
        profile = Ident(true, "profile");
    }
    // Compares the first three characters with the stage's prefix, so ps_4_0 is refused for a
    // vertex shader. The version part is not examined here.
    if (profile.compare(0, 3, prefix) != 0)
        Fail(at, "profile '" + profile + "' does not fit this shader stage");
    const std::string entry = Ident(true, "entry point");
    Expect("(", true);
    if (!Is(")"))
        FailHere("entry points with arguments are not supported");
    Take(true);
    if (setForm)
        Expect(")", true);
    // An identifier contains no line break, so the separator keeps different pairs of entry point
    // and profile from forming the same key.
    const std::string key = entry + "\n" + profile;
    auto found = m_ShaderIndex.find(key);
    // A repeated request returns the index of the first one. Two passes using Main with vs_4_0 add
    // a single entry, whose token is that of the first use.
    if (found != m_ShaderIndex.end())
        return found->second;
    const uint32_t index = (uint32_t)m_Out.m_vShaders.size();
    m_Out.m_vShaders.push_back({entry, profile, at});
    m_ShaderIndex[key] = index;
    return index;
}

// Turns a state name into its index in m_vStates, or NULL into TF_EFFECT_NONE. The search covers
// the blocks read so far, so a state must be declared above the technique that uses it. The kind
// is checked because states of the three kinds share one list.
uint32_t FxParser::StateRef(uint32_t kind)
{
    if (Is("NULL"))
    {
        Take(true);
        return TF_EFFECT_NONE;
    }
    const Token& at = Peek();
    const std::string name = Ident(true, "state name");
    const std::vector<tfEffectState>& states = m_Out.m_Blob.m_vStates;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].m_sName == name)
        {
            if (states[i].m_uKind != kind)
                Fail(at, "'" + name + "' is a state of another kind");
            return (uint32_t)i;
        }
    Fail(at, "unknown state '" + name + "'");
}

// Reads a named state block of the given kind and cuts it from the stream. Fields that the block
// leaves out keep their default values.
void FxParser::StateBlock(uint32_t kind)
{
    Take(true);
    tfEffectState state;
    state.m_uKind = kind;
    // All three descriptions get defaults, although the fields read below go to the one that
    // matches kind. No part of the stored state is left unset.
    tfEffectDefaultBlend(state.m_Blend);
    tfEffectDefaultDepth(state.m_Depth);
    tfEffectDefaultRaster(state.m_Raster);
    state.m_sName = Ident(true, "state name");
    // Names must differ even between kinds, because StateRef looks a state up by name first and
    // checks the kind afterwards.
    for (const tfEffectState& other : m_Out.m_Blob.m_vStates)
        if (other.m_sName == state.m_sName)
            Fail(m_T[m_uPos - 1], "state '" + state.m_sName + "' defined twice");
    // Annotations on a state are checked for syntax and then dropped.
    std::vector<tfEffectAnnotation> ignored;
    if (Is("<"))
        Annotations(ignored);
    Expect("{", true);
    while (!Is("}"))
    {
        const Token& at = Peek();
        const std::string field = Ident(true, "state field");
        // An index after the field name, as in BlendEnable[0], is accepted for target 0 and has no
        // further effect.
        if (Is("["))
        {
            Take(true);
            const Token& index = Take(true);
            if (index.m_sText != "0")
                Fail(index, "only render target 0 has its own blend state");
            Expect("]", true);
        }
        Expect("=", true);
        const Token& valueAt = Peek();
        // Separates names to be looked up from values that Values can read. Lower-case true and
        // false are identifiers too, but they count as numbers here.
        const bool word = valueAt.m_eKind == Token_IDENT && !Is("true") && !Is("false");
        std::string value;
        double number = 0;
        if (word)
            value = Take(true).m_sText;
        else
        {
            const std::vector<double> v = Values(true, false);
            if (v.size() != 1)
                Fail(valueAt, "one value expected");
            number = v[0];
        }
        // Gives the field's 32-bit value from either form: a name is looked up in the table, a
        // number is used directly. SrcBlend = SRC_ALPHA and SrcBlend = 5 both store 5.
        auto named = [&](const FxNamed* table, size_t count) -> uint32_t {
            return word ? Named(valueAt, value, table, count) : Word(valueAt, number);
        };
        auto is = [&field](const char* n) { return strcasecmp(field.c_str(), n) == 0; };
        D3D11_BLEND_DESC& b = state.m_Blend;
        D3D11_DEPTH_STENCIL_DESC& d = state.m_Depth;
        D3D11_RASTERIZER_DESC& r = state.m_Raster;
        // The kind is part of each condition, so a field of another kind, such as CullMode in a
        // BlendState, falls through to the error. The same happens to a word given to a field that
        // takes numbers, through the !word tests.
        if (kind == TF_FXSTATE_BLEND && is("AlphaToCoverageEnable"))
            b.AlphaToCoverageEnable = (BOOL)named(kFxBool, std::size(kFxBool));
        else if (kind == TF_FXSTATE_BLEND && is("BlendEnable"))
            b.BlendEnable = (BOOL)named(kFxBool, std::size(kFxBool));
        else if (kind == TF_FXSTATE_BLEND && is("SrcBlend"))
            b.SrcBlend = (D3D11_BLEND)named(kFxBlend, std::size(kFxBlend));
        else if (kind == TF_FXSTATE_BLEND && is("DestBlend"))
            b.DestBlend = (D3D11_BLEND)named(kFxBlend, std::size(kFxBlend));
        else if (kind == TF_FXSTATE_BLEND && is("BlendOp"))
            b.BlendOp = (D3D11_BLEND_OP)named(kFxBlendOp, std::size(kFxBlendOp));
        else if (kind == TF_FXSTATE_BLEND && is("SrcBlendAlpha"))
            b.SrcBlendAlpha = (D3D11_BLEND)named(kFxBlend, std::size(kFxBlend));
        else if (kind == TF_FXSTATE_BLEND && is("DestBlendAlpha"))
            b.DestBlendAlpha = (D3D11_BLEND)named(kFxBlend, std::size(kFxBlend));
        else if (kind == TF_FXSTATE_BLEND && is("BlendOpAlpha"))
            b.BlendOpAlpha = (D3D11_BLEND_OP)named(kFxBlendOp, std::size(kFxBlendOp));
        else if (kind == TF_FXSTATE_BLEND && is("RenderTargetWriteMask") && !word)
            b.RenderTargetWriteMask = (UINT)number & 15u;
        else if (kind == TF_FXSTATE_DEPTH && is("DepthEnable"))
            d.DepthEnable = (BOOL)named(kFxBool, std::size(kFxBool));
        else if (kind == TF_FXSTATE_DEPTH && is("DepthWriteMask"))
            d.DepthWriteMask = named(kFxWriteMask, std::size(kFxWriteMask));
        else if (kind == TF_FXSTATE_DEPTH && is("DepthFunc"))
            d.DepthFunc = named(kFxCompare, std::size(kFxCompare));
        else if (kind == TF_FXSTATE_DEPTH && is("StencilEnable"))
            d.StencilEnable = (BOOL)named(kFxBool, std::size(kFxBool));
        else if (kind == TF_FXSTATE_RASTER && is("FillMode"))
            r.FillMode = (D3D11_FILL_MODE)named(kFxFill, std::size(kFxFill));
        else if (kind == TF_FXSTATE_RASTER && is("CullMode"))
            r.CullMode = (D3D11_CULL_MODE)named(kFxCull, std::size(kFxCull));
        else if (kind == TF_FXSTATE_RASTER && is("FrontCounterClockwise"))
            r.FrontCounterClockwise = (BOOL)named(kFxBool, std::size(kFxBool));
        else if (kind == TF_FXSTATE_RASTER && is("DepthBias") && !word)
            r.DepthBias = (int32_t)number;
        else if (kind == TF_FXSTATE_RASTER && is("DepthBiasClamp") && !word)
            r.DepthBiasClamp = (float)number;
        else if (kind == TF_FXSTATE_RASTER && is("SlopeScaledDepthBias") && !word)
            r.SlopeScaledDepthBias = (float)number;
        else if (kind == TF_FXSTATE_RASTER && is("DepthClipEnable"))
            r.DepthClipEnable = (BOOL)named(kFxBool, std::size(kFxBool));
        else if (kind == TF_FXSTATE_RASTER && is("ScissorEnable"))
            r.ScissorEnable = (BOOL)named(kFxBool, std::size(kFxBool));
        else if (kind == TF_FXSTATE_RASTER && is("MultisampleEnable"))
            r.MultisampleEnable = (BOOL)named(kFxBool, std::size(kFxBool));
        else if (kind == TF_FXSTATE_RASTER && is("AntialiasedLineEnable"))
            r.AntialiasedLineEnable = (BOOL)named(kFxBool, std::size(kFxBool));
        else
            Fail(at, "unsupported state field '" + field + "'");
        Expect(";", true);
    }
    Take(true);
    if (Is(";"))
        Take(true);
    m_Out.m_Blob.m_vStates.push_back(state);
}

// Reads the braces after a sampler variable. The caller fills desc with defaults beforehand, and
// the fields named here overwrite them. The semicolon after the closing brace is left for
// Declaration.
void FxParser::SamplerBody(D3D11_SAMPLER_DESC& desc)
{
    Expect("{", true);
    while (!Is("}"))
    {
        const Token& at = Peek();
        const std::string field = Ident(true, "sampler field");
        Expect("=", true);
        const Token& valueAt = Peek();
        auto is = [&field](const char* n) { return strcasecmp(field.c_str(), n) == 0; };
        // float4 is excluded although it is an identifier, because it opens a constructor and not
        // a value name: BorderColor = float4(0, 0, 0, 1) belongs to Values.
        if (valueAt.m_eKind == Token_IDENT && !Is("float4") && !Is("true") && !Is("false"))
        {
            const std::string value = Take(true).m_sText;
            if (is("Filter"))
                desc.Filter = (D3D11_FILTER)Named(valueAt, value, kFxFilter, std::size(kFxFilter));
            else if (is("AddressU"))
                desc.AddressU = (D3D11_TEXTURE_ADDRESS_MODE)Named(valueAt, value, kFxAddress, std::size(kFxAddress));
            else if (is("AddressV"))
                desc.AddressV = (D3D11_TEXTURE_ADDRESS_MODE)Named(valueAt, value, kFxAddress, std::size(kFxAddress));
            else if (is("AddressW"))
                desc.AddressW = (D3D11_TEXTURE_ADDRESS_MODE)Named(valueAt, value, kFxAddress, std::size(kFxAddress));
            else if (is("ComparisonFunc"))
                desc.ComparisonFunc = (D3D11_COMPARISON_FUNC)Named(valueAt, value, kFxCompare, std::size(kFxCompare));
            else
                Fail(at, "unsupported sampler field '" + field + "'");
        }
        else
        {
            const std::vector<double> v = Values(true, false);
            // BorderColor is tested first, as it is the one field with four values. With a
            // different count it drops into the following checks and ends in an error.
            if (is("BorderColor") && v.size() == 4)
                for (int i = 0; i < 4; ++i)
                    desc.BorderColor[i] = (float)v[(size_t)i];
            else if (v.size() != 1)
                Fail(valueAt, "one value expected");
            else if (is("MipLODBias"))
                desc.MipLODBias = (float)v[0];
            else if (is("MaxAnisotropy"))
                desc.MaxAnisotropy = Word(valueAt, v[0]);
            else if (is("MinLOD"))
                desc.MinLOD = (float)v[0];
            else if (is("MaxLOD"))
                desc.MaxLOD = (float)v[0];
            else
                Fail(at, "unsupported sampler field '" + field + "'");
        }
        Expect(";", true);
    }
    Take(true);
}

// A constant value: a number, true/false, a constructor such as float4(...) or a {...} list.
// Gives the numbers in order.
std::vector<double> FxParser::Values(bool cut, bool allowTrailingComma)
{
    std::vector<double> out;
    // Counts the open parentheses and braces. At level 0 one value ends the read; inside a group
    // the loop goes on until the outermost group is closed, so {float2(1, 2), 3} gives 1, 2, 3.
    int level = 0;
    bool negative = false;
    do
    {
        if (m_uPos >= m_T.size())
            FailHere("value expected");
        const Token& t = Peek();
        if (t.m_eKind == Token_NUMBER)
        {
            const double v = Number(t);
            out.push_back(negative ? -v : v);
            negative = false;
            Take(cut);
        }
        else if (Is("true") || Is("TRUE") || Is("false") || Is("FALSE"))
        {
            // Setting bit 0x20 lowers an ASCII capital, so one comparison covers both true and
            // TRUE.
            out.push_back((t.m_sText[0] | 0x20) == 't' ? 1.0 : 0.0);
            Take(cut);
        }
        else if (Is("-") || Is("+"))
        {
            negative = Is("-") != negative;
            Take(cut);
            continue;
        }
        else if (t.m_eKind == Token_IDENT && Is("(", 1))
        {
            // An identifier followed by a parenthesis must be a numeric type. The class comparison
            // relies on object and structure classes being numbered above
            // TF_FXCLASS_MATRIX_COLUMNS; it keeps function calls and structure names out of
            // constant values.
            tfEffectMember ignored;
            uint32_t dim = 0;
            if (!ResolveType(t.m_sText, ignored, dim) || ignored.m_uClass > TF_FXCLASS_MATRIX_COLUMNS)
                Fail(t, "a constant value is needed, not '" + t.m_sText + "'");
            // Two tokens are consumed here, the type name and its opening parenthesis.
            Take(cut);
            Take(cut);
            ++level;
            continue;
        }
        else if (Is("{"))
        {
            Take(cut);
            ++level;
            continue;
        }
        else
            Fail(t, "a constant value is needed, not '" + t.m_sText + "'");
        // After a value: separators and closers of the open groups.
        while (level > 0)
        {
            if (Is(","))
            {
                Take(cut);
                // With the flag set, a comma directly before a brace ends the list, so {1, 2,}
                // gives two values. The inner loop then goes on to consume that brace. Without the
                // flag the brace is rejected as a missing value.
                if (allowTrailingComma && Is("}"))
                    continue;
                break;
            }
            if (Is(")") || Is("}"))
            {
                Take(cut);
                --level;
                continue;
            }
            FailHere("',' expected in value");
        }
    } while (level > 0);
    return out;
}

// Reads a list such as <string Name = "abc"; float Scale = 2;> and cuts it. Numbers are kept as
// floats whatever their declared type, which is stored alongside in m_uType.
void FxParser::Annotations(std::vector<tfEffectAnnotation>& list)
{
    Expect("<", true);
    while (!Is(">"))
    {
        tfEffectAnnotation a;
        const Token& typeAt = Peek();
        const std::string type = Ident(true, "annotation type");
        a.m_sName = Ident(true, "annotation name");
        Expect("=", true);
        if (type == "string")
        {
            if (Peek().m_eKind != Token_STRING)
                FailHere("string value expected");
            const std::string s = Take(true).m_sText;
            a.m_uType = TF_FXTYPE_STRING;
            // The token still carries its quotes, so its first and last characters are dropped:
            // "abc" has five characters, and the three from position 1 are kept.
            a.m_sString = s.substr(1, s.size() - 2);
        }
        else
        {
            tfEffectMember t;
            uint32_t dim = 0;
            // Scalars and vectors pass; matrices, objects and structures have higher class values
            // and are refused.
            if (!ResolveType(type, t, dim) || t.m_uClass > TF_FXCLASS_VECTOR)
                Fail(typeAt, "unsupported annotation type '" + type + "'");
            a.m_uType = t.m_uType;
            for (double v : Values(true, false))
                a.m_vFloats.push_back((float)v);
            // The number of values must match the type exactly: a float3 annotation with two
            // values is an error.
            if (a.m_vFloats.size() != t.m_uColumns)
                Fail(typeAt, "annotation '" + a.m_sName + "' needs " + std::to_string(t.m_uColumns) + " values");
        }
        Expect(";", true);
        list.push_back(std::move(a));
    }
    Take(true);
}

// Translates a type name into its description and returns false for an unknown one. dimension is
// written for textures alone, so callers set it to 0 beforehand. Matrices are reported as
// column-major; Struct and Declaration switch the class when row-major order applies.
bool FxParser::ResolveType(const std::string& name, tfEffectMember& type, uint32_t& dimension)
{
    type = tfEffectMember();
    type.m_sTypeName = name;
    static const std::pair<const char*, uint32_t> kBases[] = {{"float", TF_FXTYPE_FLOAT}, {"half", TF_FXTYPE_FLOAT},
                                                              {"int", TF_FXTYPE_INT},     {"uint", TF_FXTYPE_UINT},
                                                              {"dword", TF_FXTYPE_UINT},  {"bool", TF_FXTYPE_BOOL}};
    for (const auto& base : kBases)
    {
        const size_t n = std::strlen(base.first);
        // A matching start is not enough. A structure called floatPair begins with float but has
        // no valid remainder, so it runs through the bases and is still found in m_Structs below.
        if (name.compare(0, n, base.first) != 0)
            continue;
        const std::string rest = name.substr(n);
        type.m_uType = base.second;
        if (rest.empty())
            return true;
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4')
        {
            type.m_uClass = TF_FXCLASS_VECTOR;
            type.m_uColumns = (uint32_t)(rest[0] - '0');
            return true;
        }
        // The digits are rows, then columns: float4x3 has m_uRows 4 and m_uColumns 3.
        if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4')
        {
            type.m_uClass = TF_FXCLASS_MATRIX_COLUMNS;
            type.m_uRows = (uint32_t)(rest[0] - '0');
            type.m_uColumns = (uint32_t)(rest[2] - '0');
            return true;
        }
    }
    for (const FxTextureType& tex : kFxTextures)
        if (name == tex.m_pName)
        {
            type.m_uType = TF_FXTYPE_TEXTURE;
            type.m_uClass = TF_FXCLASS_OBJECT;
            dimension = tex.m_uDimension;
            return true;
        }
    if (name == "SamplerState" || name == "SamplerComparisonState")
    {
        type.m_uType = TF_FXTYPE_SAMPLER;
        type.m_uClass = TF_FXCLASS_OBJECT;
        return true;
    }
    if (name == "string")
    {
        type.m_uType = TF_FXTYPE_STRING;
        type.m_uClass = TF_FXCLASS_OBJECT;
        return true;
    }
    // Structures come last, so a built-in name takes precedence. The whole description is copied,
    // members included, and Layout can then change it without touching the stored one.
    auto found = m_Structs.find(name);
    if (found != m_Structs.end())
    {
        type = found->second;
        return true;
    }
    return false;
}

// HLSL packing: arrays, structures and matrices start a register; other values move to the
// next register only when they would cross one; array elements each start a register.
void FxParser::Layout(tfEffectMember& m, uint32_t& cursor, const Token& at)
{
    // Size of one array element, without padding at its end. Structure members are laid out from a
    // cursor of their own at 0, so their offsets are relative to the structure. The recursion is
    // finite because a structure can contain just those registered before it.
    uint32_t element = 0;
    if (m.m_uClass == TF_FXCLASS_STRUCT)
    {
        uint32_t inner = 0;
        for (tfEffectMember& c : m.m_vMembers)
            Layout(c, inner, at);
        element = inner;
    }
    else if (m.m_uClass == TF_FXCLASS_MATRIX_COLUMNS)
        element = (m.m_uColumns - 1) * 16 + m.m_uRows * 4;
    else if (m.m_uClass == TF_FXCLASS_MATRIX_ROWS)
        element = (m.m_uRows - 1) * 16 + m.m_uColumns * 4;
    else
        element = m.m_uColumns * 4;
    // Relies on the matrix and structure classes being numbered from TF_FXCLASS_MATRIX_ROWS
    // upwards, with scalars and vectors below.
    const bool block = m.m_uElements > 0 || m.m_uClass >= TF_FXCLASS_MATRIX_ROWS;
    // The last array element is not padded: float a[3] has stride 16 and size 2 * 16 + 4 = 36, so
    // a following float can start at byte 36. Neither product overflows, because an element is at
    // most 65536 bytes and an array has at most 4096 of them, 2^28 bytes together.
    m.m_uStride = m.m_uElements > 0 ? FxRound16(element) : element;
    m.m_uSize = m.m_uElements > 0 ? (m.m_uElements - 1) * m.m_uStride + element : element;
    uint32_t offset = cursor;
    // A float3 at cursor 4 ends exactly at 16 and stays there. At cursor 8 it would reach 20, so
    // it moves to offset 16.
    if (block || (offset % 16) + m.m_uSize > 16)
        offset = FxRound16(offset);
    // Exactly 65536 bytes still fit. The limit also applies to the members within a structure,
    // which is what bounds the element size used above.
    if ((uint64_t)offset + m.m_uSize > 65536)
        Fail(at, "constant buffer larger than 64 KiB");
    m.m_uOffset = offset;
    cursor = offset + m.m_uSize;
}

// Reads a structure without cutting it, since shaders need it as well. It may serve as a buffer
// type or merely describe shader inputs and outputs, so an unsuitable member is no error here.
void FxParser::Struct()
{
    Take(false);
    const std::string name = Ident(false, "structure name");
    tfEffectMember type;
    type.m_sTypeName = name;
    type.m_uType = TF_FXTYPE_STRUCT;
    type.m_uClass = TF_FXCLASS_STRUCT;
    Expect("{", false);
    bool layable = true;
    while (!Is("}"))
    {
        // Starts from the current default for each member line, so a row_major on one line does
        // not carry over to the next.
        bool rowMajor = m_bRowMajor;
        while (Peek().m_eKind == Token_IDENT)
        {
            const std::string& w = Peek().m_sText;
            if (w == "row_major" || w == "column_major")
                rowMajor = w == "row_major";
            else if (w != "nointerpolation" && w != "linear" && w != "centroid" && w != "noperspective" &&
                     w != "sample" && w != "precise")
                break;
            Take(false);
        }
        const std::string typeName = Ident(false, "member type");
        tfEffectMember memberType;
        uint32_t dim = 0;
        // An object or unknown member type makes the whole structure unfit for a constant buffer.
        // Parsing continues, to find the end and check the syntax.
        const bool known = ResolveType(typeName, memberType, dim) && memberType.m_uClass != TF_FXCLASS_OBJECT;
        layable = layable && known;
        do
        {
            if (Is(","))
                Take(false);
            tfEffectMember member = memberType;
            member.m_sName = Ident(false, "member name");
            if (rowMajor && member.m_uClass == TF_FXCLASS_MATRIX_COLUMNS)
                member.m_uClass = TF_FXCLASS_MATRIX_ROWS;
            if (Is("["))
            {
                Take(false);
                const Token& n = Take(false);
                if (n.m_eKind != Token_NUMBER)
                    Fail(n, "array size must be a number");
                member.m_uElements = (uint32_t)Number(n);
                if (member.m_uElements == 0 || member.m_uElements > 4096)
                    Fail(n, "bad array size");
                Expect("]", false);
            }
            // A semantic matters to the shader stages alone, so it is read and not stored.
            while (Is(":"))
            {
                Take(false);
                Ident(false, "semantic");
            }
            type.m_vMembers.push_back(member);
        } while (Is(","));
        Expect(";", false);
    }
    Take(false);
    Expect(";", false);
    if (type.m_vMembers.size() > 256)
        Fail(m_T[m_uPos - 1], "too many structure members");
    // An unregistered structure can still be used by functions, whose types are not resolved here.
    // As the type of an effect variable it fails with "unsupported type".
    if (layable)
        m_Structs[name] = type;
}

// Reads a constant buffer and leaves its text for the stage compiler. A register binding is
// skipped without being recorded.
void FxParser::CBuffer()
{
    Take(false);
    tfEffectBuffer buffer;
    buffer.m_sName = Ident(false, "constant buffer name");
    for (const tfEffectBuffer& other : m_Out.m_Blob.m_vBuffers)
        if (other.m_sName == buffer.m_sName)
            Fail(m_T[m_uPos - 1], "constant buffer '" + buffer.m_sName + "' defined twice");
    if (Is(":"))
    {
        Take(false);
        if (!Is("register"))
            FailHere("register expected");
        Take(false);
        SkipGroup("(", ")", false);
    }
    // The buffer and its cursor must exist before the first member is read, because Declaration
    // lays members out through this index as it goes.
    const uint32_t index = (uint32_t)m_Out.m_Blob.m_vBuffers.size();
    m_Out.m_Blob.m_vBuffers.push_back(buffer);
    m_vCursor.push_back(0);
    Expect("{", false);
    while (!Is("}"))
        Declaration(index);
    Take(false);
    if (Is(";"))
        Take(false);
}

// Reads a function, or one or more variables sharing a type. Buffer 0 means file scope. Functions
// and file constants are just skipped; effect variables are laid out and recorded, with their
// annotations and initial values cut from the text.
void FxParser::Declaration(uint32_t buffer)
{
    // Remembered because the type is known only after the modifiers have been passed, and string
    // declarations must then be cut from their first token.
    const size_t start = m_uPos;
    bool isStatic = false, isConst = false, isUniform = false;
    bool rowMajor = m_bRowMajor;
    while (Peek().m_eKind == Token_IDENT)
    {
        const std::string& w = Peek().m_sText;
        if (std::find(std::begin(kFxModifiers), std::end(kFxModifiers), w) == std::end(kFxModifiers))
            break;
        isStatic = isStatic || w == "static";
        isConst = isConst || w == "const";
        isUniform = isUniform || w == "uniform" || w == "extern";
        if (w == "row_major" || w == "column_major")
            rowMajor = w == "row_major";
        // shared is the one modifier withheld from the stage compiler.
        Take(w == "shared");
    }
    const Token& typeAt = Peek();
    const std::string typeName = Ident(false, "type");
    if (Is("<"))
        SkipGroup("<", ">", false); // template arguments of an object type
    if (Peek().m_eKind != Token_IDENT)
        FailHere("name expected");
    // A name followed by a parenthesis is a function. This is decided before the type is resolved,
    // so return types such as void, which ResolveType does not know, cause no error. The body
    // stays in the stream; a prototype ends at its semicolon.
    if (Is("(", 1))
    {
        if (buffer != 0)
            FailHere("functions cannot be declared inside a constant buffer");
        Take(false);
        SkipGroup("(", ")", false);
        while (!Is("{") && !Is(";"))
            Take(false);
        if (Is("{"))
            SkipGroup("{", "}", false);
        else
            Take(false);
        return;
    }
    // Constants of the file are not variables of the effect (the stage compiler folds them).
    const bool constant = isStatic || (isConst && !isUniform && buffer == 0);
    tfEffectMember type;
    uint32_t dimension = 0;
    // Constants are exempt, so they may have types that an effect variable cannot.
    if (!constant && !ResolveType(typeName, type, dimension))
        Fail(typeAt, "unsupported type '" + typeName + "'");
    // String variables are removed whole. Their modifiers and type were already passed without a
    // cut, so those tokens are marked afterwards, and cutAll takes care of the rest.
    const bool cutAll = !constant && type.m_uType == TF_FXTYPE_STRING;
    if (cutAll)
        for (size_t i = start; i < m_uPos; ++i)
            m_Out.m_vCut[i] = true;
    // One round per declarator: in float a, b[2]; both start from the same type, and each gets its
    // own array size, annotations and value.
    while (true)
    {
        const Token& nameAt = Peek();
        tfEffectVariable v;
        v.m_Type = type;
        v.m_Type.m_sName = Ident(cutAll, "variable name");
        v.m_uDimension = dimension;
        if (rowMajor && v.m_Type.m_uClass == TF_FXCLASS_MATRIX_COLUMNS)
            v.m_Type.m_uClass = TF_FXCLASS_MATRIX_ROWS;
        if (Is("["))
        {
            Take(cutAll);
            const Token& n = Take(cutAll);
            if (n.m_eKind != Token_NUMBER)
                Fail(n, "array size must be a number");
            v.m_Type.m_uElements = (uint32_t)Number(n);
            if (v.m_Type.m_uElements == 0 || v.m_Type.m_uElements > 4096)
                Fail(n, "bad array size");
            Expect("]", cutAll);
            if (Is("["))
                FailHere("arrays of arrays are not supported");
        }
        while (Is(":"))
        {
            Take(cutAll);
            if (Is("packoffset"))
                FailHere("packoffset is not supported");
            if (Is("register"))
            {
                Take(cutAll);
                SkipGroup("(", ")", cutAll);
            }
            else
                v.m_sSemantic = Ident(cutAll, "semantic");
        }
        if (Is("<"))
            Annotations(v.m_vAnnotations);
        std::vector<double> initial;
        bool hasInitial = false;
        // The initial value of a variable is cut, equals sign included, because it is kept in the
        // output. The declaration itself remains for the stage compiler.
        if (Is("=") && !constant)
        {
            Take(true);
            if (type.m_uType == TF_FXTYPE_STRING)
            {
                if (Peek().m_eKind != Token_STRING)
                    FailHere("string value expected");
                const std::string s = Take(true).m_sText;
                v.m_sString = s.substr(1, s.size() - 2);
            }
            else if (type.m_uClass == TF_FXCLASS_OBJECT)
                FailHere("objects take no initial value");
            else
            {
                initial = Values(true, true);
                hasInitial = true;
            }
        }
        else if (Is("="))
        {
            Take(false);
            while (!Is(",") && !Is(";"))
            {
                if (Is("(") || Is("{"))
                    SkipGroup(Is("(") ? "(" : "{", Is("(") ? ")" : "}", false);
                else
                    Take(false);
            }
        }
        // Each sampler variable gets a description, with defaults when it has no braces. m_uObject
        // is its index in m_vSamplers, taken before the push.
        if (!constant && type.m_uType == TF_FXTYPE_SAMPLER)
        {
            tfEffectSampler sampler;
            tfEffectDefaultSampler(sampler.m_Desc);
            if (Is("{"))
                SamplerBody(sampler.m_Desc);
            v.m_uObject = (uint32_t)m_Out.m_Blob.m_vSamplers.size();
            m_Out.m_Blob.m_vSamplers.push_back(sampler);
        }
        if (!constant)
        {
            // Names must be unique across buffers too, as members of a cbuffer are visible in HLSL
            // without the buffer's name.
            for (const tfEffectVariable& other : m_Out.m_Blob.m_vVariables)
                if (other.m_Type.m_sName == v.m_Type.m_sName)
                    Fail(nameAt, "variable '" + v.m_Type.m_sName + "' defined twice");
            // Textures, samplers and strings take no room in a constant buffer, so they bypass the
            // layout.
            if (type.m_uClass != TF_FXCLASS_OBJECT)
            {
                v.m_uBuffer = buffer;
                Layout(v.m_Type, m_vCursor[buffer], nameAt);
            }
            if (m_Out.m_Blob.m_vVariables.size() >= 65536)
                Fail(nameAt, "too many variables");
            // The current size is the index this variable is about to get, so this has to come
            // before the push, which also moves v away.
            if (hasInitial)
                m_vInits.push_back({(uint32_t)m_Out.m_Blob.m_vVariables.size(), initial});
            m_Out.m_Blob.m_vVariables.push_back(std::move(v));
        }
        if (Is(","))
        {
            Take(cutAll);
            continue;
        }
        Expect(";", cutAll);
        return;
    }
}

// Initial values in declaration order: elements, then rows, then columns (members in order).
void FxParser::WriteInitial(uint32_t variable, const std::vector<double>& values)
{
    const tfEffectVariable& v = m_Out.m_Blob.m_vVariables[variable];
    std::vector<uint8_t>& bytes = m_Out.m_Blob.m_vBuffers[v.m_uBuffer].m_vInitial;
    size_t next = 0;
    // Recursive so that nested structures share next, the position in the flat value list. base is
    // where the enclosing structure element starts, and m_uOffset is relative to it.
    std::function<void(const tfEffectMember&, uint32_t)> write = [&](const tfEffectMember& m, uint32_t base) {
        const uint32_t count = m.m_uElements ? m.m_uElements : 1;
        for (uint32_t e = 0; e < count; ++e)
        {
            const uint32_t at = base + m.m_uOffset + e * m.m_uStride;
            if (m.m_uClass == TF_FXCLASS_STRUCT)
            {
                for (const tfEffectMember& c : m.m_vMembers)
                    write(c, at);
                continue;
            }
            for (uint32_t r = 0; r < m.m_uRows; ++r)
                for (uint32_t c = 0; c < m.m_uColumns; ++c)
                {
                    // When the values run out, the remaining components keep the zeros from Run.
                    // The return leaves one level of the recursion; outer levels come back to this
                    // test and stop as well.
                    if (next >= values.size())
                        return;
                    const double value = values[next++];
                    // Values are listed row by row whatever the storage order. For a float2x2 with
                    // {1, 2, 3, 4}, column-major order puts 2 at byte 16 and 3 at byte 4;
                    // row-major order puts 2 at byte 4 and 3 at byte 16.
                    const uint32_t offset = m.m_uClass == TF_FXCLASS_MATRIX_COLUMNS ? at + c * 16 + r * 4
                                            : m.m_uClass == TF_FXCLASS_MATRIX_ROWS  ? at + r * 16 + c * 4
                                                                                    : at + c * 4;
                    uint32_t word = 0;
                    if (m.m_uType == TF_FXTYPE_FLOAT)
                    {
                        const float f = (float)value;
                        // Copies the bit pattern, so 1.0 is stored as the word 0x3F800000 and not
                        // as the integer 1.
                        std::memcpy(&word, &f, 4);
                    }
                    else if (m.m_uType == TF_FXTYPE_BOOL)
                        word = value != 0.0 ? 1u : 0u;
                    else
                    {
                        if (!FitsInt64(value))
                            FailHere("value out of range");
                        word = (uint32_t)(int64_t)value;
                    }
                    if (offset + 4 > bytes.size())
                        return;
                    // Stores the low byte first, whatever the byte order of the machine running
                    // this.
                    for (int i = 0; i < 4; ++i)
                        bytes[offset + (uint32_t)i] = (uint8_t)(word >> (8 * i));
                }
        }
    };
    tfEffectMember top = v.m_Type;
    // The base is 0 because the variable's own offset already counts from the start of its buffer.
    write(top, 0);
    // Surplus values are an error, such as three numbers for a float2. The declaring token was not
    // kept, so the position comes from the first identifier in the file with the variable's name.
    if (next < values.size())
    {
        Token at;
        for (const Token& t : m_T)
            if (t.m_eKind == Token_IDENT && t.m_sText == v.m_Type.m_sName)
            {
                at = t;
                break;
            }
        Fail(at, "too many initial values for '" + v.m_Type.m_sName + "'");
    }
}
} // namespace

bool Parse(const Preprocessed& pp, bool rowMajor, Parsed& out, std::string& error)
{
    // Clears results of an earlier call before the parser adds to the lists. After a failure, out
    // may hold what was read up to the error, so it is meaningful only when true is returned;
    // error is written on failure alone.
    out = Parsed();
    try
    {
        FxParser(pp, rowMajor, out).Run();
    }
    catch (const FxParseFail& fail)
    {
        error = fail.m_sText;
        return false;
    }
    return true;
}
} // namespace tfFx
