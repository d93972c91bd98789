#pragma once
// Control of the word filter: loading the lists and reading the log of FilterSentence calls.
#include <cstddef>
#include <string>
#include <vector>

#include "tfWordFilter.h"

enum : size_t
{
    TF_WORDFILTER_MAX_LINE = 256,   // longer lines of a list are skipped
    TF_WORDFILTER_MAX_CALLS = 1024, // the call log keeps the latest calls
};

// Lists load from this folder on first use ("Data/Config" under the working directory).
// Loading again replaces every list; a missing or unreadable file gives an empty list and one Error.
// Returns the count of list files read.
int tfWordFilterLoad(const std::string& folder);
// Name of the list file of a language ("BadWords_EN.txt"); empty for ALL and the others.
std::string tfWordFilterFileName(EFilterLanguage language);
// Reads list bytes: one entry per line (CR LF or LF), blanks around trimmed, empty lines and
// lines starting with '#' ignored, entries lowered (A to Z). Returns the count of skipped over-long lines.
size_t tfWordFilterParseList(const char* bytes, size_t size, std::vector<std::string>& entries);

struct tfWordFilterCall
{
    bool languageForm = false; // the text and language form, else the two-text form
    std::string text;
    int language = 0;
    std::string second;
};
std::vector<tfWordFilterCall> tfWordFilterCalls();
void tfWordFilterClearCalls();
