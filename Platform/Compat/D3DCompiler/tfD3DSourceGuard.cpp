// Checks of preprocessed HLSL before glslang's grammar sees it. glslang's parameter parser reads
// through a null pointer when an array dimension does not end in ']' right after its size (for
// example "float3 p[: POSITION" or "float3 p[2 3]"), and its entry-point transform does when a
// parameter of the entry point has no name (as in "float4 VS(float3 : POSITION)"), so such
// sources are refused here with an error.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "tfD3DCompilerInternal.h"

namespace tfD3DCompiler
{
namespace
{
enum class TokKind
{
    Word, // identifier, number or string: an operand
    Punct
};

struct Tok
{
    TokKind m_eKind;
    std::string m_Text;
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Tokens of the text, preprocessor lines (#line, #pragma) left out.
std::vector<Tok> Tokenise(const std::string& text)
{
    std::vector<Tok> toks;
    size_t i = 0;
    bool lineStart = true;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\n')
        {
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            ++i;
            continue;
        }
        if (lineStart && c == '#')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*'))
        {
            if (text[i + 1] == '/')
                while (i < text.size() && text[i] != '\n')
                    ++i;
            else
            {
                const size_t end = text.find("*/", i + 2);
                i = end == std::string::npos ? text.size() : end + 2;
            }
            continue;
        }
        const size_t start = i;
        if (c == '"')
        {
            ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n')
                i += text[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, text.size());
            toks.push_back({TokKind::Word, text.substr(start, i - start)});
            continue;
        }
        if (IsWordChar(c) || (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))))
        {
            // numbers take their fraction, exponent and suffix: "1.5e-3f" is one operand
            const bool number = std::isdigit(static_cast<unsigned char>(c)) || c == '.';
            while (i < text.size() &&
                   (IsWordChar(text[i]) || (number && text[i] == '.') ||
                    (number && (text[i] == '-' || text[i] == '+') && (text[i - 1] == 'e' || text[i - 1] == 'E'))))
                ++i;
            toks.push_back({TokKind::Word, text.substr(start, i - start)});
            continue;
        }
        toks.push_back({TokKind::Punct, std::string(1, c)});
        ++i;
    }
    return toks;
}

char Closer(char open) { return open == '(' ? ')' : open == '[' ? ']' : '}'; }

bool IsPunct(const Tok& t, char c) { return t.m_eKind == TokKind::Punct && t.m_Text[0] == c; }

// Words that only qualify a parameter's type; what is left of a named parameter is its type and
// its name.
bool IsQualifier(const std::string& word)
{
    static const char* const kQualifiers[] = {
        "in",          "out",      "inout",           "uniform",       "const",     "precise",
        "linear",      "centroid", "nointerpolation", "noperspective", "sample",    "point",
        "line",        "lineadj",  "triangle",        "triangleadj",   "row_major", "column_major",
        "unorm",       "snorm",    "static",          "volatile",      "extern",    "shared",
        "groupshared", "unsigned", "struct"};
    for (const char* q : kQualifiers)
        if (word == q)
            return true;
    return false;
}

// Whether the parameter toks[first, last) has a name: at least two words besides qualifiers
// before its semantic (':'), default value ('=') or array dimension ('['), a template's
// arguments ("<...>") counting as part of its type's word.
bool HasName(const std::vector<Tok>& toks, size_t first, size_t last)
{
    unsigned words = 0;
    int angles = 0;
    for (size_t k = first; k < last; ++k)
    {
        const Tok& t = toks[k];
        if (IsPunct(t, '<'))
            ++angles;
        else if (IsPunct(t, '>'))
            --angles;
        else if (angles > 0)
            continue;
        else if (IsPunct(t, ':') || IsPunct(t, '=') || IsPunct(t, '['))
            break;
        else if (t.m_eKind == TokKind::Word && !IsQualifier(t.m_Text))
            ++words;
    }
    return words >= 2;
}
} // namespace

bool CheckEntryPointParameters(const std::string& text, const std::string& entry, std::string& error)
{
    const std::vector<Tok> toks = Tokenise(text);
    int braces = 0;
    for (size_t i = 0; i < toks.size(); ++i)
    {
        if (IsPunct(toks[i], '{'))
            ++braces;
        else if (IsPunct(toks[i], '}'))
            --braces;
        if (braces != 0 || toks[i].m_eKind != TokKind::Word || toks[i].m_Text != entry || i + 1 >= toks.size() ||
            !IsPunct(toks[i + 1], '('))
            continue;
        // The parameters, split at the commas of their own level.
        std::vector<std::pair<size_t, size_t>> parameters;
        size_t start = i + 2;
        size_t close = toks.size();
        int depth = 0, angles = 0;
        for (size_t k = i + 2; k < toks.size(); ++k)
        {
            const Tok& t = toks[k];
            if (IsPunct(t, '(') || IsPunct(t, '[') || IsPunct(t, '{'))
                ++depth;
            else if (IsPunct(t, '<'))
                ++angles;
            else if (IsPunct(t, '>') && angles > 0)
                --angles;
            else if ((IsPunct(t, ')') || IsPunct(t, ']') || IsPunct(t, '}')) && depth > 0)
                --depth;
            else if (IsPunct(t, ')'))
            {
                close = k;
                break;
            }
            else if (IsPunct(t, ',') && depth == 0 && angles == 0)
            {
                parameters.emplace_back(start, k);
                start = k + 1;
            }
        }
        if (close == toks.size())
            continue; // no list end: the grammar reports it
        if (close > start)
            parameters.emplace_back(start, close);
        // Only a definition is transformed: its list is followed by a body, maybe after a semantic.
        size_t after = close + 1;
        while (after < toks.size() && !IsPunct(toks[after], '{') && !IsPunct(toks[after], ';') &&
               !IsPunct(toks[after], '('))
            ++after;
        if (after >= toks.size() || !IsPunct(toks[after], '{'))
            continue;
        const bool onlyVoid = parameters.size() == 1 && parameters[0].second == parameters[0].first + 1 &&
                              toks[parameters[0].first].m_Text == "void";
        for (size_t p = 0; p < parameters.size() && !onlyVoid; ++p)
            if (!HasName(toks, parameters[p].first, parameters[p].second))
            {
                error = "parameter " + std::to_string(p + 1) + " of entry point '" + entry + "' has no name";
                return false;
            }
    }
    return true;
}

bool CheckArrayDimensions(const std::string& text, std::string& error)
{
    const std::vector<Tok> toks = Tokenise(text);
    std::vector<size_t> open; // token indexes of the brackets not closed
    for (size_t i = 0; i < toks.size(); ++i)
    {
        const Tok& t = toks[i];
        if (t.m_eKind != TokKind::Punct)
            continue;
        const char c = t.m_Text[0];
        if (c == '(' || c == '[' || c == '{')
        {
            open.push_back(i);
            continue;
        }
        if (c != ')' && c != ']' && c != '}')
            continue;
        if (open.empty() || Closer(toks[open.back()].m_Text[0]) != c)
        {
            error = std::string("unbalanced '") + c + "'";
            return false;
        }
        const size_t first = open.back();
        open.pop_back();
        if (c != ']')
            continue;
        // The dimension's own level: no separators, no ':' outside a '?' choice, no two operands in a row.
        int depth = 0;
        int choices = 0;
        bool lastWord = false;
        for (size_t k = first + 1; k < i; ++k)
        {
            const Tok& in = toks[k];
            if (in.m_eKind == TokKind::Word)
            {
                if (lastWord)
                {
                    error = "malformed array dimension near '" + in.m_Text + "'";
                    return false;
                }
                lastWord = true;
                continue;
            }
            lastWord = false;
            const char p = in.m_Text[0];
            if (p == '(' || p == '[' || p == '{')
                ++depth;
            else if (p == ')' || p == ']' || p == '}')
                --depth;
            if (depth != 0)
                continue;
            if (p == '?')
                ++choices;
            else if (p == ':' && choices > 0)
                --choices;
            else if (p == ';' || p == ',' || p == ':' || p == '{' || p == '}')
            {
                error = std::string("malformed array dimension near '") + p + "'";
                return false;
            }
        }
    }
    if (!open.empty())
    {
        error = "unbalanced '" + toks[open.back()].m_Text + "'";
        return false;
    }
    return true;
}
} // namespace tfD3DCompiler
