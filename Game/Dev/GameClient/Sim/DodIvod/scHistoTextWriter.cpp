/*
 * Turns named values into name;value; text and remembers the last value per name, so that a repeat
 * adds nothing. The number methods format their value first and pass the text to Put, which does
 * the comparing.
 */
#include "scHistoTextWriter.h"

#include <cstdio>
#include <strings.h>

void scHistoTextWriter::Put(const char* name, const char* value)
{
    const char* text = value ? value : "";
    auto found = m_mLastValues.find(name ? name : "");
    if (found != m_mLastValues.end())
    {
        if (strcasecmp(found->second.c_str(), text) == 0)
            return;
        found->second = text;
    }
    else
        m_mLastValues.emplace(name ? name : "", text);
    m_sText += name ? name : "";
    m_sText += ';';
    m_sText += text;
    m_sText += ';';
}

void scHistoTextWriter::PutDouble(const char* name, f64 value)
{
    char text[64];
    // The comparison sees rounded text: 1.001 after 1.004 prints as 1.00 again and is not sent.
    std::snprintf(text, sizeof(text), "%.2f", value);
    Put(name, text);
}

void scHistoTextWriter::PutInt(const char* name, s32 value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    Put(name, text);
}

void scHistoTextWriter::PutFloat(const char* name, f32 value) { PutDouble(name, (f64)value); }

void scHistoTextWriter::Reset()
{
    m_mLastValues.clear();
    m_sText.clear();
    m_uDepth = 0;
    m_uBlocks = 0;
}
