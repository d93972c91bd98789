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
