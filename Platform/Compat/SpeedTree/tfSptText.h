#pragma once
// The line and number rules the stand-in's two text forms share (tree models and wind
// settings): lines of words separated by spaces or tabs, blank lines and lines starting with
// '#' or ';' skipped, numbers in full and finite.
#include <cstddef>
#include <string>
#include <vector>

class tfSptLines
{
public:
    enum : size_t
    {
        MaxLineLength = 512
    };
    tfSptLines(const char* text, size_t length) : m_pText(text), m_uLength(text ? length : 0) {}
    // The words of the next line that holds any; false at the end or at a line that breaks the
    // rules (Error then tells why).
    bool Next(std::vector<std::string>& words);
    // "line N: " of the line last given.
    std::string Where() const { return "line " + std::to_string(m_uLine) + ": "; }
    const std::string& Error() const { return m_strError; }

private:
    const char* m_pText;
    size_t m_uLength;
    size_t m_uPos = 0;
    size_t m_uLine = 0;
    std::string m_strError;
};

// A decimal number that fills the whole word and is finite.
bool tfSptParseFloat(const std::string& word, float& out);
// A whole number from lo to hi.
bool tfSptParseInt(const std::string& word, int lo, int hi, int& out);
