#pragma once
// Splitting a text into its lines.
#include <string_view>
#include <vector>

#include "oxTypes.h"

// What oxSplitLines leaves out at the end of each line.
enum oxELineEnd : u32
{
    oxELineEnd_LF = 0,   // only the '\n'; a '\r' before it stays in the line
    oxELineEnd_CRLF = 1, // the '\n' and one '\r' just before it
};

// The lines of text, each without its end. A last line without '\n' counts; nothing
// follows a final '\n', and an empty text has no line. The views point into text.
std::vector<std::string_view> oxSplitLines(std::string_view text, oxELineEnd ends = oxELineEnd_LF);
