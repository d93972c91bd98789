#pragma once
// While one of these lives on a thread, the ErrorBuild reports made on that thread are bad input
// of a caller that can be answered instead (a script calling a script table with wrong values):
// each is logged as an Error, the process goes on, and the first one's text is kept for the
// caller, which raises it to the script as a Lua error. Scopes nest; the innermost one keeps the
// text. ErrorBuild reports made while none lives are fatal as they always are.
#include <string>

class oxErrorBuildAsError
{
public:
    oxErrorBuildAsError();
    ~oxErrorBuildAsError();
    oxErrorBuildAsError(const oxErrorBuildAsError&) = delete;
    oxErrorBuildAsError& operator=(const oxErrorBuildAsError&) = delete;

    bool HasCaught() const { return m_bCaught; }
    // The text of the first ErrorBuild report made while this scope was the innermost.
    const std::string& GetText() const { return m_sText; }

    // The innermost scope of the calling thread; null when none lives.
    static oxErrorBuildAsError* s_GetCurrent();
    // Called by the log for an ErrorBuild report it logs as an Error in this scope.
    void Catch(const char* text);

private:
    oxErrorBuildAsError* m_pOuter;
    std::string m_sText;
    bool m_bCaught = false;
};
