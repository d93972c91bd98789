#pragma once
// The process arguments of the form name=value as a tree of text settings
// (name "A/B" makes node B under A), handed to the global settings as
// overrides of the settings file. Anything else is not an option: an argument
// without "=", with an empty name or with a name that is no property path is
// reported and left out.
//
// GetOption reads one option straight from the process command line, for what
// is needed before the settings exist (the log configuration's "LogFilename").
#include "oxTypes.h"

template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;
class mpPropertyTree;

class amaCommandLine
{
public:
    amaCommandLine();
    virtual ~amaCommandLine();
    amaCommandLine(const amaCommandLine&) = delete;
    amaCommandLine& operator=(const amaCommandLine&) = delete;

    // Empties the set and fills it from the 16-bit command line (first element: the
    // program, skipped). A later duplicate replaces the earlier value.
    void Parse(const char16_t* commandLine);

    // The set (paths are the names, values are texts).
    mpPropertyTree* GetPropertySet() { return m_pSet; }

    // The value of the first argument of the process command line whose name equals
    // name (without case); empty when there is none.
    static oxString GetOption(const char* name);

    // One argument narrowed to 8 bits (each unit keeps its low byte; a unit whose low
    // byte is 0 becomes '?', so the text is never cut short) and split at its first "=".
    // False when there is no "=" (name then holds the whole narrowed text).
    static bool SplitArgument(const char16_t* argument, oxString& name, oxString& value);

private:
    mpPropertyTree* m_pSet;
};
