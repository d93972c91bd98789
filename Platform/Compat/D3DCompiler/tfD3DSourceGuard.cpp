// A check of preprocessed HLSL before glslang's grammar sees it. glslang's parameter parser reads
// through a null pointer when an array dimension does not end in ']' right after its size (for
// example "float3 p[: POSITION" or "float3 p[2 3]"), so such sources are refused here with an error.
#include <algorithm>
#include <cctype>
#include <string>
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
} // namespace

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
