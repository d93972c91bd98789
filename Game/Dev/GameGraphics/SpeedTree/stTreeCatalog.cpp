/*
 * Turns model paths into lower-case keys and keeps each family's flags under them, so that marking
 * a model and asking about it agree whatever the case; a null path becomes the empty key.
 */
#include "stTreeCatalog.h"

#include <cctype>
#include <string>

oxString stTreeCatalog::s_Key(const char* path)
{
    std::string text(path ? path : "");
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return oxString(text.c_str());
}

void stTreeCatalog::MarkKept(EFamily family, const char* path) { GetFlags(family)[s_Key(path)] = 1; }

bool stTreeCatalog::IsKept(EFamily family, const char* path) const
{
    const oxStringHashMapOf<u32>& flags = GetFlags(family);
    const auto found = flags.find(s_Key(path));
    return found != flags.end() && found->second == 1;
}
