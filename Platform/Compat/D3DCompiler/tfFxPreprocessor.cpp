// The effect preprocessor: lexes each file into tokens with positions, runs the directives and
// expands macros with the usual rescanning rule (a macro is not expanded inside its own expansion).
#include "tfFxPreprocessor.h"

#include <cstring>
#include <deque>
#include <map>
#include <set>

namespace tfFx
{
namespace
{
// The kind flag matters beyond the parameter list: F() with no parameters and a plain F both leave
// the list empty, but only the first needs a call's parentheses to expand.
struct FxMacro
{
    bool m_bFunction = false;
    std::vector<std::string> m_vParams;
    std::vector<Token> m_vBody;
};

// Thrown by the Fail helpers and caught in Preprocess. The text already carries file, line and
// column, so the catcher needs no token or state to report it.
struct FxFail
{
    std::string m_sText;
};

bool FxIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool FxIdentChar(char c) { return FxIdentStart(c) || (c >= '0' && c <= '9'); }
bool FxDigit(char c) { return c >= '0' && c <= '9'; }

// Lex takes the first entry that matches, so a longer operator must stand before its own prefix:
// with ">>" ahead of ">>=", the text ">>=" would split into ">>" and "=". Single characters need
// no entry, as Lex falls back to a length of one.
const char* const kFxPuncts[] = {">>=", "<<=", "==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=",
                                 "*=",  "/=",  "%=", "&=", "|=", "^=", "<<", ">>", "::", "->", "##"};

// One logical line (continuations joined) with the physical line it starts on.
struct FxLine
{
    std::string m_sText;
    uint32_t m_uLine = 1;
};

// Holds the state of one preprocessing run. RunFile gathers ordinary tokens, Flush sends them
// through Expand into the output, and Directive changes the macros and conditionals between
// flushes. Included files re-enter RunFile on the same object, so macros defined in an include
// stay visible to the file that included it.
class FxState
{
public:
    FxState(Preprocessed& out, ID3DInclude* include) : m_Out(out), m_pInclude(include) {}

    // The value goes through the same lexer as source text, but no directive is parsed, so such a
    // macro is always object-like. An existing macro of the same name is replaced.
    void Define(const std::string& name, const std::string& value)
    {
        FxMacro m;
        std::vector<FxLine> lines{{value, 1}};
        bool comment = false;
        m.m_vBody = Lex(lines[0], 0, comment);
        m_Macros[name] = std::move(m);
    }

    void RunFile(const char* data, size_t size, uint32_t file, uint32_t depth, const void* parentData);

private:
    [[noreturn]] void Fail(const Token& at, const std::string& text) { throw FxFail{ErrorAt(m_Out, at, text)}; }
    [[noreturn]] void FailAt(uint32_t file, uint32_t line, uint32_t col, const std::string& text)
    {
        Token t;
        t.m_uFile = file;
        t.m_uLine = line;
        t.m_uColumn = col;
        Fail(t, text);
    }

    std::vector<Token> Lex(const FxLine& line, uint32_t file, bool& comment);
    void Directive(const FxLine& line, std::vector<Token>& tokens, uint32_t file, uint32_t depth,
                   const void* parentData);
    void Flush(std::vector<Token>& pending);
    void Expand(std::vector<Token> in, std::vector<Token>& out, uint32_t depth);
    std::vector<Token> Substitute(const FxMacro& m, const std::vector<std::vector<Token>>& args, const Token& at,
                                  uint32_t depth);
    // Each append to a token list by Expand passes through here, so the limit covers macro
    // arguments and #if expressions as well as the final text.
    void Emit(const Token& t, std::vector<Token>& out)
    {
        if (out.size() >= FX_MAX_TOKENS)
            Fail(t, "the preprocessed text is too long");
        out.push_back(t);
    }
    int64_t Evaluate(std::vector<Token> tokens, const Token& at);

    // One open #if. Active means its current branch produces output; taken means some branch has
    // already been chosen, or #else was seen. For "#if 0, #elif 1, #else" the pair goes from
    // false/false to true/true, then to false/true, so the #else text is dropped.
    struct Cond
    {
        bool m_bActive;
        bool m_bTaken;
        bool m_bElse;
    };

    Preprocessed& m_Out;
    ID3DInclude* m_pInclude;
    std::map<std::string, FxMacro> m_Macros;
    // Names of the macros whose expansion is still being read. Expand adds a name along with an
    // end marker in its queue and removes it when that marker is reached, so every marker must be
    // popped through code that also erases the name.
    std::multiset<std::string> m_Active;
    std::vector<Cond> m_Conds;
    // Counts over the whole run and is not reset per file or line, which bounds the total work of
    // macros that multiply each other.
    uint64_t m_uExpansions = 0;
};

std::vector<FxLine> FxSplitLines(const char* data, size_t size)
{
    std::vector<FxLine> lines;
    FxLine cur;
    uint32_t physical = 1;
    cur.m_uLine = 1;
    for (size_t i = 0; i < size; ++i)
    {
        const char c = data[i];
        if (c == '\\' && (i + 1 < size) &&
            (data[i + 1] == '\n' || (data[i + 1] == '\r' && i + 2 < size && data[i + 2] == '\n')))
        {
            // Skips the newline, or both characters of CR LF; the loop's own increment steps over
            // the backslash.
            i += data[i + 1] == '\r' ? 2 : 1;
            ++physical;
            continue;
        }
        if (c == '\n')
        {
            lines.push_back(std::move(cur));
            cur = FxLine();
            cur.m_uLine = ++physical;
            continue;
        }
        if (c == '\r')
            continue;
        cur.m_sText += c;
    }
    lines.push_back(std::move(cur));
    return lines;
}

// Turns one logical line into tokens. The comment flag belongs to the caller and carries an open
// block comment from one line to the next. Columns are 1-based offsets into the joined text, and
// Directive depends on that to cut pieces out of the same line.
std::vector<Token> FxState::Lex(const FxLine& line, uint32_t file, bool& comment)
{
    std::vector<Token> tokens;
    const std::string& s = line.m_sText;
    size_t i = 0;
    while (i < s.size())
    {
        if (comment)
        {
            const size_t end = s.find("*/", i);
            if (end == std::string::npos)
                return tokens;
            comment = false;
            i = end + 2;
            continue;
        }
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v')
        {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/')
            break;
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*')
        {
            comment = true;
            i += 2;
            continue;
        }
        Token t;
        t.m_uFile = file;
        t.m_uLine = line.m_uLine;
        t.m_uColumn = (uint32_t)i + 1;
        size_t j = i;
        if (FxIdentStart(c))
        {
            while (j < s.size() && FxIdentChar(s[j]))
                ++j;
            t.m_eKind = Token_IDENT;
        }
        else if (FxDigit(c) || (c == '.' && i + 1 < s.size() && FxDigit(s[i + 1])))
        {
            // A sign continues a number only right after e or E, and not in a hex literal: "1e-5"
            // is one token, while "0x1e-5" becomes "0x1e", "-" and "5". The look back at s[j - 1]
            // is reached only past the first character, since that one is a digit or a dot and
            // matches earlier.
            while (j < s.size() && (FxIdentChar(s[j]) || s[j] == '.' ||
                                    ((s[j] == '+' || s[j] == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E') &&
                                     !(s.size() > i + 1 && (s[i + 1] == 'x' || s[i + 1] == 'X')))))
                ++j;
            t.m_eKind = Token_NUMBER;
        }
        else if (c == '"' || c == '\'')
        {
            ++j;
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal. The quotes stay in the token text, and #include strips them later.
            while (j < s.size() && s[j] != c)
                j += (s[j] == '\\' && j + 1 < s.size()) ? 2 : 1;
            if (j >= s.size())
                FailAt(file, line.m_uLine, t.m_uColumn, "unterminated string");
            ++j;
            t.m_eKind = Token_STRING;
        }
        else if (c > ' ' && c < 127)
        {
            j = i + 1;
            for (const char* p : kFxPuncts)
                if (s.compare(i, std::strlen(p), p) == 0)
                {
                    j = i + std::strlen(p);
                    break;
                }
            t.m_eKind = Token_PUNCT;
        }
        else
            FailAt(file, line.m_uLine, t.m_uColumn, "unexpected character");
        t.m_sText = s.substr(i, j - i);
        tokens.push_back(std::move(t));
        i = j;
    }
    return tokens;
}

// Processes one file, either the main source or an include, and appends its result to the shared
// output. Tokens are collected across lines because a macro call may spread its arguments over
// several of them.
void FxState::RunFile(const char* data, size_t size, uint32_t file, uint32_t depth, const void* parentData)
{
    (void)parentData;
    const std::vector<FxLine> lines = FxSplitLines(data, size);
    const size_t condBase = m_Conds.size();
    std::vector<Token> pending;
    bool comment = false;
    for (const FxLine& line : lines)
    {
        // Lex overwrites the flag, so the state at the start of the line has to be saved first.
        const bool inComment = comment;
        // Lines in an inactive branch are lexed too, because block comments must still be followed
        // and the matching #elif, #else or #endif found.
        std::vector<Token> tokens = Lex(line, file, comment);
        if (!inComment && !tokens.empty() && tokens[0].m_sText == "#")
        {
            Flush(pending);
            // Hands over this file's own buffer, which Open then receives as the parent of
            // anything included from here.
            Directive(line, tokens, file, depth, data);
            continue;
        }
        if (!m_Conds.empty() && !m_Conds.back().m_bActive)
            continue;
        for (Token& t : tokens)
            pending.push_back(std::move(t));
        if (pending.size() > FX_MAX_TOKENS)
            FailAt(file, line.m_uLine, 1, "the source is too long");
    }
    Flush(pending);
    // Conditionals opened in a file must be closed in that same file, so an include cannot leave
    // one open for its parent.
    if (m_Conds.size() > condBase)
        FailAt(file, lines.back().m_uLine, 1, "#if without #endif");
}

void FxState::Flush(std::vector<Token>& pending)
{
    if (pending.empty())
        return;
    // Swapping empties the caller's list before expansion, so it is ready to collect the next run
    // of tokens.
    std::vector<Token> in;
    in.swap(pending);
    Expand(std::move(in), m_Out.m_vTokens, 0);
}

// Conditional directives are handled before the active check, since nesting must be tracked in
// skipped text too. Everything after that check takes effect, or reports an error, only in an
// active branch.
void FxState::Directive(const FxLine& line, std::vector<Token>& tokens, uint32_t file, uint32_t depth,
                        const void* parentData)
{
    if (tokens.size() < 2)
        return; // the null directive
    const Token& name = tokens[1];
    const std::string& d = name.m_sText;
    const bool active = m_Conds.empty() || m_Conds.back().m_bActive;
    if (d == "if" || d == "ifdef" || d == "ifndef")
    {
        if (m_Conds.size() >= FX_MAX_IF_DEPTH)
            Fail(name, "conditionals nested too deeply");
        bool value = false;
        // In skipped text the condition is not evaluated, so an expression there cannot fail; the
        // entry is pushed only to pair with its #endif.
        if (active)
        {
            if (d == "if")
                value = Evaluate(std::vector<Token>(tokens.begin() + 2, tokens.end()), name) != 0;
            else
            {
                if (tokens.size() < 3 || tokens[2].m_eKind != Token_IDENT)
                    Fail(name, "#" + d + " needs a macro name");
                value = m_Macros.count(tokens[2].m_sText) != 0;
                if (d == "ifndef")
                    value = !value;
            }
        }
        m_Conds.push_back({active && value, value, false});
        return;
    }
    if (d == "elif" || d == "else" || d == "endif")
    {
        if (m_Conds.empty())
            Fail(name, "#" + d + " without #if");
        Cond& c = m_Conds.back();
        // A branch can be active only if the enclosing conditional is. The outermost one has no
        // parent and counts as enabled.
        const bool parent = m_Conds.size() < 2 || m_Conds[m_Conds.size() - 2].m_bActive;
        if (d == "endif")
        {
            m_Conds.pop_back();
            return;
        }
        if (c.m_bElse)
            Fail(name, "#" + d + " after #else");
        if (d == "else")
        {
            c.m_bElse = true;
            c.m_bActive = parent && !c.m_bTaken;
            c.m_bTaken = true;
            return;
        }
        bool value = false;
        // Once a branch has been taken, later #elif expressions are not evaluated, so an error in
        // them goes unreported.
        if (parent && !c.m_bTaken)
            value = Evaluate(std::vector<Token>(tokens.begin() + 2, tokens.end()), name) != 0;
        c.m_bActive = parent && !c.m_bTaken && value;
        c.m_bTaken = c.m_bTaken || value;
        return;
    }
    if (!active)
        return;
    if (d == "define")
    {
        if (tokens.size() < 3 || tokens[2].m_eKind != Token_IDENT)
            Fail(name, "#define needs a macro name");
        const Token& id = tokens[2];
        FxMacro m;
        size_t body = 3;
        // The parenthesis must touch the name. In "#define F(x)" F is at column 9 with length 1
        // and "(" is at 10, so it opens parameters; in "#define F (x)" it is at 11 and begins the
        // body of an object-like macro.
        if (tokens.size() > 3 && tokens[3].m_sText == "(" && tokens[3].m_uColumn == id.m_uColumn + id.m_sText.size())
        {
            m.m_bFunction = true;
            size_t k = 4;
            while (k < tokens.size() && tokens[k].m_sText != ")")
            {
                if (tokens[k].m_eKind != Token_IDENT)
                    Fail(tokens[k], "bad macro parameter list");
                m.m_vParams.push_back(tokens[k].m_sText);
                ++k;
                if (k < tokens.size() && tokens[k].m_sText == ",")
                    ++k;
            }
            if (k >= tokens.size())
                Fail(id, "unterminated macro parameter list");
            body = k + 1;
        }
        m.m_vBody.assign(tokens.begin() + (std::ptrdiff_t)body, tokens.end());
        m_Macros[id.m_sText] = std::move(m);
        return;
    }
    if (d == "undef")
    {
        if (tokens.size() < 3 || tokens[2].m_eKind != Token_IDENT)
            Fail(name, "#undef needs a macro name");
        m_Macros.erase(tokens[2].m_sText);
        return;
    }
    if (d == "include")
    {
        std::string file_name;
        D3D_INCLUDE_TYPE kind = D3D_INCLUDE_LOCAL;
        if (tokens.size() == 3 && tokens[2].m_eKind == Token_STRING && tokens[2].m_sText[0] == '"')
            file_name = tokens[2].m_sText.substr(1, tokens[2].m_sText.size() - 2);
        else if (tokens.size() >= 4 && tokens[2].m_sText == "<" && tokens.back().m_sText == ">")
        {
            kind = D3D_INCLUDE_SYSTEM;
            // The name is cut from the raw line because tokens would lose its spacing. The 1-based
            // column of "<" is also the 0-based index just after it: for "#include <a/b.h>" from
            // is 10 and to is 15, giving "a/b.h".
            const size_t from = tokens[2].m_uColumn;
            const size_t to = tokens.back().m_uColumn - 1;
            file_name = line.m_sText.substr(from, to > from ? to - from : 0);
        }
        else
            Fail(name, "#include needs \"file\" or <file>");
        // Also what stops a file that includes itself without a guard.
        if (depth + 1 >= FX_MAX_INCLUDE_DEPTH)
            Fail(name, "includes nested too deeply");
        const void* data = nullptr;
        UINT bytes = 0;
        // A null buffer is accepted only with zero bytes, as an empty file.
        if (!m_pInclude || FAILED(m_pInclude->Open(kind, file_name.c_str(), parentData, &data, &bytes)) ||
            (!data && bytes))
            Fail(tokens[2], "cannot open include file '" + file_name + "'");
        // Each inclusion gets a new entry, even for a repeated name. Tokens store this index, so
        // entries must not be removed or reordered.
        const uint32_t index = (uint32_t)m_Out.m_vFiles.size();
        m_Out.m_vFiles.push_back(file_name);
        try
        {
            RunFile(static_cast<const char*>(data), bytes, index, depth + 1, data);
        }
        catch (...)
        {
            // The buffer from a successful Open is closed on both paths, including when a nested
            // error passes through. Tokens own copies of their text, so nothing refers to the
            // buffer afterwards.
            m_pInclude->Close(data);
            throw;
        }
        m_pInclude->Close(data);
        return;
    }
    if (d == "pragma")
    {
        Token t = name;
        t.m_eKind = Token_PRAGMA;
        t.m_sText = "#" + line.m_sText.substr(line.m_sText.find('#') + 1);
        Emit(t, m_Out.m_vTokens);
        return;
    }
    // The offset is the index just past the word: for "#error bad" it is 2 + 5 - 1 = 6, which
    // leaves " bad".
    if (d == "error")
        Fail(name, "#error" + line.m_sText.substr(name.m_uColumn + name.m_sText.size() - 1));
    Fail(name, "unknown directive '#" + d + "'");
    (void)file;
}

// Works on a queue: a macro's body is put back at the front and read again, so nested macros
// unfold without recursion. Recursion happens only through Substitute, for arguments, and depth
// bounds it. With "#define f f+1", f becomes "f + 1" plus a marker; the inner f is still active
// and is emitted as it is.
void FxState::Expand(std::vector<Token> in, std::vector<Token>& out, uint32_t depth)
{
    if (depth > 64)
        Fail(in.empty() ? Token() : in[0], "macro arguments nested too deeply");
    struct Item
    {
        Token m_Token;
        std::string m_sPop; // not empty: end of that macro's expansion
    };
    std::deque<Item> q;
    for (Token& t : in)
        q.push_back({std::move(t), {}});
    // Ends expansions whose bodies are used up, so the next real token is at the front of the
    // queue.
    auto popMarkers = [this, &q] {
        while (!q.empty() && !q.front().m_sPop.empty())
        {
            m_Active.erase(m_Active.find(q.front().m_sPop));
            q.pop_front();
        }
    };
    while (!q.empty())
    {
        Item it = std::move(q.front());
        q.pop_front();
        if (!it.m_sPop.empty())
        {
            m_Active.erase(m_Active.find(it.m_sPop));
            continue;
        }
        const Token& t = it.m_Token;
        auto found = t.m_eKind == Token_IDENT ? m_Macros.find(t.m_sText) : m_Macros.end();
        if (found == m_Macros.end() || m_Active.count(t.m_sText))
        {
            Emit(t, out);
            continue;
        }
        const FxMacro& m = found->second;
        std::vector<std::vector<Token>> args;
        if (m.m_bFunction)
        {
            // Lets a macro that ends in a function-like name take its arguments from the text that
            // follows. With "#define g f", g(2) leaves f, the marker of g and then "(", and the
            // marker must go first for the call to be seen.
            popMarkers();
            // A function-like name without a parenthesis after it is an ordinary identifier.
            if (q.empty() || q.front().m_Token.m_sText != "(")
            {
                Emit(t, out);
                continue;
            }
            q.pop_front();
            int level = 0;
            args.emplace_back();
            bool closed = false;
            while (!q.empty())
            {
                Item a = std::move(q.front());
                q.pop_front();
                if (!a.m_sPop.empty())
                {
                    m_Active.erase(m_Active.find(a.m_sPop));
                    continue;
                }
                const std::string& s = a.m_Token.m_sText;
                if (a.m_Token.m_eKind == Token_PUNCT && s == ")" && level == 0)
                {
                    closed = true;
                    break;
                }
                // Only commas outside nested parentheses separate arguments: f((a,b),c) has two.
                // Brackets and braces do not protect a comma.
                if (a.m_Token.m_eKind == Token_PUNCT && s == "," && level == 0)
                {
                    args.emplace_back();
                    continue;
                }
                if (a.m_Token.m_eKind == Token_PUNCT && s == "(")
                    ++level;
                if (a.m_Token.m_eKind == Token_PUNCT && s == ")")
                    --level;
                args.back().push_back(std::move(a.m_Token));
            }
            if (!closed)
                Fail(t, "unterminated call of macro '" + t.m_sText + "'");
            // Collecting always starts with one empty argument. For F() that means none if the
            // macro has no parameters, but one empty argument if it has a single parameter.
            if (args.size() == 1 && args[0].empty() && m.m_vParams.empty())
                args.clear();
            if (args.size() != m.m_vParams.size())
                Fail(t, "macro '" + t.m_sText + "' takes " + std::to_string(m.m_vParams.size()) + " arguments");
        }
        if (++m_uExpansions > FX_MAX_EXPANSIONS)
            Fail(t, "too many macro expansions");
        // Must run before the name is marked active, because arguments are expanded in here. With
        // "#define f(x) x+1", f(f(1)) gives 1+1+1; marked earlier, the inner f would be held back
        // during that step.
        std::vector<Token> body = Substitute(m, args, t, depth);
        if (q.size() + body.size() > FX_MAX_TOKENS)
            Fail(t, "macro expansion too long");
        m_Active.insert(t.m_sText);
        // The marker goes in first and the body in reverse, so the body is read in order and the
        // marker is met right after it.
        q.push_front({Token(), t.m_sText});
        for (auto b = body.rbegin(); b != body.rend(); ++b)
            q.push_front({std::move(*b), {}});
    }
}

// Builds the replacement for one call. Arguments are used unexpanded next to # and ##, and fully
// expanded elsewhere. Copied tokens take the position of the macro name, so later errors point at
// the call and not at the definition.
std::vector<Token> FxState::Substitute(const FxMacro& m, const std::vector<std::vector<Token>>& args, const Token& at,
                                       uint32_t depth)
{
    auto param = [&m](const Token& t) -> int {
        if (t.m_eKind != Token_IDENT)
            return -1;
        for (size_t i = 0; i < m.m_vParams.size(); ++i)
            if (m.m_vParams[i] == t.m_sText)
                return (int)i;
        return -1;
    };
    std::vector<std::vector<Token>> expanded(args.size());
    std::vector<bool> done(args.size(), false);
    std::vector<Token> out;
    std::vector<bool> pasteNext; // per output token: a ## follows it
    const std::vector<Token>& body = m.m_vBody;
    for (size_t i = 0; i < body.size(); ++i)
    {
        const Token& b = body[i];
        if (m.m_bFunction && b.m_sText == "#" && b.m_eKind == Token_PUNCT && i + 1 < body.size() &&
            param(body[i + 1]) >= 0)
        {
            // Joins the argument's tokens with single spaces whatever the source spacing was: a+b
            // becomes "a + b".
            std::string text;
            for (const Token& a : args[(size_t)param(body[i + 1])])
                text += (text.empty() ? "" : " ") + a.m_sText;
            Token s = at;
            s.m_eKind = Token_STRING;
            s.m_sText = "\"" + text + "\"";
            out.push_back(s);
            ++i;
            continue;
        }
        if (b.m_sText == "##" && b.m_eKind == Token_PUNCT)
        {
            if (out.empty() || i + 1 >= body.size())
                Fail(at, "'##' at the edge of macro '" + at.m_sText + "'");
            Token next = body[++i];
            // The right side is also unexpanded. With "#define J(a,b) a##b", J(x,1) yields x1,
            // which Expand then reads again and may itself expand if x1 is a macro. Only the first
            // token of the right side is joined; the rest follow separately.
            std::vector<Token> right = param(next) >= 0 ? args[(size_t)param(next)] : std::vector<Token>{next};
            if (!right.empty())
            {
                out.back().m_sText += right[0].m_sText;
                // The joined token keeps the left kind, except that punctuation takes the right
                // one, so "." and "5" make a number.
                if (out.back().m_eKind == Token_PUNCT)
                    out.back().m_eKind = right[0].m_eKind;
                for (size_t k = 1; k < right.size(); ++k)
                {
                    Token r = right[k];
                    r.m_uFile = at.m_uFile, r.m_uLine = at.m_uLine, r.m_uColumn = at.m_uColumn;
                    out.push_back(r);
                }
            }
            continue;
        }
        const int p = param(b);
        if (p >= 0)
        {
            const bool raw = i + 1 < body.size() && body[i + 1].m_sText == "##";
            if (!raw && !done[(size_t)p])
            {
                // Each argument is expanded at most once per call, and only if a plain use of its
                // parameter needs it.
                Expand(args[(size_t)p], expanded[(size_t)p], depth + 1);
                done[(size_t)p] = true;
            }
            for (const Token& a : raw ? args[(size_t)p] : expanded[(size_t)p])
            {
                Token r = a;
                r.m_uFile = at.m_uFile, r.m_uLine = at.m_uLine, r.m_uColumn = at.m_uColumn;
                out.push_back(r);
            }
            continue;
        }
        Token r = b;
        r.m_uFile = at.m_uFile, r.m_uLine = at.m_uLine, r.m_uColumn = at.m_uColumn;
        out.push_back(r);
    }
    return out;
}

// #if expressions over 64-bit integers (wrapping arithmetic).
class FxExpr
{
public:
    FxExpr(const std::vector<Token>& t, const Token& at, const Preprocessed& pp) : m_T(t), m_At(at), m_Pp(pp) {}
    int64_t Run()
    {
        const int64_t v = Cond(0);
        if (m_uPos != m_T.size())
            Fail("unexpected '" + m_T[m_uPos].m_sText + "' in #if");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& text) { throw FxFail{ErrorAt(m_Pp, m_At, text)}; }
    bool Is(const char* s) const { return m_uPos < m_T.size() && m_T[m_uPos].m_sText == s; }
    int64_t Cond(int depth)
    {
        if (depth > 256)
            Fail("#if expression nested too deeply");
        const int64_t c = Binary(0, depth);
        if (!Is("?"))
            return c;
        ++m_uPos;
        const int64_t a = Cond(depth + 1);
        if (!Is(":"))
            Fail("':' expected in #if");
        ++m_uPos;
        const int64_t b = Cond(depth + 1);
        return c ? a : b;
    }
    static int Precedence(const std::string& op)
    {
        static const std::map<std::string, int> table = {
            {"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7},  {">", 7},
            {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10}};
        auto f = table.find(op);
        return f == table.end() ? -1 : f->second;
    }
    // Handles operators that bind tighter than min. Passing p down and stopping at equal
    // precedence makes them left-associative: in 8-2-1 the inner call returns 2, so the result is
    // 6-1 = 5. In 1+2*3 the inner call goes on through "*" and returns 6.
    int64_t Binary(int min, int depth)
    {
        int64_t left = Unary(depth);
        while (m_uPos < m_T.size())
        {
            const std::string op = m_T[m_uPos].m_sText;
            const int p = Precedence(op);
            if (p < 0 || p <= min)
                break;
            ++m_uPos;
            const int64_t right = Binary(p, depth + 1);
            left = Apply(op, left, right);
        }
        return left;
    }
    int64_t Apply(const std::string& op, int64_t a, int64_t b)
    {
        // Unsigned copies make overflow wrap, where signed arithmetic would be undefined.
        const uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
        if (op == "||")
            return a || b;
        if (op == "&&")
            return a && b;
        if (op == "|")
            return (int64_t)(ua | ub);
        if (op == "^")
            return (int64_t)(ua ^ ub);
        if (op == "&")
            return (int64_t)(ua & ub);
        if (op == "==")
            return a == b;
        if (op == "!=")
            return a != b;
        if (op == "<")
            return a < b;
        if (op == ">")
            return a > b;
        if (op == "<=")
            return a <= b;
        if (op == ">=")
            return a >= b;
        // The mask keeps the count in 0 to 63, as a larger shift is undefined: 1 << 65 gives 2.
        if (op == "<<")
            return (int64_t)(ua << (ub & 63));
        if (op == ">>")
            return a >> (ub & 63);
        if (op == "+")
            return (int64_t)(ua + ub);
        if (op == "-")
            return (int64_t)(ua - ub);
        if (op == "*")
            return (int64_t)(ua * ub);
        // Only / and % get this far, since the precedence table holds no operator beyond those
        // handled above.
        if (b == 0)
            Fail("division by zero in #if");
        // Dividing the smallest 64-bit value by -1 overflows and can trap, so the quotient is a
        // wrapping negation and the remainder is 0.
        if (b == -1)
            return op == "/" ? (int64_t)(0 - ua) : 0;
        return op == "/" ? a / b : a % b;
    }
    int64_t Unary(int depth)
    {
        if (depth > 256)
            Fail("#if expression nested too deeply");
        if (m_uPos >= m_T.size())
            Fail("#if expression ends early");
        const Token& t = m_T[m_uPos++];
        if (t.m_sText == "!")
            return !Unary(depth + 1);
        if (t.m_sText == "~")
            return (int64_t) ~(uint64_t)Unary(depth + 1);
        if (t.m_sText == "-")
            return (int64_t)(0 - (uint64_t)Unary(depth + 1));
        if (t.m_sText == "+")
            return Unary(depth + 1);
        if (t.m_sText == "(")
        {
            const int64_t v = Cond(depth + 1);
            if (!Is(")"))
                Fail("')' expected in #if");
            ++m_uPos;
            return v;
        }
        // Macros are already expanded at this point, so any name left over counts as 0.
        if (t.m_eKind == Token_IDENT)
            return 0;
        if (t.m_eKind == Token_NUMBER)
        {
            std::string s = t.m_sText;
            while (!s.empty() && (s.back() == 'u' || s.back() == 'U' || s.back() == 'l' || s.back() == 'L'))
                s.pop_back();
            const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
            const char* digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
            if (s.empty() || s.find_first_not_of(digits, hex ? 2 : 0) != std::string::npos)
                Fail("bad number '" + t.m_sText + "' in #if");
            uint64_t v = 0;
            // A leading zero means octal: 010 is 8, and 08 fails at the digit check. Values past
            // 64 bits wrap, and 0xFFFFFFFFFFFFFFFF comes out as -1.
            const int base = hex ? 16 : (s.size() > 1 && s[0] == '0' ? 8 : 10);
            for (size_t i = hex ? 2 : 0; i < s.size(); ++i)
            {
                const char c = s[i];
                const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                if (d >= base)
                    Fail("bad number '" + t.m_sText + "' in #if");
                v = v * (uint64_t)base + (uint64_t)d;
            }
            return (int64_t)v;
        }
        Fail("unexpected '" + t.m_sText + "' in #if");
    }

    const std::vector<Token>& m_T;
    const Token& m_At;
    const Preprocessed& m_Pp;
    size_t m_uPos = 0;
};

// Replaces each "defined X" or "defined(X)" with 1 or 0 before expansion. Done afterwards, a macro
// X with the value 5 would already have turned it into "defined(5)".
int64_t FxState::Evaluate(std::vector<Token> tokens, const Token& at)
{
    std::vector<Token> resolved;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        if (tokens[i].m_sText != "defined")
        {
            resolved.push_back(tokens[i]);
            continue;
        }
        const bool paren = i + 1 < tokens.size() && tokens[i + 1].m_sText == "(";
        const size_t n = i + (paren ? 2 : 1);
        if (n >= tokens.size() || tokens[n].m_eKind != Token_IDENT ||
            (paren && (n + 1 >= tokens.size() || tokens[n + 1].m_sText != ")")))
            Fail(tokens[i], "'defined' needs a macro name");
        Token v = tokens[i];
        v.m_eKind = Token_NUMBER;
        v.m_sText = m_Macros.count(tokens[n].m_sText) ? "1" : "0";
        resolved.push_back(v);
        // Moves to the last token consumed, the name or the closing parenthesis; the loop then
        // steps past it.
        i = n + (paren ? 1 : 0);
    }
    std::vector<Token> expanded;
    Expand(std::move(resolved), expanded, 0);
    // Reached for a bare #if and also when its macros expand to nothing.
    if (expanded.empty())
        Fail(at, "#" + at.m_sText + " without an expression");
    return FxExpr(expanded, at, m_Out).Run();
}
} // namespace

// Yields text such as name(3,7): error: text. An index outside the file table is shown as
// "memory".
std::string ErrorAt(const Preprocessed& pp, const Token& at, const std::string& text)
{
    const std::string file = at.m_uFile < pp.m_vFiles.size() ? pp.m_vFiles[at.m_uFile] : std::string("memory");
    return file + "(" + std::to_string(at.m_uLine) + "," + std::to_string(at.m_uColumn) + "): error: " + text;
}

// Entry point. The output is reset first, and the main source becomes file 0. The macro array may
// be null and otherwise ends at an entry with a null Name; a null Definition means "1". On failure
// the output may hold tokens produced before the error, and on success the error string is left
// untouched.
bool Preprocess(const char* source, size_t size, const std::string& name, const D3D_SHADER_MACRO* macros,
                ID3DInclude* include, Preprocessed& out, std::string& error)
{
    out = Preprocessed();
    out.m_vFiles.push_back(name);
    FxState state(out, include);
    try
    {
        for (const D3D_SHADER_MACRO* m = macros; m && m->Name; ++m)
            state.Define(m->Name, m->Definition ? m->Definition : "1");
        state.RunFile(source, size, 0, 0, nullptr);
    }
    catch (const FxFail& fail)
    {
        error = fail.m_sText;
        return false;
    }
    return true;
}
} // namespace tfFx
