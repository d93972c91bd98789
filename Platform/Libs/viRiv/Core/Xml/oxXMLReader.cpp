// The XML reader: a scanner with tag and content modes over a stack of inputs (the
// document's text and the files it includes), and a parser of the document grammar
// that builds the tree through oxXMLElement::MergeChild.
//
// The parser keeps open elements on an explicit stack, so deep nesting ends with
// "parser stack overflow" instead of exhausting the machine stack. A file already being
// read is not included again ("Include cycle"), and the nesting, the count of included
// inputs and their bytes are bounded: reaching any of these limits fails the load.
#include "oxXMLReader.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "oxCriticalSection.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "oxXMLDTD.h"

namespace
{
// The scanner's token kinds. Names, strings and texts leave their characters in m_Value, and so do
// the word tokens T_SYSTEM, T_EMPTY, T_ANY and T_CDATA, which the grammar also accepts as plain
// names (see IsPart).
enum Tok
{
    T_END,
    T_ERROR, // reported and aborted by the scanner
    T_LT,
    T_ENDTAG, // "</"
    T_GT,
    T_SLASHGT,
    T_EQ,
    T_QGT, // "?>"
    T_COLON,
    T_LBRACK,
    T_RBRACK,
    T_LPAREN,
    T_RPAREN,
    T_PIPE,
    T_COMMA,
    T_STAR,
    T_PLUS,
    T_QMARK,
    T_XMLDECL,
    T_DOCTYPE,
    T_ELEMENT,
    T_ATTLIST,
    T_ENTITY,
    T_SYSTEM,
    T_PCDATA,
    T_REQUIRED,
    T_IMPLIED,
    T_FIXED,
    T_EMPTY,
    T_ANY,
    T_CDATA,
    T_INCLUDE,
    T_INHERITS,
    T_STRING,
    T_NAME,
    T_NUMNAME,
    T_TEXT,
};

// How the next characters are read. In tag mode words, quoted values and punctuation are separate
// tokens; in content mode everything up to the next "<" is one T_TEXT. The scanner changes the
// mode itself: ">" and "/>" lead to content, "<" leads back to tags.
enum Mode
{
    M_TAG,
    M_CONTENT,
};

// One text on the input stack. m_pBuffer is set only when the text was copied, and PopInput then
// frees it. m_p is the read position and m_pEnd the limit, so scanning relies on the range and not
// on a closing zero.
struct Input
{
    char* m_pBuffer = nullptr;
    const char* m_p = nullptr;
    const char* m_pEnd = nullptr;
    u32 m_uLine = 1;
    oxString m_strSource;
    bool m_bRoot = false;
    bool m_bRaisesLevel = false;
};

// Shared by nested parses (an include callback may parse on the same thread); only
// touched under the parse lock.
std::vector<Input*>* s_pInputs = nullptr;

// Paths compared as the file layer finds them: either separator, repeated or "./"
// components, and letter case do not matter.
std::string PathKey(const char* path)
{
    // Components are lower-cased and joined by one "/", and a leading separator is kept:
    // "Data\./UI//a.xml" and "data/ui/A.XML" both give "data/ui/a.xml", while "/data" stays
    // different from "data".
    std::string key;
    const char* p = path;
    while (*p)
    {
        if (*p == '/' || *p == '\\')
        {
            ++p;
            continue;
        }
        const char* start = p;
        while (*p && *p != '/' && *p != '\\')
            ++p;
        if (p - start == 1 && *start == '.')
            continue;
        if (!key.empty() || *path == '/' || *path == '\\')
            key.push_back('/');
        for (const char* c = start; c < p; ++c)
            key.push_back((char)tolower((unsigned char)*c));
    }
    return key;
}

bool SamePath(const oxString& a, const oxString& b) { return PathKey(a.c_str()) == PathKey(b.c_str()); }

std::vector<Input*>& Inputs()
{
    // Made at first use and not deleted here. Nested parses push on this same list; each parser
    // owns only the part from its m_uRootIndex upwards.
    if (!s_pInputs)
        s_pInputs = new std::vector<Input*>();
    return *s_pInputs;
}

bool StartsWith(const char* p, const char* end, const char* word)
{
    // The remaining length is tested first, because a root text read in place need not end with a
    // zero and the compare must not run past end.
    const size_t n = strlen(word);
    return (size_t)(end - p) >= n && memcmp(p, word, n) == 0;
}

bool XMLReaderStartsWithNoCase(const char* p, const char* end, const char* word)
{
    const size_t n = strlen(word);
    return (size_t)(end - p) >= n && strncasecmp(p, word, n) == 0;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool XMLReaderIsDigit(char c) { return c >= '0' && c <= '9'; }

// "-" and "." are not name characters: in tag mode they end a name, and the scan then stops at
// them as unknown characters.
bool IsNameChar(char c) { return IsAlpha(c) || XMLReaderIsDigit(c) || c == '_'; }

u32 CountLines(const char* p, const char* end)
{
    u32 n = 0;
    while (p < end && (p = static_cast<const char*>(memchr(p, '\n', (size_t)(end - p)))) != nullptr)
    {
        ++n;
        ++p;
    }
    return n;
}

// The five predefined entities and character references below 128 are decoded (what
// the writer produces); anything else that starts with "&" stays as written.
void AppendDecoded(std::string& out, const char* p, const char* end)
{
    // Copies the run up to each "&", then either the decoded character or the "&" itself. Output
    // is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
    while (p < end)
    {
        const char* amp = static_cast<const char*>(memchr(p, '&', (size_t)(end - p)));
        if (!amp)
        {
            out.append(p, (size_t)(end - p));
            return;
        }
        out.append(p, (size_t)(amp - p));
        // The ";" is looked for within 12 bytes counted from the "&", which leaves at most 10 for
        // the name. A lone "&" in a long text therefore costs a short search, not one to the end.
        const char* semi = static_cast<const char*>(memchr(amp, ';', (size_t)std::min<ptrdiff_t>(end - amp, 12)));
        char value = 0;
        if (semi)
        {
            const std::string name(amp + 1, (size_t)(semi - amp - 1));
            if (name == "lt")
                value = '<';
            else if (name == "gt")
                value = '>';
            else if (name == "amp")
                value = '&';
            else if (name == "quot")
                value = '"';
            else if (name == "apos")
                value = '\'';
            else if (name.size() >= 2 && name[0] == '#')
            {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const size_t first = hex ? 2 : 1;
                u32 code = 0;
                bool valid = name.size() > first;
                // "&#x41;" gives 4, then 4 * 16 + 5 = 65, which is "A". "&#200;" reaches 200 at
                // its last digit and is refused. Stopping at the first value of 128 or more also
                // keeps code from overflowing however many digits follow.
                for (size_t i = first; valid && i < name.size(); ++i)
                {
                    const char c = name[i];
                    u32 digit;
                    if (XMLReaderIsDigit(c))
                        digit = (u32)(c - '0');
                    else if (hex && c >= 'a' && c <= 'f')
                        digit = (u32)(c - 'a' + 10);
                    else if (hex && c >= 'A' && c <= 'F')
                        digit = (u32)(c - 'A' + 10);
                    else
                    {
                        valid = false;
                        break;
                    }
                    code = code * (hex ? 16 : 10) + digit;
                    if (code >= 128)
                        valid = false;
                }
                // A zero is not decoded, so "&#0;" stays as written and puts no terminator into
                // the text.
                if (valid && code > 0)
                    value = (char)code;
            }
        }
        if (value)
        {
            out += value;
            p = semi + 1;
        }
        else
        {
            // Only the "&" is passed over, so an entity right behind it is still found: in
            // "&a&lt;" the first try sees the name "a&lt" and fails, the second decodes "<".
            out += '&';
            p = amp + 1;
        }
    }
}

// Folds "." and ".." of a relative path; false when ".." climbs above its start.
bool StaysInside(const oxString& path)
{
    // depth is the number of folders below the start. "a/../b" runs 1, 0, 1 and passes;
    // "a/../../b" runs 1, 0, -1 and is refused at once, even though a later name would raise the
    // depth again.
    s32 depth = 0;
    const char* p = path.c_str();
    while (*p)
    {
        while (*p == '/' || *p == '\\')
            ++p;
        const char* segment = p;
        while (*p && *p != '/' && *p != '\\')
            ++p;
        const size_t len = (size_t)(p - segment);
        if (len == 0 || (len == 1 && segment[0] == '.'))
            continue;
        if (len == 2 && segment[0] == '.' && segment[1] == '.')
        {
            if (--depth < 0)
                return false;
        }
        else
            ++depth;
    }
    return true;
}

// A second character ":" counts as a drive, so "c:x" is absolute too. p[0] is tested before p[1]
// so that an empty path is not read past its terminator.
bool IsAbsolutePath(const char* p) { return p[0] == '/' || p[0] == '\\' || (p[0] && p[1] == ':'); }
} // namespace

// ==================================================================================== parser

class oxXMLParser
{
public:
    // The inputs already open belong to an outer parse. Their count becomes this parse's root
    // index, below which it never pops.
    oxXMLParser(oxXML* document, oxXMLIncludeCallback callback, void* userData)
        : m_pDoc(document)
        , m_pCallback(callback)
        , m_pUserData(userData)
        , m_uRootIndex(Inputs().size())
    {
        SetLexeme("", 0);
    }
    ~oxXMLParser();

    bool Run(const char* text, u32 length);
    void ReportV(const char* format, va_list args);
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    // An open element, from its start tag to its end tag. m_pParent becomes the current element
    // again when the frame is closed. m_bText says that text was read, m_bChild that a child or an
    // include was met, after which no more text is accepted.
    struct Frame
    {
        oxXMLElement* m_pElement;
        oxXMLElement* m_pParent;
        const char* m_pStartName; // interned
        oxString* m_pText;        // joined text, from the document's parser strings
        bool m_bText;
        bool m_bChild;
    };
    // One slot of the interning cache. A fresh slot has length 0 and so matches nothing, because
    // Intern answers empty texts before it looks here.
    struct CacheEntry
    {
        u32 m_uHash = 0;
        u32 m_uLength = 0;
        oxFixedString m_Text;
    };
    enum
    {
        E_CACHE_SIZE = 4096,    // most entries
        E_CACHE_MIN_SIZE = 64,  // fewest entries
        E_CACHE_TEXT_BYTES = 8, // root text bytes per entry: a small file needs no large cache
        E_CACHE_MAX_LENGTH = 64,
    };

    // ---- inputs and scanner
    void PushInput(const char* text, u32 length, const oxString& source, bool root, bool raisesLevel);
    static char* CopyAsText(const char* text, u32 length, const char*& outEnd);
    bool PopInput(); // false when this parse's input has ended
    Tok Scan();
    bool ScanTag(Input& in, Tok& tok);
    bool ScanContent(Input& in, Tok& tok);
    bool SkipComment(Input& in);
    bool ScanCData(Input& in, Tok& tok);
    bool MatchIncludeStart(Input& in, Tok& tok);
    Tok Fixed(Input& in, size_t length, Tok tok);
    Tok UnknownChar(const char* text, size_t length);
    // The last token's text, for error reports: kept as a range of the input and copied
    // out only when reported (or when its input goes).
    void SetLexeme(const char* p, size_t length)
    {
        m_pLexeme = p;
        m_uLexemeLength = length;
    }
    const char* Lexeme();

    // ---- parser
    Tok Peek()
    {
        // One token of lookahead. Scanning happens here and not in Consume, so after a Consume
        // nothing beyond the token has been read. Include depends on that: an input pushed then is
        // the very next thing scanned.
        if (!m_bHasLook)
        {
            m_eLook = Scan();
            m_bHasLook = true;
        }
        return m_eLook;
    }
    // Leaves m_Value alone, so the text of a consumed name or string can still be taken until the
    // next Peek.
    void Consume() { m_bHasLook = false; }
    bool Expect(Tok tok);
    bool SyntaxError();
    bool Abort(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static bool IsPart(Tok tok)
    {
        // Lets the declaration keywords serve as element and attribute names, as in "<ANY>", and
        // lets a name begin with a digit.
        return tok == T_NAME || tok == T_NUMNAME || tok == T_SYSTEM || tok == T_EMPTY || tok == T_ANY || tok == T_CDATA;
    }
    bool ReadQualifiedName(std::string& lastPart);
    bool ParseDocument();
    bool ParseDoctype();
    bool ParseDeclaration();
    bool ParseContentModel();
    bool ParseOccurrence(u8& occurrence);
    bool ParseElements();
    bool ParseStartTag(std::vector<Frame>& frames);
    bool ParseInclude(bool inherit, std::vector<Frame>& frames);
    bool Include(const std::string& name, bool inherit, bool direct);
    bool CountInclude(const std::string& name, u64 bytes, bool newInput);
    void ApplyContent(Frame& frame);
    // Interns length characters of text (a name, or a text without zeros).
    const oxFixedString& Intern(const char* text, size_t length);
    const oxFixedString& Intern(const std::string& text) { return Intern(text.data(), text.size()); }
    // A quoted value may hold a zero (a broken file): it ends the text, as c_str() always did.
    const oxFixedString& InternValue(const std::string& text) { return Intern(text.c_str(), strlen(text.c_str())); }

    oxXML* m_pDoc;
    oxXMLIncludeCallback m_pCallback;
    void* m_pUserData;
    size_t m_uRootIndex;
    // The number of inherited files now open, used as the include level of the elements merged. A
    // plain include leaves it alone, so its elements get the level of the file that includes them.
    u32 m_uLevel = 0;
    u32 m_uIncludedInputs = 0;
    u64 m_uIncludedBytes = 0;
    Mode m_eMode = M_TAG;
    Tok m_eLook = T_END;
    bool m_bHasLook = false;
    bool m_bEnded = false;
    bool m_bAborted = false;
    u32 m_uLastLine = 1;
    // Text of the last name, string or text token. The next scan may overwrite it, so a value
    // needed longer is copied or swapped out before the next Peek or Expect.
    std::string m_Value;
    std::string m_Name;
    std::string m_EndName;
    char m_szLexeme[64];
    const char* m_pLexeme = "";
    size_t m_uLexemeLength = 0;
    // The declaration being read. It is moved or copied into the document's DTD only once its
    // closing ">" has been seen, then reset.
    oxXMLDTDElement m_DtdElement;
    oxXMLDTDAttribute m_DtdAttribute;
    std::unique_ptr<CacheEntry[]> m_pCache;
    u32 m_uCacheMask = E_CACHE_SIZE - 1;
    oxFixedString m_LongText;
    oxFixedString m_Empty;
};

namespace
{
// The innermost parse running on this thread, through which oxXMLReportError finds the file and
// line to report.
thread_local oxXMLParser* t_pActive = nullptr;
}

// A parse that failed leaves its inputs on the shared list. They must go before an outer parse
// reads on, since Scan takes whatever input is last.
oxXMLParser::~oxXMLParser()
{
    std::vector<Input*>& inputs = Inputs();
    while (inputs.size() > m_uRootIndex)
        PopInput();
}

void oxXMLParser::PushInput(const char* text, u32 length, const oxString& source, bool root, bool raisesLevel)
{
    Input* in = OX_NEW(0) Input();
    // The document's own text outlives the parse: read in place unless carriage returns
    // must go. Included texts are the caller's temporaries, so they are always copied.
    if (root && !memchr(text, '\r', length))
    {
        in->m_p = text;
        in->m_pEnd = text + length;
    }
    else
        in->m_pBuffer = CopyAsText(text, length, in->m_pEnd);
    if (!in->m_pBuffer && !in->m_p)
        in->m_p = in->m_pEnd = ""; // nothing to read (allocation refused)
    else if (in->m_pBuffer)
        in->m_p = in->m_pBuffer;
    in->m_strSource = source;
    in->m_bRoot = root;
    in->m_bRaisesLevel = raisesLevel;
    Inputs().push_back(in);
    // Each input starts with tags, so words before its first "<" come out as names and not as
    // text, and the grammar refuses them.
    m_eMode = M_TAG;
    if (raisesLevel)
        ++m_uLevel;
}

char* oxXMLParser::CopyAsText(const char* text, u32 length, const char*& outEnd)
{
    char* buffer = static_cast<char*>(oxMem::Allocate(length + 1, 1, 0, E_ALLOC_RAW, "XMLParserLexer", __LINE__));
    if (!buffer)
        return nullptr;
    // Read as text: a carriage return before a line feed is dropped.
    char* out = buffer;
    const char* p = text;
    const char* end = text + length;
    while (p < end)
    {
        const char* cr = static_cast<const char*>(memchr(p, '\r', (size_t)(end - p)));
        const char* stop = cr ? cr : end;
        memcpy(out, p, (size_t)(stop - p));
        out += stop - p;
        p = stop;
        if (cr)
        {
            // "a\r\nb\rc" becomes "a\nb\rc": the first return is dropped and its line feed is
            // copied with the next run, the second is kept. The result is never longer than the
            // source, so length + 1 bytes also hold the final zero.
            if (cr + 1 >= end || cr[1] != '\n')
                *out++ = '\r';
            ++p;
        }
    }
    *out = 0;
    outEnd = out;
    return buffer;
}

bool oxXMLParser::PopInput()
{
    std::vector<Input*>& inputs = Inputs();
    if (inputs.size() <= m_uRootIndex)
        return false;
    Input* in = inputs.back();
    inputs.pop_back();
    Lexeme(); // its text may lie in the buffer freed below
    const bool root = in->m_bRoot;
    // Errors found after the last input is gone, such as an element left open, are reported with
    // this line.
    m_uLastLine = in->m_uLine;
    // Only the end of an inherited file lowers the inheritance level.
    if (in->m_bRaisesLevel && m_uLevel > 0)
        --m_uLevel;
    if (in->m_pBuffer)
        oxMem::Free(in->m_pBuffer, E_ALLOC_RAW, "XMLParserLexer", __LINE__);
    OX_DELETE(in);
    m_eMode = M_TAG;
    // False once the root text itself has ended, which makes Scan finish. Inputs that remain then
    // belong to an outer parse.
    return !root && inputs.size() > m_uRootIndex;
}

const char* oxXMLParser::Lexeme()
{
    if (m_pLexeme != m_szLexeme)
    {
        // Reports show at most 63 characters. Once copied, the range is the array itself, so a
        // second call has nothing to do.
        const size_t length = std::min(m_uLexemeLength, sizeof(m_szLexeme) - 1);
        memmove(m_szLexeme, m_pLexeme, length);
        m_szLexeme[length] = 0;
        m_pLexeme = m_szLexeme;
        m_uLexemeLength = length;
    }
    return m_szLexeme;
}

Tok oxXMLParser::UnknownChar(const char* text, size_t length)
{
    SetLexeme(text, length);
    // The input is not read any further, so what follows would be lost: always an error.
    Abort("Unknown char %s", Lexeme());
    return T_ERROR;
}

Tok oxXMLParser::Fixed(Input& in, size_t length, Tok tok)
{
    SetLexeme(in.m_p, length);
    in.m_p += length;
    return tok;
}

Tok oxXMLParser::Scan()
{
    for (;;)
    {
        // Both states are final: from here on the same token comes back at every call. The
        // grammar's loops thus end by themselves after an error, because T_ERROR fits none of
        // them.
        if (m_bEnded || m_bAborted)
            return m_bAborted ? T_ERROR : T_END;
        Input& in = *Inputs().back();
        if (in.m_p >= in.m_pEnd)
        {
            // The end of an included text is not a token: reading goes on in the text that
            // included it, right behind the include. The reference in is dead after PopInput,
            // hence the new round of the loop.
            if (!PopInput())
            {
                m_bEnded = true;
                // PopInput has moved the last lexeme into this array, so an error at the end of
                // the document shows an empty text instead of the last token.
                m_szLexeme[0] = 0;
                return T_END;
            }
            continue;
        }
        Tok tok;
        // False from a scan function means no token yet: blanks ran to the end of the input, a
        // comment was skipped or the mode changed. The loop then looks at the input afresh.
        if (m_eMode == M_CONTENT ? ScanContent(in, tok) : ScanTag(in, tok))
            return tok;
    }
}

bool oxXMLParser::SkipComment(Input& in)
{
    // The search starts behind "<!--", so the opening dashes cannot serve as part of the closing
    // "-->".
    const char* start = in.m_p + 4;
    const char* p = start;
    while (p + 3 <= in.m_pEnd && !(p[0] == '-' && p[1] == '-' && p[2] == '>'))
        ++p;
    if (p + 3 > in.m_pEnd)
    {
        UnknownChar(in.m_p, 4);
        return false;
    }
    in.m_uLine += CountLines(start, p);
    in.m_p = p + 3;
    // Inside a document type declaration the declarations go on in tag mode.
    m_eMode = m_pDoc->m_bInDTD ? M_TAG : M_CONTENT;
    return true;
}

// Called at "<![CDATA[" and always yields a token, the text or an error. Blanks at both ends are
// trimmed as for plain text, but entities are not decoded: "<![CDATA[ a&lt;b ]]>" gives "a&lt;b".
bool oxXMLParser::ScanCData(Input& in, Tok& tok)
{
    const char* start = in.m_p + 9;
    const char* p = start;
    for (;; ++p)
    {
        if (p + 2 > in.m_pEnd)
        {
            tok = UnknownChar(in.m_p, 9);
            return true;
        }
        if (p[0] == ']' && p[1] == ']')
        {
            if (p + 2 < in.m_pEnd && p[2] == '>')
                break;
            tok = UnknownChar(p, 2);
            return true;
        }
    }
    const char* textEnd = p;
    in.m_uLine += CountLines(start, textEnd);
    while (start < textEnd && (*start == ' ' || *start == '\t' || *start == '\n'))
        ++start;
    while (textEnd > start && (textEnd[-1] == ' ' || textEnd[-1] == '\t' || textEnd[-1] == '\r' || textEnd[-1] == '\n'))
        --textEnd;
    m_Value.assign(start, (size_t)(textEnd - start)); // taken as written
    SetLexeme(in.m_p, (size_t)(p + 3 - in.m_p));
    in.m_p = p + 3;
    m_eMode = M_TAG;
    tok = T_TEXT;
    return true;
}

// Recognizes "<Include File=" and "<Inherits File=" in any letter case, with blanks around "File"
// and "=". It moves the input only on a full match, so "<Includes>" or "<include name=" returns
// false untouched and is read as an ordinary element.
bool oxXMLParser::MatchIncludeStart(Input& in, Tok& tok)
{
    const char* p = in.m_p + 1;
    const char* end = in.m_pEnd;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    Tok kind;
    if (XMLReaderStartsWithNoCase(p, end, "include"))
    {
        kind = T_INCLUDE;
        p += 7;
    }
    else if (XMLReaderStartsWithNoCase(p, end, "inherits"))
    {
        kind = T_INHERITS;
        p += 8;
    }
    else
        return false;
    auto skipSpace = [&]() {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n'))
            ++p;
    };
    skipSpace();
    if (!XMLReaderStartsWithNoCase(p, end, "file"))
        return false;
    p += 4;
    skipSpace();
    if (p >= end || *p != '=')
        return false;
    ++p;
    skipSpace();
    // The lines passed are counted from the old position, so this comes before in.m_p moves. The
    // scan stops in front of the quoted file name, which the grammar then expects as T_STRING.
    in.m_uLine += CountLines(in.m_p, p);
    SetLexeme(in.m_p, (size_t)(p - in.m_p));
    in.m_p = p;
    tok = kind;
    return true;
}

bool oxXMLParser::ScanTag(Input& in, Tok& tok)
{
    const char* p = in.m_p;
    const char* end = in.m_pEnd;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n'))
    {
        if (*p == '\n')
            ++in.m_uLine;
        ++p;
    }
    in.m_p = p;
    if (p >= end)
        return false;

    switch (*p)
    {
    // Names with "i" or "I" are left to the later tests, since they may be an include or inherits
    // line.
    case '<':
        // Most tags are plain start and end tags: settle those before the rarer forms.
        if (p + 1 < end && (IsAlpha(p[1]) || p[1] == '_') && p[1] != 'i' && p[1] != 'I')
            return tok = Fixed(in, 1, T_LT), true;
        // A name follows "<" at once, as in XML: "< Inherits" would read as an element
        // but be saved as an include.
        if (p + 1 < end && (p[1] == ' ' || p[1] == '\t' || p[1] == '\n' || p[1] == '\r'))
        {
            SetLexeme(p, 1);
            Abort("whitespace after '<'");
            return tok = T_ERROR, true;
        }
        if (p + 1 < end && p[1] == '/')
            return tok = Fixed(in, 2, T_ENDTAG), true;
        if (StartsWith(p, end, "<!--"))
            return SkipComment(in) ? false : (tok = T_ERROR, true);
        if (StartsWith(p, end, "<![CDATA["))
            return ScanCData(in, tok);
        if (StartsWith(p, end, "<!DOCTYPE"))
        {
            // Set while scanning, because it changes how the scanner treats every following ">"
            // and comment; ParseDocument clears it when the section is over.
            m_pDoc->m_bInDTD = true;
            tok = Fixed(in, 9, T_DOCTYPE);
            return true;
        }
        if (StartsWith(p, end, "<!ELEMENT"))
            return tok = Fixed(in, 9, T_ELEMENT), true;
        if (StartsWith(p, end, "<!ATTLIST"))
            return tok = Fixed(in, 9, T_ATTLIST), true;
        if (StartsWith(p, end, "<!ENTITY"))
            return tok = Fixed(in, 8, T_ENTITY), true;
        // Just "<?xml" is known. Other "<?" forms come out as T_LT followed by a question mark
        // token and end in a parse error.
        if (StartsWith(p, end, "<?") && XMLReaderStartsWithNoCase(p + 2, end, "xml"))
            return tok = Fixed(in, 5, T_XMLDECL), true;
        if (StartsWith(p, end, "</"))
            return tok = Fixed(in, 2, T_ENDTAG), true;
        if (MatchIncludeStart(in, tok))
            return true;
        return tok = Fixed(in, 1, T_LT), true;
    case '>':
        // A ">" that closes a declaration is followed by another declaration or "]", so the
        // scanner stays in tag mode there.
        if (!m_pDoc->m_bInDTD)
            m_eMode = M_CONTENT;
        return tok = Fixed(in, 1, T_GT), true;
    case '/':
        if (StartsWith(p, end, "/>"))
        {
            m_eMode = M_CONTENT;
            return tok = Fixed(in, 2, T_SLASHGT), true;
        }
        break;
    case '?':
        if (StartsWith(p, end, "?>"))
            return tok = Fixed(in, 2, T_QGT), true;
        return tok = Fixed(in, 1, T_QMARK), true;
    case '=':
        return tok = Fixed(in, 1, T_EQ), true;
    case ':':
        return tok = Fixed(in, 1, T_COLON), true;
    case '[':
        return tok = Fixed(in, 1, T_LBRACK), true;
    case ']':
        return tok = Fixed(in, 1, T_RBRACK), true;
    case '(':
        return tok = Fixed(in, 1, T_LPAREN), true;
    case ')':
        return tok = Fixed(in, 1, T_RPAREN), true;
    case '|':
        return tok = Fixed(in, 1, T_PIPE), true;
    case ',':
        return tok = Fixed(in, 1, T_COMMA), true;
    case '*':
        return tok = Fixed(in, 1, T_STAR), true;
    case '+':
        return tok = Fixed(in, 1, T_PLUS), true;
    case '"':
    {
        // A value needs double quotes and may hold "<", ">" and line breaks. Without a closing
        // quote the opening one is reported as an unknown char.
        const char* q = static_cast<const char*>(memchr(p + 1, '"', (size_t)(end - p - 1)));
        if (!q)
            break;
        m_Value.clear();
        AppendDecoded(m_Value, p + 1, q);
        in.m_uLine += CountLines(p + 1, q);
        return tok = Fixed(in, (size_t)(q + 1 - p), T_STRING), true;
    }
    case '#':
    {
        static const struct
        {
            const char* word;
            Tok tok;
        } s_Keywords[] = {
            {"#PCDATA", T_PCDATA}, {"#REQUIRED", T_REQUIRED}, {"#IMPLIED", T_IMPLIED}, {"#FIXED", T_FIXED}};
        for (const auto& k : s_Keywords)
            if (StartsWith(p, end, k.word))
                return tok = Fixed(in, strlen(k.word), k.tok), true;
        break;
    }
    default:
        if (IsAlpha(*p) || *p == '_' || XMLReaderIsDigit(*p))
        {
            const char* q = p + 1;
            while (q < end && IsNameChar(*q))
                ++q;
            m_Value.assign(p, (size_t)(q - p));
            // "item2" is a T_NAME and "2items" a T_NUMNAME. The keywords below match in upper case
            // only.
            tok = XMLReaderIsDigit(*p) ? T_NUMNAME : T_NAME;
            // Only upper-case words of 3 to 6 letters can be keywords.
            if (tok == T_NAME && *p >= 'A' && *p <= 'S' && m_Value.size() >= 3 && m_Value.size() <= 6)
            {
                if (m_Value == "SYSTEM")
                    tok = T_SYSTEM;
                else if (m_Value == "EMPTY")
                    tok = T_EMPTY;
                else if (m_Value == "ANY")
                    tok = T_ANY;
                else if (m_Value == "CDATA")
                    tok = T_CDATA;
            }
            tok = Fixed(in, (size_t)(q - p), tok);
            return true;
        }
        break;
    }
    tok = UnknownChar(p, 1);
    return true;
}

// Yields the text in front of the next tag, or false after changing to tag mode. Blanks between
// tags produce no token, so indentation never becomes an element's text.
bool oxXMLParser::ScanContent(Input& in, Tok& tok)
{
    const char* p = in.m_p;
    const char* end = in.m_pEnd;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n'))
    {
        if (*p == '\n')
            ++in.m_uLine;
        ++p;
    }
    in.m_p = p;
    if (p >= end)
        return false;
    if (*p == '<')
    {
        if (p + 1 < end && p[1] != '!')
        {
            m_eMode = M_TAG; // "</" and "<" are read again in tag mode
            return false;
        }
        // Comments are handled here as well as in tag mode, so text goes on behind one: "ab<!-- x
        // -->cd" gives two T_TEXT tokens, which ParseElements joins to "abcd".
        if (StartsWith(p, end, "<!--"))
            return SkipComment(in) ? false : (tok = T_ERROR, true);
        if (StartsWith(p, end, "<!ELEMENT"))
            return m_eMode = M_TAG, tok = Fixed(in, 9, T_ELEMENT), true;
        if (StartsWith(p, end, "<!ATTLIST"))
            return m_eMode = M_TAG, tok = Fixed(in, 9, T_ATTLIST), true;
        if (StartsWith(p, end, "<!ENTITY"))
            return m_eMode = M_TAG, tok = Fixed(in, 8, T_ENTITY), true;
        m_eMode = M_TAG; // "</" and "<" are read again in tag mode
        return false;
    }
    const char* lt = static_cast<const char*>(memchr(p, '<', (size_t)(end - p)));
    if (!lt)
    {
        // Text running to the end of the input.
        tok = UnknownChar(p, (size_t)(end - p));
        return true;
    }
    const char* textEnd = lt;
    // Trimming comes before decoding, so a blank written as "&#32;" at either end is kept. Leading
    // blanks were already passed above.
    while (textEnd > p && (textEnd[-1] == ' ' || textEnd[-1] == '\t' || textEnd[-1] == '\r' || textEnd[-1] == '\n'))
        --textEnd;
    m_Value.clear();
    AppendDecoded(m_Value, p, textEnd);
    SetLexeme(p, (size_t)(textEnd - p));
    in.m_uLine += CountLines(p, lt);
    in.m_p = lt;
    tok = T_TEXT;
    return true;
}

// ---- reporting

void oxXMLParser::ReportV(const char* format, va_list args)
{
    char message[E_OX_XML_ERROR_TEXT_SIZE];
    vsnprintf(message, sizeof(message), format, args);
    std::vector<Input*>& inputs = Inputs();
    const char* source;
    u32 line;
    // Takes the innermost open input of this parse, so the message names the included file and not
    // the document. Inputs of an outer parse are never used.
    if (inputs.size() > m_uRootIndex)
    {
        source = inputs.back()->m_strSource.c_str();
        line = inputs.back()->m_uLine;
    }
    else
    {
        source = m_pDoc->GetFileName().IsEmpty() ? "Buffer" : m_pDoc->GetFileName().c_str();
        line = m_uLastLine;
    }
    // A broken data file is the caller's to handle: an error, never the end of the process.
    oxLogReport("CORE", oxLogType_ERROR, "XMLParser", (s32)line, "XML ParseError, while parsing \"%s\": %s(%d): %s",
                Lexeme(), source, (s32)line, message);
    m_pDoc->SetError(message);
}

void oxXMLParser::Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportV(format, args);
    va_end(args);
}

bool oxXMLParser::Abort(const char* format, ...)
{
    // Only the first error is reported. Callers up the chain abort again with a more general
    // message, which must not replace the precise one. The result is always false, so that a
    // caller can return it directly.
    if (m_bAborted)
        return false;
    va_list args;
    va_start(args, format);
    ReportV(format, args);
    va_end(args);
    m_bAborted = true;
    return false;
}

bool oxXMLParser::SyntaxError() { return Abort("parse error"); }

bool oxXMLParser::Expect(Tok tok)
{
    // When the scan itself failed, Peek gives T_ERROR and the SyntaxError here changes nothing, as
    // the parse is already aborted.
    if (Peek() != tok)
        return SyntaxError();
    Consume();
    return true;
}

// ---- interning

const oxFixedString& oxXMLParser::Intern(const char* text, size_t length)
{
    if (length == 0)
        return m_Empty;
    const u32 hash = oxFixedStringTable::HashText(text, (u32)length);
    // Long texts rarely repeat, so they bypass the cache. The next long text overwrites
    // m_LongText, so the returned reference must be used before another is interned.
    if (length > E_CACHE_MAX_LENGTH)
    {
        m_LongText.AssignHashed(text, (u32)length, hash);
        return m_LongText;
    }
    // Names and short values repeat a lot: a small cache spares the table's lock.
    if (!m_pCache)
        m_pCache.reset(new CacheEntry[m_uCacheMask + 1]);
    // The low bits of the hash pick the slot, which needs a power of two entries. The reference
    // returned holds until another text lands in the same slot.
    CacheEntry& entry = m_pCache[hash & m_uCacheMask];
    // The length is compared before the bytes so that memcmp stays inside the kept text. On a
    // mismatch the new text takes the slot; there is no second place to look.
    if (entry.m_uHash != hash || entry.m_uLength != length || memcmp(entry.m_Text.c_str(), text, length) != 0)
    {
        entry.m_Text.AssignHashed(text, (u32)length, hash);
        entry.m_uHash = hash;
        // The length of what was kept: a text the table could not take is never compared
        // past its end.
        entry.m_uLength = (u32)strlen(entry.m_Text.c_str());
    }
    return entry.m_Text;
}

// ---- grammar

// A document holds no NUL character: one inside it would end the text the writer gives back
// (a string), so what was read could not be read again. NULs at the very end (a buffer with
// its terminator counted) are left out.
static bool oxXMLHoldsNul(const char* text, u32& length, u32& at)
{
    while (length && text[length - 1] == '\0')
        --length;
    // An empty text may come with a null pointer (an empty vector's data), so memchr is not called
    // for it.
    const void* nul = length ? memchr(text, '\0', length) : nullptr;
    if (!nul)
        return false;
    at = (u32)(static_cast<const char*>(nul) - text);
    return true;
}

bool oxXMLParser::Run(const char* text, u32 length)
{
    u32 nulAt = 0;
    if (oxXMLHoldsNul(text, length, nulAt))
        return Abort("the document holds a NUL character at byte %u", nulAt);
    // A text of 100 bytes asks for 12 entries and gets the minimum of 64 (mask 63); 1000 bytes ask
    // for 125, rounded up to 128 (mask 127); from 32768 bytes on it is 4096 (mask 4095).
    m_uCacheMask = std::bit_ceil(std::clamp<u32>(length / E_CACHE_TEXT_BYTES, E_CACHE_MIN_SIZE, E_CACHE_SIZE)) - 1;
    // Text without a file name goes by "Buffer". Include tests for exactly this name, so a file
    // that happens to be called that is not taken for a cycle.
    PushInput(text, length, m_pDoc->GetFileName().IsEmpty() ? oxString("Buffer") : m_pDoc->GetFileName(), true, false);
    m_uRootIndex = Inputs().size() - 1;
    const bool ok = ParseDocument();
    return ok && !m_bAborted;
}

// Reads "a:b:c" and keeps "c". Start and end tags both pass through here, so "<x:item>" may be
// closed by "</item>".
bool oxXMLParser::ReadQualifiedName(std::string& lastPart)
{
    if (!IsPart(Peek()))
        return SyntaxError();
    // Swapped out (no copy): the lookahead scans its token into m_Value.
    Consume();
    lastPart.swap(m_Value);
    while (Peek() == T_COLON)
    {
        Consume();
        if (!IsPart(Peek()))
            return SyntaxError();
        Consume();
        lastPart.swap(m_Value);
    }
    return true;
}

bool oxXMLParser::ParseDocument()
{
    // The start of the document: XML declarations and Inherits lines. An inherited file is pushed
    // on the input stack, so this loop reads its start too, and a chain of inherited files opens
    // up here one inside the other.
    for (;;)
    {
        const Tok tok = Peek();
        if (tok == T_XMLDECL)
        {
            Consume();
            while (IsPart(Peek()))
            {
                Consume();
                if (!Expect(T_EQ) || !Expect(T_STRING))
                    return false;
            }
            if (!Expect(T_QGT))
                return false;
        }
        else if (tok == T_INHERITS)
        {
            Consume();
            if (!Expect(T_STRING))
                return false;
            const std::string name = m_Value;
            if (!Expect(T_SLASHGT))
                return false;
            // With a inheriting b and b inheriting c, the elements of c are read first at level 2,
            // then those of b at level 1, then a's own at level 0, each merged over what is
            // already there. Include has often reported the cause itself; this text is used when
            // it has not aborted.
            if (!Include(name, true, false))
                return Abort("%s: Include error", name.c_str());
        }
        else
            break;
    }
    if (m_bAborted)
        return false;
    if (Peek() == T_DOCTYPE && !ParseDoctype())
        return false;
    // From here ">" must lead to content mode again, or no element could hold text.
    m_pDoc->m_bInDTD = false;
    return ParseElements();
}

bool oxXMLParser::ParseDoctype()
{
    Consume();
    if (!IsPart(Peek()))
        return SyntaxError();
    // The document type's name is required but not kept. Declarations follow either inline in
    // brackets or in the file named after SYSTEM.
    Consume();
    const Tok tok = Peek();
    if (tok == T_LBRACK)
    {
        Consume();
        while (Peek() == T_ELEMENT || Peek() == T_ATTLIST || Peek() == T_ENTITY)
            if (!ParseDeclaration())
                return false;
        return Expect(T_RBRACK) && Expect(T_GT);
    }
    if (tok != T_SYSTEM)
        return SyntaxError();
    Consume();
    if (!Expect(T_STRING))
        return false;
    const std::string file = m_Value;
    if (!Expect(T_GT))
        return false;
    // The declarations file is read as it stands, whatever include callback is given:
    // it is not a document of its own.
    if (!Include(file, false, true))
        return Abort("%s: External DTD include error", file.c_str());
    while (Peek() == T_ELEMENT || Peek() == T_ATTLIST || Peek() == T_ENTITY)
        if (!ParseDeclaration())
            return false;
    return !m_bAborted;
}

// Reads an optional "?", "+" or "*". Without one, the token belongs to the caller and is not
// consumed; the result is then false only if scanning it failed.
bool oxXMLParser::ParseOccurrence(u8& occurrence)
{
    switch (Peek())
    {
    case T_QMARK:
        occurrence = oxEXMLDTDOccurrence_OPTIONAL;
        break;
    case T_PLUS:
        occurrence = oxEXMLDTDOccurrence_ONE_OR_MORE;
        break;
    case T_STAR:
        occurrence = oxEXMLDTDOccurrence_ANY;
        break;
    default:
        occurrence = oxEXMLDTDOccurrence_ONCE;
        return !m_bAborted;
    }
    Consume();
    return true;
}

// Fills m_DtdElement from EMPTY, ANY, (#PCDATA) or a sequence. "(a, b?, (c|d)*)" stores a as once
// and b as optional; c and d are checked but not stored. A "|" is accepted only inside a nested
// pair of parentheses.
bool oxXMLParser::ParseContentModel()
{
    const Tok tok = Peek();
    if (tok == T_EMPTY || tok == T_ANY)
    {
        Consume();
        m_DtdElement.m_uContentKind = tok == T_EMPTY ? oxEXMLDTDContent_EMPTY : oxEXMLDTDContent_ANY;
        return true;
    }
    if (tok != T_LPAREN)
        return SyntaxError();
    Consume();
    if (Peek() == T_PCDATA)
    {
        Consume();
        m_DtdElement.m_uContentKind = oxEXMLDTDContent_TEXT;
        return Expect(T_RPAREN);
    }
    // sequence: item ("," item)*
    for (;;)
    {
        if (IsPart(Peek()))
        {
            Consume();
            oxXMLDTDChild child;
            // Taken before ParseOccurrence, whose lookahead may scan another name into m_Value.
            child.m_strName = m_Value.c_str();
            if (!ParseOccurrence(child.m_uOccurrence))
                return false;
            m_DtdElement.m_Children.insert(child); // a name already there stays as it is
        }
        else if (Peek() == T_LPAREN)
        {
            // choice: (name | #PCDATA) ("|" name)*, names not kept
            Consume();
            if (Peek() == T_PCDATA)
            {
                Consume();
                m_DtdElement.m_uContentKind = oxEXMLDTDContent_TEXT;
            }
            else if (IsPart(Peek()))
                Consume();
            else
                return SyntaxError();
            while (Peek() == T_PIPE)
            {
                Consume();
                if (!IsPart(Peek()))
                    return SyntaxError();
                Consume();
            }
            if (!Expect(T_RPAREN))
                return false;
            u8 unused;
            if (!ParseOccurrence(unused))
                return false;
        }
        else
            return SyntaxError();
        if (Peek() != T_COMMA)
            break;
        Consume();
    }
    if (!Expect(T_RPAREN))
        return false;
    u8 unused;
    if (!ParseOccurrence(unused))
        return false;
    // Or-ed in, so a #PCDATA met in a nested choice counts: TEXT 2 and SEQUENCE 4 make
    // MIXED_SEQUENCE 6. This needs a kind of 0 to start from, which the Reset after each stored
    // element provides.
    m_DtdElement.m_uContentKind |= oxEXMLDTDContent_SEQUENCE;
    return true;
}

// Reads one ELEMENT, ATTLIST or ENTITY declaration up to its ">". The kind is still the lookahead
// when this is called.
bool oxXMLParser::ParseDeclaration()
{
    const Tok kind = Peek();
    Consume();
    if (!IsPart(Peek()))
        return SyntaxError();
    Consume();
    const std::string name = m_Value;
    oxXMLDTD* dtd = m_pDoc->GetDTD();

    if (kind == T_ELEMENT)
    {
        if (!ParseContentModel() || !Expect(T_GT))
            return false;
        // A second declaration of the same element replaces the first one. m_Attributes is empty
        // at this point, so attributes declared for it earlier are dropped too.
        oxXMLDTDElement& stored = dtd->GetOrAddElement(name.c_str());
        stored.m_uContentKind = m_DtdElement.m_uContentKind;
        stored.m_Children = std::move(m_DtdElement.m_Children);
        stored.m_Attributes = std::move(m_DtdElement.m_Attributes);
        m_DtdElement.Reset();
        return true;
    }

    if (kind == T_ATTLIST)
    {
        if (!IsPart(Peek()))
            return SyntaxError();
        Consume();
        const std::string attribute = m_Value;
        // CDATA is the one type known, and it may be left out. A single attribute is read per
        // declaration, because ">" must follow its default.
        if (Peek() == T_CDATA)
        {
            Consume();
            m_DtdAttribute.m_uType = oxEXMLDTDAttributeType_CDATA;
        }
        else
            m_DtdAttribute.m_uType = oxEXMLDTDAttributeType_NONE;
        switch (Peek())
        {
        case T_STRING:
            m_DtdAttribute.m_uDefaultKind = oxEXMLDTDDefault_VALUE;
            // The string is still the lookahead, so m_Value holds it until the Peek after Consume.
            m_DtdAttribute.m_strDefault = m_Value.c_str();
            Consume();
            break;
        case T_REQUIRED:
            m_DtdAttribute.m_uDefaultKind = oxEXMLDTDDefault_REQUIRED;
            Consume();
            break;
        case T_IMPLIED:
            m_DtdAttribute.m_uDefaultKind = oxEXMLDTDDefault_IMPLIED;
            Consume();
            break;
        case T_FIXED:
            Consume();
            if (Peek() != T_STRING)
                return SyntaxError();
            m_DtdAttribute.m_uDefaultKind = oxEXMLDTDDefault_FIXED;
            m_DtdAttribute.m_strDefault = m_Value.c_str();
            Consume();
            break;
        default:
            return SyntaxError();
        }
        if (!Expect(T_GT))
            return false;
        // The ELEMENT declaration has to come before its ATTLIST. Attributes do not create an
        // element, and an unknown one fails the whole load.
        oxXMLDTDElement* element = dtd->FindElement(name.c_str());
        if (!element)
        {
            m_DtdAttribute.Reset();
            return Abort("DTD Error : Element %s not found while defining attribute %s", name.c_str(),
                         attribute.c_str());
        }
        m_DtdAttribute.m_strName = attribute.c_str();
        element->m_Attributes[oxString(attribute.c_str())] = m_DtdAttribute;
        m_DtdAttribute.Reset();
        return true;
    }

    // entity
    if (Peek() == T_SYSTEM)
        Consume();
    if (Peek() != T_STRING)
        return SyntaxError();
    const std::string value = m_Value;
    Consume();
    if (!Expect(T_GT))
        return false;
    dtd->SetEntity(name.c_str(), value.c_str());
    return true;
}

void oxXMLParser::ApplyContent(Frame& frame)
{
    // An element whose tags held no text keeps the data it has. Otherwise the joined text is set
    // at the end tag, in one piece.
    if (!frame.m_bText)
        return;
    oxXMLElement* e = frame.m_pElement;
    if (!e->m_Data.IsEmpty() && e->m_pChildren)
        e->m_uIncludeLevel = 0;
    // The length can be used directly: the text was appended as zero-terminated strings, so it
    // holds no zero.
    e->m_Data = Intern(frame.m_pText->c_str(), frame.m_pText->GetLength());
}

// Gathers name and attributes in the document's scratch element, merges that below the current
// element and, unless the tag ends with "/>", opens a frame that makes the new element the current
// one.
bool oxXMLParser::ParseStartTag(std::vector<Frame>& frames)
{
    const std::vector<Input*>& inputs = Inputs();
    // Read while "<" is still the lookahead. Attributes may spread over several lines, and the
    // element's line is to be that of its start.
    const u32 line = inputs.size() > m_uRootIndex ? inputs.back()->m_uLine : m_uLastLine;
    Consume(); // "<"
    if (!ReadQualifiedName(m_Name))
        return false;
    oxXMLElement& scratch = m_pDoc->m_Scratch;
    scratch.m_Name = Intern(m_Name);
    const char* startName = scratch.m_Name.c_str();
    while (IsPart(Peek()))
    {
        Consume();
        // Interned before the value is scanned over it; a handle copy, as the value's
        // interning may reuse the same cache entry.
        oxFixedString nameHandle;
        nameHandle = Intern(m_Value);
        if (!Expect(T_EQ))
            return false;
        if (Peek() != T_STRING)
            return SyntaxError();
        // The value is interned while its string is still the lookahead; the Consume after it lets
        // the next scan overwrite m_Value.
        scratch.AddAttributeInterned(nameHandle, InternValue(m_Value));
        Consume();
    }
    bool empty;
    const Tok tok = Peek();
    if (tok == T_GT)
        empty = false;
    else if (tok == T_SLASHGT)
        empty = true;
    else
        return SyntaxError();
    Consume();

    oxXMLElement* parent = m_pDoc->m_pCurrent;
    // Nothing behind ">" has been scanned yet, so even at the very end of an inherited file
    // m_uLevel is still that file's level. Elements outside all others get the document itself as
    // parent.
    oxXMLElement* e = parent->MergeChildImpl(scratch, m_uLevel, true);
    // The scratch element serves the next tag as well, so attributes left in it would turn up on
    // the wrong element.
    scratch.Clear();
    if (!e)
        return Abort("out of memory");
    e->m_uLine = line;
    // Done before the new frame is pushed: back() is still the parent here.
    if (!frames.empty())
        frames.back().m_bChild = true;
    if (empty)
        return true;
    // Elements closed by "/>" never get a frame, so they do not count towards this limit.
    if (frames.size() >= (size_t)E_OX_XML_MAX_OPEN_ELEMENTS)
        return Abort("parser stack overflow");
    Frame frame;
    frame.m_pElement = e;
    frame.m_pParent = parent;
    frame.m_pStartName = startName;
    frame.m_pText = m_pDoc->AcquireString();
    frame.m_pText->Clear();
    frame.m_bText = false;
    frame.m_bChild = false;
    frames.push_back(frame);
    m_pDoc->m_pCurrent = e;
    return true;
}

bool oxXMLParser::ParseInclude(bool inherit, std::vector<Frame>& frames)
{
    Consume();
    if (!Expect(T_STRING))
        return false;
    const std::string name = m_Value;
    if (!Expect(T_SLASHGT))
        return false;
    // An include counts as a child, whatever the file holds, so text after it is refused.
    if (!frames.empty())
        frames.back().m_bChild = true;
    if (!Include(name, inherit, false))
        return Abort("%s: Include error", name.c_str());
    return true;
}

// Takes one token per round and keeps the open elements in frames. Several top-level elements are
// allowed, and included files feed their tokens into the same loop. It ends at T_END or at the
// first error.
bool oxXMLParser::ParseElements()
{
    std::vector<Frame> frames;
    // The text strings belong to the document's pool. Every way out returns those still in use, or
    // they would stay handed out.
    auto releaseFrames = [&]() {
        for (Frame& f : frames)
            m_pDoc->ReleaseString(f.m_pText);
        frames.clear();
    };
    for (;;)
    {
        bool ok = true;
        switch (Peek())
        {
        case T_LT:
            ok = ParseStartTag(frames);
            break;
        case T_INCLUDE:
            ok = ParseInclude(false, frames);
            break;
        case T_TEXT:
        {
            // All text of an element comes before its first child.
            if (frames.empty() || frames.back().m_bChild)
            {
                ok = SyntaxError();
                break;
            }
            // Text can come in pieces, split by comments or by a CDATA section, so it is appended.
            Frame& f = frames.back();
            *f.m_pText += m_Value.c_str();
            f.m_bText = true;
            Consume();
            break;
        }
        case T_ENDTAG:
        {
            if (frames.empty())
            {
                ok = SyntaxError();
                break;
            }
            ApplyContent(frames.back());
            Consume();
            std::string& endName = m_EndName;
            if (!ReadQualifiedName(endName) || !Expect(T_GT))
            {
                ok = false;
                break;
            }
            // Copied, because pop_back destroys the frame while its parent and start name are
            // still needed.
            Frame f = frames.back();
            frames.pop_back();
            m_pDoc->ReleaseString(f.m_pText);
            m_pDoc->m_pCurrent = f.m_pParent;
            // The comparison ignores letter case, so "</ITEM>" closes "<Item>".
            if (strcasecmp(f.m_pStartName, endName.c_str()) != 0)
                ok = Abort("Open tag \"%s\" and close tag \"%s\" are unrelated", f.m_pStartName, endName.c_str());
            break;
        }
        case T_END:
            // The input ended inside an element. Since included files run into the text around
            // them, only the end of the root text is noticed here.
            if (!frames.empty())
                ok = SyntaxError();
            releaseFrames();
            return ok;
        default:
            ok = SyntaxError();
            break;
        }
        if (!ok || m_bAborted)
        {
            releaseFrames();
            return false;
        }
    }
}

// Works out the path of an included file, checks it and pushes its text on the input stack; the
// elements are read later, by the caller's loop. False fails the load. direct keeps the callback
// out of it.
bool oxXMLParser::Include(const std::string& name, bool inherit, bool direct)
{
    std::vector<Input*>& inputs = Inputs();
    // The list is shared, so the inputs of an outer parse count here too. The one subtracted is
    // the outermost text, which is not an include.
    if (inputs.size() - 1 >= (size_t)E_OX_XML_MAX_SAVED_INPUTS)
        return Abort("Too Many include levels (while trying to include %s)", name.c_str());
    // Only the document's own Inherits line is remembered. Those of the files it inherits are met
    // at level 1 or more and must not replace it.
    if (inherit && m_uLevel == 0)
    {
        m_pDoc->m_bAllowOverloading = true;
        m_pDoc->m_strInclude = name.c_str();
    }
    // The input that holds the include line is still on top, even if the line was its last,
    // because an ended input is popped by the next scan only.
    const Input& current = *inputs.back();
    oxString fullPath;
    if (current.m_bRoot && m_pDoc->GetFileName().IsEmpty())
        fullPath = name.c_str();
    else
    {
        // Names are relative to the folder of the file they are written in, not to the document's
        // folder.
        fullPath = oxFileFunc::GetDirectory(current.m_strSource);
        fullPath += "/";
        fullPath += name.c_str();
    }
    // Included files stay inside the data folders.
    if (IsAbsolutePath(name.c_str()))
    {
        OX_ERROR("CORE", "Included file %s is not a relative path", name.c_str());
        return false;
    }
    // The check runs on the joined path, so ".." may leave the including file's folder:
    // "a/b/../c.xml" passes, "a/../../c.xml" does not.
    if (!IsAbsolutePath(fullPath.c_str()) && !StaysInside(fullPath))
    {
        OX_ERROR("CORE", "Included file %s lies outside the data folders", fullPath.c_str());
        return false;
    }

    // Any input still being read, by this parse or one it runs in, may not come back.
    for (const Input* open : inputs)
        if (!(open->m_bRoot && open->m_strSource == "Buffer") && SamePath(open->m_strSource, fullPath))
            return Abort("Include cycle: %s", fullPath.c_str());
    // The input is counted before it is opened, its bytes once they are known.
    if (!CountInclude(name, 0, true))
        return false;

    if (m_pCallback && !direct)
    {
        oxString text;
        const u32 level = inherit ? m_uLevel + 1 : 0;
        if (!m_pCallback(m_pDoc, text, fullPath, oxString(name.c_str()), level, m_pUserData))
        {
            OX_ERROR("CORE", "Failed to open included file %s", fullPath.c_str());
            return false;
        }
        if (m_bAborted || !CountInclude(name, text.GetLength(), false))
            return false;
        // PushInput copies the text, so the local string may go. With an empty text no input is
        // pushed, and tag mode is set by hand, the same mode that follows the end of an included
        // input.
        if (!text.IsEmpty())
            PushInput(text.c_str(), text.GetLength(), fullPath, false, inherit);
        else
            m_eMode = M_TAG;
        return true;
    }

    std::vector<char> buffer;
    {
        oxFile file;
        bool read = file.Open(fullPath, "rt", 0);
        if (read)
        {
            // Text mode turns CR LF into LF, so fewer bytes than the size may come.
            const u32 size = file.GetSize();
            // Checked before the buffer is sized, so a file over the limit fails without its
            // memory being requested.
            if (!CountInclude(name, size, false))
                return false;
            buffer.resize(size);
            const u32 got = size ? file.Read(buffer.data(), 1, size) : 0;
            // An empty file is valid and adds nothing; a file with a size from which no byte could
            // be read is an error.
            read = size == 0 || got != 0;
            buffer.resize(got);
        }
        if (!read)
        {
            OX_ERROR("CORE", "Failed to open included file %s", fullPath.c_str());
            return false;
        }
    }
    u32 length = (u32)buffer.size();
    u32 nulAt = 0;
    if (oxXMLHoldsNul(buffer.data(), length, nulAt))
    {
        OX_ERROR("CORE", "Included file %s holds a NUL character at byte %u", fullPath.c_str(), nulAt);
        return false;
    }
    PushInput(buffer.data(), length, fullPath, false, inherit);
    return true;
}

bool oxXMLParser::CountInclude(const std::string& name, u64 bytes, bool newInput)
{
    // The totals run over the whole parse and never go down. A file included ten times counts ten
    // times, so files that each include others repeatedly cannot multiply without bound, even
    // where the nesting stays shallow.
    if (newInput && ++m_uIncludedInputs > (u32)E_OX_XML_MAX_INCLUDED_INPUTS)
        return Abort("Too many included inputs (while trying to include %s)", name.c_str());
    m_uIncludedBytes += bytes;
    if (m_uIncludedBytes > k_OxXMLMaxIncludedBytes)
        return Abort("Too many included bytes (while trying to include %s)", name.c_str());
    return true;
}

// ==================================================================================== entry points

oxCriticalSection& oxXMLParseLock()
{
    // Lives for the whole process: parses may run from static destructors.
    static oxCriticalSection* s_pLock = new oxCriticalSection();
    // The same thread enters this lock again when an include callback parses another document, so
    // it has to admit its holder a second time.
    return *s_pLock;
}

void oxXMLReportError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Within a parse the message gets the file and line and becomes the document's error, but the
    // parse is not aborted by it. Elsewhere it is only logged.
    if (t_pActive)
        t_pActive->ReportV(format, args);
    else
    {
        char message[E_OX_XML_ERROR_TEXT_SIZE];
        vsnprintf(message, sizeof(message), format, args);
        oxLogReport("CORE", oxLogType_ERROR, "XMLParser", 0, "%s", message);
    }
    va_end(args);
}

u32 oxXMLGetInputDepth()
{
    // Waits for a parse on another thread to end. Called from an include callback, it counts the
    // inputs of the running parse.
    oxCriticalSectionScope lock(oxXMLParseLock());
    return (u32)Inputs().size();
}

bool oxXML::ParseText(const char* text, u32 length, oxXMLIncludeCallback callback, void* userData)
{
    // Held for the whole parse, since the input list is shared by all threads. What an earlier
    // parse left in the document's state is reset here, but the tree is not: the caller clears it
    // first.
    oxCriticalSectionScope lock(oxXMLParseLock());
    m_strInclude.Clear();
    m_bAllowOverloading = false;
    m_uError = 0;
    m_strLastError.Clear();
    m_pCurrent = this;
    m_bInDTD = false;
    // A nested parse hides the outer one for its duration; afterwards reports must go to the outer
    // parse again.
    oxXMLParser* previous = t_pActive;
    bool ok;
    {
        // The block ends the parser's life while the lock is still held, because its destructor
        // may still take inputs off the shared list.
        oxXMLParser parser(this, callback, userData);
        t_pActive = &parser;
        ok = parser.Run(text ? text : "", text ? length : 0);
        t_pActive = previous;
    }
    m_pCurrent = this;
    // After an error in the middle of a start tag the scratch element still holds that tag's name
    // and attributes.
    m_Scratch.Clear();
    m_bInDTD = false;
    // A failed parse leaves no half-built tree behind.
    if (!ok)
        Clear();
    return ok;
}
