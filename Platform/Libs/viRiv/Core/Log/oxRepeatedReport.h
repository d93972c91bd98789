#pragma once
// One kind of report that a reader of an outside file makes element by element (a layer
// refused, a line of a kind it does not know): a file of a hundred thousand such elements would
// otherwise give a hundred thousand reports. The first report is kept and the later ones are
// counted; when the reader is done (Flush, or the end of the object's life) the first is logged
// once, with the count of the rest and the file named:
//   "[lsnTraficSampler] sampler.cfg : layer 65 refused, at most 64 layers are read. (... and
//    99,937 more in sampler.cfg)"
// A single report is logged as it was made. Reports go through the log as OX_LOG sends them,
// with the module, type, source file and line of the first one.
#include <string>
#include <vector>

#include "oxTypes.h"

class oxRepeatedReport
{
public:
    // file: the name of the file read, as the summary shows it.
    oxRepeatedReport(const char* module, s32 type, const char* file);
    ~oxRepeatedReport();
    oxRepeatedReport(const oxRepeatedReport&) = delete;
    oxRepeatedReport& operator=(const oxRepeatedReport&) = delete;

    // The first report of the reading is kept (formatted now), the later ones only counted.
    void Report(const char* sourceFile, s32 line, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Logs what is kept (nothing when there was no report) and starts counting afresh.
    void Flush();
    // Reports made since the last Flush.
    u64 GetCount() const { return m_uCount; }
    // Whether the first report kept came from that line of source, of that type.
    bool IsSite(const char* sourceFile, s32 line, s32 type) const
    {
        return m_uCount > 0 && m_iLine == line && m_iType == type && m_pSourceFile == sourceFile;
    }

    // "99937" as "99,937".
    static std::string s_GroupDigits(u64 value);

private:
    std::string m_sModule;
    s32 m_iType;
    std::string m_sFile;
    std::string m_sFirst;
    const char* m_pSourceFile = nullptr;
    s32 m_iLine = 0;
    u64 m_uCount = 0;
};

// The report with the caller's source file and line.
#define OX_REPEATED_REPORT(report, ...) (report).Report(__FILE__, __LINE__, __VA_ARGS__)

// The same for every report of a reader at once: while one lives on a thread, each Error and
// Warning made on that thread is kept by the line of source that makes it, and when the scope
// ends each line's first report is logged once, with the count of that line's others and the
// file named. A reader opens one around the reading of one outside file:
//   oxRepeatedReportScope once(path.c_str());
// Other types (ErrorBuild, Info) go to the log as they are made. Scopes nest: the innermost
// keeps, and logs what it kept when it ends.
class oxRepeatedReportScope
{
public:
    explicit oxRepeatedReportScope(const char* file);
    ~oxRepeatedReportScope();
    oxRepeatedReportScope(const oxRepeatedReportScope&) = delete;
    oxRepeatedReportScope& operator=(const oxRepeatedReportScope&) = delete;

    // The innermost scope of the calling thread; null when none lives.
    static oxRepeatedReportScope* s_GetCurrent();
    // Called by the log for an Error or a Warning: kept (its line's first) or counted.
    void Keep(const char* module, s32 type, const char* sourceFile, s32 line, const char* text);

private:
    std::string m_sFile;
    std::vector<oxRepeatedReport*> m_vLines;
    oxRepeatedReportScope* m_pOuter;
};
