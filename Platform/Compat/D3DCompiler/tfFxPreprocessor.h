#pragma once
// The effect front end's preprocessor: macros, conditionals and includes through the caller's
// handler, giving tokens that remember their file, line and column. Bounded in include depth,
// conditional nesting and macro expansion, so outside bytes cannot make it run away.
#include <cstdint>
#include <string>
#include <vector>

#include "tfD3DCompiler.h"

namespace tfFx
{
enum TokenKind : uint8_t
{
    Token_IDENT,
    Token_NUMBER,
    Token_STRING,
    Token_PUNCT,
    Token_PRAGMA, // a whole "#pragma ..." line, passed on to the stage compiler
};

struct Token
{
    TokenKind m_eKind = Token_PUNCT;
    std::string m_sText;
    uint32_t m_uFile = 0; // index in Preprocessed::m_vFiles
    uint32_t m_uLine = 1;
    uint32_t m_uColumn = 1;
};

struct Preprocessed
{
    std::vector<std::string> m_vFiles; // 0: the main source
    std::vector<Token> m_vTokens;
};

// Limits of the preprocessor.
enum : uint32_t
{
    FX_MAX_INCLUDE_DEPTH = 32,
    FX_MAX_IF_DEPTH = 256,
    FX_MAX_EXPANSIONS = 200000,
    FX_MAX_TOKENS = 4000000,
};

// False with "file(line,col): error: ..." in error.
bool Preprocess(const char* source, size_t size, const std::string& name, const D3D_SHADER_MACRO* macros,
                ID3DInclude* include, Preprocessed& out, std::string& error);

// "file(line,col): error: text" for a token.
std::string ErrorAt(const Preprocessed& pp, const Token& at, const std::string& text);
} // namespace tfFx
