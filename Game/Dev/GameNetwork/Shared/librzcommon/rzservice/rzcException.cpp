/*
 * Stores where and why a failure happened and formats it as text on request; derived types reuse
 * the base constructor and add their own name, code or kind.
 */
#include "rzcException.h"

rzcException::rzcException(const std::string& message, const char* file, s32 line, s32 code)
    : m_sName("DefaultException")
    , m_sMessage(message)
    , m_sFile(file ? file : "")
    , m_iCode(code)
    , m_iLine(line)
{}

rzcException::~rzcException() = default;

std::string rzcException::GetDescription() const
{
    return "[File: " + m_sFile + ", Line: " + std::to_string(m_iLine) + "] [ " + m_sName +
           "] [Code: " + std::to_string(m_iCode) + "] " + m_sMessage;
}

std::string rzcException::GetMessageText() const { return m_sMessage; }

s32 rzcException::GetCode() const { return m_iCode; }

rzFormatException::rzFormatException(const std::string& message, const char* file, s32 line)
    : rzcException(message, file, line, E_CODE)
{
    m_sName = "Format Exception";
}

// File, line and code keep the base defaults, so GetCode returns 0 and the kind must be read
// through GetKind.
rzsSocketException::rzsSocketException(s32 kind, const std::string& message)
    : rzcException(message.empty() ? std::string("Unknown Exception") : message)
    , m_iKind(kind)
{}
