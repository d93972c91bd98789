#pragma once
// Failures inside the network library travel as exceptions of this family and
// never leave the network thread; everything above it gets results instead.
#include <string>

#include "oxTypes.h"

class rzcException
{
public:
    explicit rzcException(const std::string& message = std::string(), const char* file = nullptr, s32 line = 0,
                          s32 code = 0);
    virtual ~rzcException();

    // "[File: f, Line: l] [ name] [Code: c] message"
    virtual std::string GetDescription() const;
    virtual std::string GetMessageText() const;
    virtual s32 GetCode() const;

    const std::string& GetName() const { return m_sName; }
    const std::string& GetFile() const { return m_sFile; }
    s32 GetLine() const { return m_iLine; }

protected:
    std::string m_sName;
    std::string m_sMessage;
    std::string m_sFile;
    s32 m_iCode;
    s32 m_iLine;
};

// A header field or packet that does not fit its format.
class rzFormatException : public rzcException
{
public:
    enum : s32
    {
        E_CODE = 3
    };
    rzFormatException(const std::string& message, const char* file, s32 line);
};

// A failure of the connection's socket; the kind tells receiving from sending.
class rzsSocketException : public rzcException
{
public:
    enum : s32
    {
        E_KIND_RECEIVE = 1,
        E_KIND_SEND = 3, // also a pending connection that failed
    };
    explicit rzsSocketException(s32 kind, const std::string& message = "Unknown Exception");

    s32 GetKind() const { return m_iKind; }

private:
    s32 m_iKind;
};

#define RZ_THROW_FORMAT() throw rzFormatException("Invalid format", __FILE__, __LINE__)
