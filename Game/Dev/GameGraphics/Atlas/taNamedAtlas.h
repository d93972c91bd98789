#pragma once
// A texture atlas whose cells are also found by name: the file's "IconNames" lists names
// separated by ";", the i-th piece naming cell i by its first word. The icon managers own one
// each, read from their own file.
#include <map>
#include <string>

#include "taAtlas.h"

class taNamedAtlas : public taAtlas
{
public:
    taNamedAtlas();
    ~taNamedAtlas() override;

    // The base's cells and sizes, and the name table.
    void Clear() override;
    // The base's load (a file that cannot be opened is "failed to access file <%s>" on "GG");
    // when it succeeds, the name table from "IconNames". A piece without a word leaves its
    // index unnamed; a name given twice keeps the later index.
    bool Load(const char* path) override;
    // The base's four grid keys, then "IconNames" bound to the ";"-separated names.
    void RegisterProperties(mpPropertyTree& set, const char* prefix) override;

    // The cell index of the name; -1 when the name is not in the table.
    s32 GetIconIndex(const char* name) const;
    const oxString& GetIconNames() const { return m_IconNames; }
    size_t GetNamedCount() const { return m_NameTable.size(); }

private:
    oxString m_IconNames;
    std::map<std::string, s32> m_NameTable;
};
