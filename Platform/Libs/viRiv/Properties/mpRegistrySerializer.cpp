/*
 * Stores a property tree in the registry and loads it back, with one key per node and the
 * variable's text as the key's unnamed value. Modes 2 and 3 write, and mode 3 adds type, flags,
 * help and restriction as named values. Other modes read into existing nodes, and mode 1 also
 * creates nodes, variables and restrictions for keys the tree lacks, using what mode 3 stored.
 * Writing and reading both recurse over the sons, and each level closes the subkeys it opened.
 * Everything written is forced into the current user's hive.
 */
#include "mpRegistrySerializer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mpBaseVariable.h"
#include "mpGenre.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpRestriction.h"
#include "mpRestrictionManager.h"
#include "oxLog.h"
#include "oxString.h"
#include "shlwapiRegistry.h"

namespace
{
const u32 kNameBufferSize = 0x7fff;

bool IsWriting(s32 mode) { return mode == 2 || mode == 3; }

// A null name addresses the key's unnamed value, and a null text is stored as an empty one. The
// size counts the terminating zero, so "12" takes 3 bytes.
bool WriteText(tfUSKey* key, const char* name, const char* text)
{
    const std::string value = text ? text : "";
    return SHRegWriteUSValueA(key, name, tfReg_SZ, value.c_str(), (u32)value.size() + 1, tfRegSet_FORCE_HKCU) ==
           tfRegResult_SUCCESS;
}

// A text value whatever its length; withDefault makes a missing value read as empty.
bool ReadText(tfUSKey* key, const char* name, std::string& out, bool withDefault)
{
    out.clear();
    const void* defaultData = withDefault ? "" : nullptr;
    const u32 defaultSize = withDefault ? 1 : 0;
    u32 type = 0, size = 0;
    // The first query only learns the size, the second fetches the data. The stored type is not
    // checked, so the bytes are taken as text whatever they are.
    if (SHRegQueryUSValueA(key, name, &type, nullptr, &size, false, defaultData, defaultSize) != tfRegResult_SUCCESS)
        return false;
    // The extra zero byte ends the text even when the stored data has no terminator.
    std::vector<char> buffer(size + 1, '\0');
    if (SHRegQueryUSValueA(key, name, &type, buffer.data(), &size, false, defaultData, defaultSize) !=
        tfRegResult_SUCCESS)
        return false;
    out.assign(buffer.data()); // up to the terminating zero
    return true;
}

bool IsLimitKind(s32 kind)
{
    return kind == mpERestrictionKind_LIMIT_F32 || kind == mpERestrictionKind_LIMIT_S32 ||
           kind == mpERestrictionKind_LIMIT_U32;
}

// Empty pieces are dropped: "*.dds;;*.tga;" gives two patterns, and an empty text gives none.
oxVString SplitPatterns(const std::string& text)
{
    oxVString out;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(';', start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty())
            out.push_back(oxString(piece.c_str()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

bool WriteRestriction(mpBaseRestriction& restriction, tfUSKey* key)
{
    // Limits have no text form here. Skipping them counts as success, so mode 1 finds no trace of
    // them to recreate.
    if (IsLimitKind(restriction.GetKind()))
        return true;
    if (!WriteText(key, "Restriction", restriction.GetName()))
        return false;
    if (mpFileRestriction* file = dynamic_cast<mpFileRestriction*>(&restriction))
    {
        oxString ext;
        const oxVString& patterns = file->GetPatterns();
        for (size_t i = 0; i < patterns.size(); ++i)
        {
            if (i)
                ext += ";";
            ext += patterns[i].c_str();
        }
        // An empty pattern list is stored as "*" and therefore comes back as a list with that one
        // pattern.
        return WriteText(key, "Path", file->GetFolder().c_str()) &&
               WriteText(key, "Ext", patterns.empty() ? "*" : ext.c_str());
    }
    if (mpDirectoryRestriction* directory = dynamic_cast<mpDirectoryRestriction*>(&restriction))
        return WriteText(key, "Path", directory->GetFolder().c_str());
    if (mpEnumRestriction* enumeration = dynamic_cast<mpEnumRestriction*>(&restriction))
        return WriteText(key, "Vals", enumeration->GetValsText().c_str());
    return true;
}

// False means that a needed value is missing. File and directory restrictions are then untouched,
// because their values are read before anything is set, but an enumeration has already been
// emptied.
bool ReadRestriction(mpBaseRestriction& restriction, tfUSKey* key)
{
    mpRestrictionManager* manager = mpRestrictionManager::s_GetInstance();
    if (mpFileRestriction* file = dynamic_cast<mpFileRestriction*>(&restriction))
    {
        std::string path, ext;
        if (!ReadText(key, "Path", path, false) || !ReadText(key, "Ext", ext, false))
            return false;
        const oxVString patterns = SplitPatterns(ext);
        // Share the listing record of the same folder and patterns.
        if (manager)
            if (mpRestrictionPtr resolved = manager->GetFileRestriction(oxString(path.c_str()), patterns))
                if (mpFileRestriction* shared = dynamic_cast<mpFileRestriction*>(resolved.get()))
                {
                    file->Set(shared->GetFolder(), shared->GetPatterns(), shared->GetData());
                    return true;
                }
        // With no manager or no shared record to be had, the restriction takes the new folder and
        // patterns but keeps its own listing data.
        file->Set(oxString(path.c_str()), patterns, file->GetData());
        return true;
    }
    if (mpDirectoryRestriction* directory = dynamic_cast<mpDirectoryRestriction*>(&restriction))
    {
        std::string path;
        if (!ReadText(key, "Path", path, false))
            return false;
        if (manager)
            if (mpRestrictionPtr resolved = manager->GetDirectoryRestriction(oxString(path.c_str())))
                if (mpDirectoryRestriction* shared = dynamic_cast<mpDirectoryRestriction*>(resolved.get()))
                {
                    directory->Set(shared->GetFolder(), shared->GetData());
                    return true;
                }
        directory->Set(oxString(path.c_str()), directory->GetData());
        return true;
    }
    if (mpEnumRestriction* enumeration = dynamic_cast<mpEnumRestriction*>(&restriction))
    {
        enumeration->Clear();
        std::string vals;
        if (!ReadText(key, "Vals", vals, false))
            return false;
        enumeration->SetValsText(vals.c_str());
        return true;
    }
    return true;
}
} // namespace

// Only mode 3 writes and only mode 1 reads. The other modes succeed without touching the key, as
// they deal in values alone.
bool mpSerializeRestrictionRegistry(mpBaseRestriction& restriction, tfUSKey* key, s32 mode)
{
    if (!key)
        return false;
    if (mode == 3)
        return WriteRestriction(restriction, key);
    if (mode == 1)
        return ReadRestriction(restriction, key);
    return true;
}

bool mpSerializeVariableRegistry(mpBaseVariable& variable, tfUSKey* key, s32 mode)
{
    if (!key)
        return false;
    if (IsWriting(mode))
    {
        // A variable that cannot be turned into text leaves the key as it was.
        oxString text;
        if (!variable.ToString(text))
            return false;
        if (!WriteText(key, nullptr, text.c_str()))
            return false;
        if (mode == 3)
        {
            char flags[16];
            snprintf(flags, sizeof(flags), "%d", (int)variable.GetFlags());
            if (!WriteText(key, "Type", variable.GetTypeName()) || !WriteText(key, "Flag", flags))
                return false;
            if (mpRestrictionPtr restriction = variable.GetRestriction())
                mpSerializeRestrictionRegistry(*restriction, key, 3);
        }
        return true;
    }
    // The whole text, however long it is.
    std::string text;
    if (!ReadText(key, nullptr, text, false))
        return false;
    // Stored values load whatever the restriction or the read-only flag say.
    const mpRestrictionPtr restriction = variable.GetRestriction();
    const bool readOnly = variable.HasFlag(mpEFlag_READONLY);
    variable.SetRestriction(mpRestrictionPtr());
    variable.ClearFlag(mpEFlag_READONLY);
    const bool result = variable.FromString(oxString(text.c_str()));
    variable.SetRestriction(restriction);
    if (readOnly)
        variable.SetFlag(mpEFlag_READONLY);
    return result;
}

namespace
{
// A variable that fails to write does not stop the walk, whereas a help text or subkey that fails
// ends it with false.
bool WriteNode(mpProperty& node, tfUSKey* key, s32 mode, void* instance)
{
    if (mpBaseVariable* variable = node.GetVariable(instance))
        mpSerializeVariableRegistry(*variable, key, mode);
    if (mode == 3 && !node.GetHelp().IsEmpty() && !WriteText(key, "Help", node.GetHelp().c_str()))
        return false;
    // Descends only if some variable below lacks the inherited flag, so a branch holding nothing
    // but inherited values gets no subkeys. Once one qualifies, every son gets a key.
    mpFlagNotSetPredicate notInherited(mpEFlag_INHERITED);
    if (!node.HasDescendantVariable(instance, &notInherited, nullptr))
        return true;
    for (s32 i = 0; i < node.GetChildCount(); ++i)
    {
        mpProperty* son = node.GetChild(i);
        if (!son)
            continue;
        tfUSKey* subkey = nullptr;
        if (SHRegCreateUSKeyA(son->GetName().c_str(), tfRegAccess_ALL, key, &subkey, tfRegSet_FORCE_HKCU) !=
            tfRegResult_SUCCESS)
        {
            OX_ERROR("PROPERTIES", "Registry: cannot create the key of <%s>", son->GetName().c_str());
            return false;
        }
        const bool result = WriteNode(*son, subkey, mode, instance);
        // Closed before the result is tested, so that a failure further down does not leak the
        // handle.
        SHRegCloseUSKey(subkey);
        if (!result)
            return false;
    }
    return true;
}

// Tries the stored type name first, then the fallback creator with the path, then a plain string
// variable. Keys written in mode 2 carry no type and so start at the second step.
mpBaseVariable* CreateVariableFor(const std::string& type, const oxVString& path)
{
    mpBaseVariable* variable = nullptr;
    mpPropertyManager* manager = mpPropertyManager::s_GetInstance();
    if (!type.empty() && manager)
        variable = manager->CreateVariable(type.c_str());
    if (!variable && manager && manager->GetFallbackCreator())
        variable = manager->GetFallbackCreator()(path);
    if (!variable)
        variable = mpNewObject<mpDynVariable<oxString>>(MP_SOURCE_LINE, 0u);
    return variable;
}

// A son met in the registry that the tree lacks (mode 1).
mpProperty* CreateSon(mpProperty& node, tfUSKey* subkey, const char* name)
{
    oxVString path;
    node.GetPathComponents(path);
    path.push_back(oxString(name));
    std::string kind;
    if (ReadText(subkey, "Restriction", kind, false) && !kind.empty())
        if (mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance())
            if (mpRestrictionPtr restriction = restrictions->CreateRestriction(kind.c_str()))
            {
                // A restriction missing its data would refuse every value: it is not kept.
                if (mpSerializeRestrictionRegistry(*restriction, subkey, 1))
                    restrictions->AddRestriction(path, restriction);
                else
                    OX_WARNING("PROPERTIES", "Registry: restriction %s of <%s> lacks its values, ignored", kind.c_str(),
                               name);
            }
    mpProperty* son = node.AddSon(name, nullptr);
    if (!son)
        return nullptr;
    std::string value, type, flag, help;
    // A missing or empty value gives a node without a variable, as for a pure group key. The text
    // is only tested here; ReadNode loads it when it descends into the new son.
    if (ReadText(subkey, nullptr, value, true) && !value.empty())
    {
        ReadText(subkey, "Type", type, true);
        if (mpBaseVariable* variable = CreateVariableFor(type, path))
        {
            if (ReadText(subkey, "Flag", flag, true) && !flag.empty())
            {
                char* end = nullptr;
                const long bits = strtol(flag.c_str(), &end, 10);
                // The end pointer differs from the start only if digits were read. Just the low
                // eight bits are kept: "259" sets 3.
                if (end != flag.c_str())
                    variable->SetFlag((u32)bits & 0xFFu);
            }
            son->SetVariable(variable, &path);
        }
    }
    if (ReadText(subkey, "Help", help, true) && !help.empty())
        son->SetHelp(help.c_str());
    return son;
}

// A variable whose value is missing keeps its current one and the walk goes on. Only a subkey that
// cannot be opened makes the read fail.
bool ReadNode(mpProperty& node, tfUSKey* key, s32 mode, void* instance)
{
    if (mpBaseVariable* variable = node.GetVariable(instance))
        mpSerializeVariableRegistry(*variable, key, mode);
    // Each recursion level needs its own buffer, since the name is still in use while its sons are
    // read. A vector keeps this large block off the stack.
    std::vector<char> name(kNameBufferSize + 1, '\0');
    for (u32 index = 0;; ++index)
    {
        // The call replaces size with the length of the name found, so the full capacity has to be
        // set again each turn.
        u32 size = kNameBufferSize;
        // Any failure counts as the end of the list, so running out of subkeys is the normal way
        // out.
        if (SHRegEnumUSKeyA(key, index, name.data(), &size, tfRegEnum_DEFAULT) != tfRegResult_SUCCESS)
            break;
        tfUSKey* subkey = nullptr;
        if (SHRegOpenUSKeyA(name.data(), tfRegAccess_ALL, key, &subkey, false) != tfRegResult_SUCCESS)
        {
            OX_ERROR("PROPERTIES", "Registry: cannot open the key of <%s>", name.data());
            return false;
        }
        mpProperty* son = node.FindSon(name.data());
        if (!son && mode == 1)
            son = CreateSon(node, subkey, name.data());
        // Outside mode 1 a key unknown to the tree is skipped with its whole subtree and counts as
        // success.
        const bool result = !son || ReadNode(*son, subkey, mode, instance);
        SHRegCloseUSKey(subkey);
        if (!result)
            return false;
    }
    return true;
}
} // namespace

bool mpSerializeRegistry(mpProperty& node, tfUSKey* key, s32 mode, void* instance)
{
    if (!key)
        return false;
    return IsWriting(mode) ? WriteNode(node, key, mode, instance) : ReadNode(node, key, mode, instance);
}

bool mpIteratorSerializeRegistry(mpIterator& iterator, tfUSKey* key, s32 mode)
{
    mpProperty* root = iterator.IsValid() ? iterator.GetCurrentNode() : nullptr;
    if (!root)
    {
        // An empty tree has no position yet: its root still takes the sons read.
        mpRootedPropertySet* set = dynamic_cast<mpRootedPropertySet*>(iterator.GetPropertySet());
        if (!set)
            return false;
        root = IsWriting(mode) ? set->GetRoot() : set->EnsureRoot();
        // A set without a root has nothing to write, which is a success. When reading, it means
        // that the root could not be created.
        if (!root)
            return IsWriting(mode);
    }
    // Climbs from wherever the iterator stands, so the whole tree is stored or loaded and not just
    // the current branch.
    while (root->GetParent())
        root = root->GetParent();
    return mpSerializeRegistry(*root, key, mode, iterator.GetInstance());
}
