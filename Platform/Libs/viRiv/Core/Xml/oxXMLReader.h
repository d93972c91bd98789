#pragma once
// Process-wide pieces of the XML reader (the reader itself is oxXML::ParseText).
#include "oxTypes.h"

class oxCriticalSection;

enum
{
    E_OX_XML_MAX_SAVED_INPUTS = 15,     // inputs kept below the one being read (include nesting)
    E_OX_XML_MAX_INCLUDED_INPUTS = 256, // included inputs one document may read in total
    E_OX_XML_PARSER_STACK_MAX = 10000,  // parser state entries
    E_OX_XML_STACK_PER_ELEMENT = 3,     // entries one open element holds
    E_OX_XML_MAX_OPEN_ELEMENTS = (E_OX_XML_PARSER_STACK_MAX - 2) / E_OX_XML_STACK_PER_ELEMENT,
    E_OX_XML_ERROR_TEXT_SIZE = 1024,
};

// Included bytes one document may read in total.
constexpr u32 k_OxXMLMaxIncludedBytes = 8u << 20;

// The lock every parse runs under. Re-entrant, so an include callback may parse again.
oxCriticalSection& oxXMLParseLock();

// Reports a reader error: on the parse this thread runs (logged with the token, source
// and line; the document's error flag and text are set), else only logged.
void oxXMLReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Number of inputs on the reader's shared input stack (0 outside any parse).
u32 oxXMLGetInputDepth();
