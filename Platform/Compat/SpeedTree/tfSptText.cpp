#include "tfSptText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool tfSptLines::Next(std::vector<std::string>& words)
{
    words.clear();
    while (m_uPos < m_uLength && m_strError.empty())
    {
        ++m_uLine;
        size_t end = m_uPos;
        while (end < m_uLength && m_pText[end] != '\n')
            ++end;
        const size_t begin = m_uPos;
        m_uPos = end < m_uLength ? end + 1 : end;
        if (end - begin > MaxLineLength)
        {
            m_strError = Where() + "line longer than " + std::to_string((size_t)MaxLineLength) + " bytes";
            return false;
        }
        std::string word;
        for (size_t i = begin; i < end; ++i)
        {
            const char c = m_pText[i];
            if (c == '\0')
            {
                m_strError = Where() + "NUL byte in the text";
                words.clear();
                return false;
            }
            if (c == ' ' || c == '\t' || c == '\r')
            {
                if (!word.empty())
                    words.push_back(word), word.clear();
            }
            else
                word += c;
        }
        if (!word.empty())
            words.push_back(word);
        if (words.empty() || words[0][0] == '#' || words[0][0] == ';')
        {
            words.clear();
            continue;
        }
        return true;
    }
    return false;
}

bool tfSptParseFloat(const std::string& word, float& out)
{
    if (word.empty() || word.size() > 32)
        return false;
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(word.c_str(), &end);
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool tfSptParseInt(const std::string& word, int lo, int hi, int& out)
{
    if (word.empty() || word.size() > 10)
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    const long v = std::strtol(word.c_str(), nullptr, 10);
    if (v < lo || v > hi)
        return false;
    out = (int)v;
    return true;
}
