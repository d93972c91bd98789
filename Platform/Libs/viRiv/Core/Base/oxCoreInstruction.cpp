// The core's own instructions and the creation of the instruction table.
#include "oxFileUtils.h"
#include "oxGlobals.h"
#include "oxInstruction.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"

void oxInstructionSetInstance(oxInstruction* instance);

namespace
{
void PrintInstruction(const oxVString&, void*)
{
    // Accepted for the scripts that use it; it has nothing to show.
}

void IncludeInstruction(const oxVString& words, void*)
{
    // The file name may hold blanks: the words are joined again.
    oxString name;
    for (size_t i = 1; i < words.size(); ++i)
    {
        if (i > 1)
            name += " ";
        name += words[i];
    }
    oxInstruction* table = oxInstruction::s_GetRunning();
    if (table && !name.IsEmpty())
        table->ExecuteFile(name);
}

void AddZipFileInstruction(const oxVString& words, void*)
{
    if (oxVString* zipFiles = oxGlobals::GetZipFiles())
        zipFiles->push_back(words[1]);
}

void HelpInstruction(const oxVString& words, void*)
{
    oxInstruction* table = oxInstruction::s_GetRunning();
    if (!table)
        return;
    oxString name("intruction.txt");
    if (words.size() > 1)
    {
        name = words[1];
        if (oxFileFunc::GetExtension(name).IsEmpty())
            name += ".txt";
    }
    table->WriteHelp(name);
}

const oxInstructionDesc s_CoreInstructions[] = {
    {"oxPrint", &PrintInstruction, 1, -1, "Display the parameters as a trace"},
    {"oxInclude", &IncludeInstruction, 1, -1, "Decode each file given by argument"},
    {"oxAddZipFile", &AddZipFileInstruction, 1, 1,
     "Add zip file into the path of the data for viRiv : oxAddZipFile <File>.zip"},
    {"Help", &HelpInstruction, 0, 1, "ecrit la liste des instructions dans un fichier : oxInstruction [File]"},
    {"oxEndOfList", nullptr, 0, 0, ""},
};
} // namespace

const oxInstructionDesc* oxGetCoreInstructions() { return s_CoreInstructions; }

void InitDecodeInstruction()
{
    if (oxInstruction::s_GetInstance())
    {
        OX_ERROR_BUILD("CORE", "InitDecodeInstruction appel\xE9 deux fois");
        return;
    }
    oxInstruction* table = OX_NEW(0) oxInstruction();
    if (!table)
        return;
    oxInstructionSetInstance(table);
    oxGlobals::Register(table);
    table->RegisterTable(s_CoreInstructions);
}
