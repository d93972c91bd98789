#pragma once
// The prototype maker of each built-in command type, by type id. An empty
// slot has no command class yet: posting it is refused like an unknown id.
#include <vector>

#include "oxTypes.h"

class ccmCommand;
class ccmCommandDesc;

class vcmCommandFactories
{
public:
    typedef ccmCommand* (*Factory)(ccmCommandDesc* desc);

    // Null for an empty slot or an id out of range.
    static Factory s_Get(u32 typeId);
    // Fills a slot (null empties it); ids out of range are ignored.
    static void s_Set(u32 typeId, Factory factory);

    // A command type a tool of the view posts: the command manager checks every row at start
    // and refuses, with one Warning, each type whose slot is empty, which disables that action
    // of the tool instead of an Error at every click.
    struct ToolPost
    {
        const char* m_pTool;
        u32 m_uType;
    };
    static const std::vector<ToolPost>& s_GetToolPosts();
};
