/*
 * Holds back repeated reports and logs the first of a run once, with a count of the rest. Report
 * formats only the first message, and Flush, also run by the destructor, writes it out and resets
 * the count. A scope keeps one such object per source line and type, matched by IsSite, and a
 * thread-local pointer names the innermost scope while m_pOuter leads back to the one around it.
 */
#include "oxRepeatedReport.h"

#include <cstdarg>
#include <cstdio>

#include "oxLog.h"

oxRepeatedReport::oxRepeatedReport(const char* module, s32 type, const char* file)
    : m_sModule(module ? module : "")
    , m_iType(type)
    , m_sFile(file ? file : "")
{}

oxRepeatedReport::~oxRepeatedReport() { Flush(); }

void oxRepeatedReport::Report(const char* sourceFile, s32 line, const char* format, ...)
{
    if (m_uCount++ > 0)
        return;
    char text[E_OX_LOG_TEXT_SIZE];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof(text), format ? format : "", list);
    va_end(list);
    m_sFirst = text;
    // Only the pointer is kept, so the name must outlive the Flush; __FILE__ does, being a string
    // literal.
    m_pSourceFile = sourceFile;
    m_iLine = line;
}

void oxRepeatedReport::Flush()
{
    if (m_uCount == 0)
        return;
    const u64 more = m_uCount - 1;
    m_uCount = 0;
    if (more == 0)
        oxLogReport(m_sModule.c_str(), m_iType, m_pSourceFile, m_iLine, "%s", m_sFirst.c_str());
    else
        oxLogReport(m_sModule.c_str(), m_iType, m_pSourceFile, m_iLine, "%s (... and %s more in %s)", m_sFirst.c_str(),
                    s_GroupDigits(more).c_str(), m_sFile.c_str());
    m_sFirst.clear();
}

std::string oxRepeatedReport::s_GroupDigits(u64 value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes in where the digits left are a multiple of three: for 99937, i = 2 leaves
        // 3, giving 99,937.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

namespace
{
thread_local oxRepeatedReportScope* t_pCurrentScope = nullptr;
} // namespace

oxRepeatedReportScope::oxRepeatedReportScope(const char* file) : m_sFile(file ? file : ""), m_pOuter(t_pCurrentScope)
{
    t_pCurrentScope = this;
}

oxRepeatedReportScope::~oxRepeatedReportScope()
{
    // What this scope kept goes to the log itself, not to a scope around it.
    t_pCurrentScope = nullptr;
    for (oxRepeatedReport* line : m_vLines)
        delete line; // logs the line's first report with the count of the others
    t_pCurrentScope = m_pOuter;
}

oxRepeatedReportScope* oxRepeatedReportScope::s_GetCurrent() { return t_pCurrentScope; }

void oxRepeatedReportScope::Keep(const char* module, s32 type, const char* sourceFile, s32 line, const char* text)
{
    for (oxRepeatedReport* kept : m_vLines)
        if (kept->IsSite(sourceFile, line, type))
        {
            // The text is already formatted; passing it through %s keeps a percent sign in it from
            // being read as a conversion.
            kept->Report(sourceFile, line, "%s", text);
            return;
        }
    m_vLines.push_back(new oxRepeatedReport(module, type, m_sFile.c_str()));
    m_vLines.back()->Report(sourceFile, line, "%s", text);
}
