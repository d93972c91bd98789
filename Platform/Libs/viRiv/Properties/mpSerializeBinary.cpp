#include "mpSerializeBinary.h"

#include <cstring>
#include <strings.h>
#include <vector>

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpRestrictionManager.h"
#include "mpUtilsTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxString.h"

namespace
{
const char* const kInvalidTag = "Properties => Corrupted file, Invalid tag";

// Fixed-width fields through the stream's inline readers: straight from a memory
// stream's bytes when it reads directly, else Serialize as before.
bool ReadU32(oxStreamIO& stream, u32& value) { return stream.SerializeU32(value) == 1; }

void SeekTo(oxStreamIO& stream, u32 position) { stream.Seek((s32)position, oxStream::E_SEEK_BEGIN); }

// First position past the readable data (0xFFFFFFFF when the stream cannot tell).
u32 StreamLimit(oxStreamIO& stream)
{
    const u32 left = stream.GetBytesLeft();
    if (left == 0xFFFFFFFFu)
        return 0xFFFFFFFFu;
    const u64 end = (u64)stream.Tell() + left;
    return end > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)end;
}

// Checks the frame of the variable record at the current position without consuming it:
// begin marker, end position inside the record's room, end marker there. The stream is
// put back where it was.
bool CheckVariableFrame(oxStreamIO& stream, u32 limit, u32& outEnd)
{
    const u32 start = stream.Tell();
    u32 marker = 0, end = 0, type = 0;
    u8 version = 0;
    bool ok =
        ReadU32(stream, marker) && stream.SerializeU8(version) == 1 && ReadU32(stream, end) && ReadU32(stream, type);
    if (!ok || marker != mpUtilsTag::E_BEGIN_MARKER)
    {
        OX_ERROR("PROPERTIES", "%s", kInvalidTag);
        SeekTo(stream, start);
        return false;
    }
    if ((u64)end < (u64)start + 13 || (u64)end + 4 > (u64)limit)
    {
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, end position %u outside its record (%u to %u)", end,
                 start, limit);
        SeekTo(stream, start);
        return false;
    }
    SeekTo(stream, end);
    u32 endMarker = 0;
    if (stream.Tell() != end || !ReadU32(stream, endMarker) || endMarker != mpUtilsTag::E_END_MARKER)
    {
        OX_ERROR("PROPERTIES", "%s", kInvalidTag);
        SeekTo(stream, start);
        return false;
    }
    SeekTo(stream, start);
    outEnd = end;
    return true;
}

bool PeekU32(oxStreamIO& stream, u32& value) { return stream.PeekField<4>(&value) == 1; }

struct TreeReading;
bool SerializeBinaryReadNode(mpProperty& node, oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback,
                             void* instance, u32 limit, TreeReading& reading);

// A stored text read as oxString::SerializeStr reads it (count of bytes with the closing
// zero, then the bytes; the text stops at its first zero), kept on the stack when short:
// the names of a big tree would otherwise cost three heap blocks per node.
class StoredText
{
public:
    // The text must end by end, the end of the entry holding it (which lies within the bytes
    // its record may use): a text past it is refused as one past the stream's end would be.
    bool Read(oxStreamIO& stream, u32 end)
    {
        u32 n = 0;
        if (!ReadU32(stream, n))
            return false;
        const u32 here = stream.Tell();
        if (n > 0x7ffffff0u || here > end || n > end - here)
            return false;
        if (n >= sizeof(m_Inline))
        {
            // Rare long text: the string reader's own bounded growth, from the count again (the
            // four bytes just read).
            SeekTo(stream, here - 4);
            m_pText = nullptr;
            if (!m_Long.SerializeStr(stream))
                return false;
            m_pText = m_Long.c_str();
            return true;
        }
        if (n > 0 && stream.Serialize(m_Inline, 1, n) != n)
            return false;
        m_Inline[n] = 0;
        m_pText = m_Inline;
        // The text stops at its first zero, at the latest the one just put after the bytes: a
        // short scan in place of a library call.
        u32 length = 0;
        while (m_Inline[length] != 0)
            ++length;
        m_uInline = length;
        return true;
    }
    const char* c_str() const { return m_pText; }
    // Bytes before the closing zero when the text was kept on the stack (0 for a long one).
    u32 InlineLength() const { return m_pText == m_Inline ? m_uInline : 0; }

private:
    char m_Inline[200];
    u32 m_uInline = 0;
    oxString m_Long;
    const char* m_pText = "";
};

// The sons of a node that had none when its record started: each one added by that
// record, with the hash of its name, so that a son is looked for among the hashes
// instead of comparing its name with every son made before it. Stands only while the
// node's son count is the count of hashes (nothing else added or took a son).
class FreshSons
{
public:
    bool Stands(const mpProperty& node) const { return m_bOn && (size_t)node.GetChildCount() == m_vHashes.size(); }
    void Start(u32 count)
    {
        m_bOn = true;
        m_vHashes.clear();
        m_vHashes.reserve(count);
    }
    void Stop() { m_bOn = false; }
    // The first son of that name, as mpProperty::FindSon gives it.
    mpProperty* Find(const mpProperty& node, const char* name, u32 hash) const
    {
        for (size_t i = 0; i < m_vHashes.size(); ++i)
            if (m_vHashes[i] == hash)
            {
                mpProperty* son = node.GetChild((s32)i);
                if (son && strcasecmp(son->GetName().c_str(), name) == 0)
                    return son;
            }
        return nullptr;
    }
    void Added(u32 hash) { m_vHashes.push_back(hash); }

private:
    std::vector<u32> m_vHashes;
    bool m_bOn = false;
};

// What the reading of one tree keeps from son to son: the creator of the last type
// name met (the registry compares a name with its entries without regard to case,
// one after another, for every variable).
struct TreeReading
{
    mpBaseVariable* CreateVariable(mpPropertyManager& manager, const char* typeName, u32 length)
    {
        if (!m_pCreator || length == 0 || length != m_uTypeLength || memcmp(typeName, m_acType, length) != 0)
        {
            m_pCreator = manager.FindCreator(typeName);
            m_uTypeLength = length < sizeof(m_acType) ? length : 0;
            if (m_uTypeLength)
                memcpy(m_acType, typeName, length);
        }
        return m_pCreator ? m_pCreator() : nullptr;
    }

    mpPropertyManager::Creator m_pCreator = nullptr;
    char m_acType[64];
    u32 m_uTypeLength = 0;
};

// A son entry whose frame is sound: the name and description, then the son's record.
// False when the son's subtree had to be abandoned (the caller resumes at end).
bool ReadSonEntry(mpProperty& node, oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback, void* instance,
                  u32 end, bool invertSavable, s32 index, TreeReading& reading, FreshSons& fresh)
{
    StoredText name, help, typeName;
    u8 hasVariable = 0;
    u32 flags = 0;
    bool ok = name.Read(stream, end) && stream.SerializeU8(hasVariable) == 1 && help.Read(stream, end);
    if (ok && hasVariable)
        ok = typeName.Read(stream, end) && ReadU32(stream, flags);
    if (!ok || stream.Tell() > end)
    {
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, son entry cut short before %u", end);
        return false;
    }
    if (invertSavable)
        flags ^= mpEFlag_SAVABLE;

    // A record read into the tree that wrote it lists the sons in the tree's order.
    mpProperty* son = node.GetChild(index);
    const bool freshStands = fresh.Stands(node);
    const u32 hash = freshStands ? mpFoldedNameHash(name.c_str()) : 0;
    if (!son || strcasecmp(son->GetName().c_str(), name.c_str()) != 0)
        son = freshStands ? fresh.Find(node, name.c_str(), hash) : node.FindSon(name.c_str());
    if (!son)
    {
        if (mode != 1)
        {
            SeekTo(stream, end);
            return true;
        }
        son = node.AddMissingSon(name.c_str());
        if (freshStands)
        {
            if (son)
                fresh.Added(hash);
            if (!fresh.Stands(node))
                fresh.Stop();
        }
        if (!son)
        {
            SeekTo(stream, end);
            return true;
        }
        if (hasVariable)
        {
            mpBaseVariable* variable = nullptr;
            if (mpPropertyManager* manager = mpPropertyManager::s_GetInstance())
            {
                variable = typeName.InlineLength()
                               ? reading.CreateVariable(*manager, typeName.c_str(), typeName.InlineLength())
                               : manager->CreateVariable(typeName.c_str());
                if (!variable && manager->GetFallbackCreator())
                {
                    oxVString path;
                    son->GetPathComponents(path);
                    variable = manager->GetFallbackCreator()(path);
                }
            }
            if (!variable)
            {
                OX_ASSERT_TEXT(false, "CORE", "Assert", "Failed to create variable of type %s", typeName.c_str());
                SeekTo(stream, end);
                return true;
            }
            variable->SetFlags(variable->GetFlags() | (flags & 0xFFu));
            // The restriction of the son's path, found from the nodes themselves.
            son->SetVariable(variable, nullptr);
            if (const mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance())
                restrictions->ApplyRestriction(*son, variable);
        }
        // Branches keep their help too: the writer stores it for every son.
        son->SetHelp(help.c_str());
    }
    if (!SerializeBinaryReadNode(*son, stream, mode, callback, instance, end, reading))
        return false;
    if (stream.Tell() != end)
    {
        // The stored record and the tree disagree about this son's content.
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, son <%s> ends at %u instead of %u", name.c_str(),
                 stream.Tell(), end);
        SeekTo(stream, end);
        return false;
    }
    if (callback.m_pFunction)
        callback.m_pFunction(son, instance, callback.m_pUserData);
    return true;
}

// Reads one node record that must end by limit. False when the record was refused; the
// stream position is then unspecified and the caller moves on from what it knows.
bool SerializeBinaryReadNode(mpProperty& node, oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback,
                             void* instance, u32 limit, TreeReading& reading)
{
    u32 marker = 0;
    u8 version = 0;
    if (!ReadU32(stream, marker) || marker != mpUtilsTag::E_BEGIN_MARKER)
    {
        OX_ERROR("PROPERTIES", "%s", kInvalidTag);
        return false;
    }
    if (stream.SerializeU8(version) != 1)
    {
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, record cut short");
        return false;
    }
    if (version > E_MP_TREE_RECORD_VERSION)
    {
        // A newer layout cannot be read with this one.
        OX_ERROR("PROPERTIES", "Properties => Wrong file version");
        return false;
    }

    bool allOk = true;
    u32 word = 0;
    if (!PeekU32(stream, word))
    {
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, record cut short");
        return false;
    }
    const bool storedVariable = word == mpUtilsTag::E_BEGIN_MARKER;
    mpBaseVariable* variable = node.GetVariable(instance);
    if (storedVariable)
    {
        u32 end = 0;
        if (!CheckVariableFrame(stream, limit, end))
            return false;
        if (variable && !variable->Serialize(stream, false))
            allOk = false;
        // A stored value the tree has no variable for is stepped over.
        SeekTo(stream, end + 4);
    }
    else if (variable)
    {
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, no value stored for <%s>", node.GetName().c_str());
        allOk = false;
    }

    u32 count = 0;
    if (!ReadU32(stream, count))
    {
        OX_ERROR("PROPERTIES", "Properties => Corrupted file, record cut short");
        return false;
    }
    const bool invertSavable = version == 0;
    // Each son entry holds at least its end position, two text counts and a flag byte.
    // Room is made only for a count the known bytes can hold.
    const u32 here = stream.Tell();
    const u32 left = stream.GetBytesLeft();
    const bool countFits =
        left != 0xFFFFFFFFu && here <= limit && (u64)count * 13u <= left && (u64)count * 13u <= (u64)(limit - here);
    if (mode == 1 && count > 0 && countFits)
        node.ReserveSons(count);
    // A node read into from nothing (a callback may change the tree: it always searches);
    // its hashes get room ahead only for a count the bytes can hold, as the sons do.
    FreshSons fresh;
    if (mode == 1 && count > 1 && !callback.m_pFunction && node.GetChildCount() == 0)
        fresh.Start(countFits ? count : 0);
    for (u32 i = 0; i < count; ++i)
    {
        const u32 entryStart = stream.Tell();
        u32 end = 0;
        // The entry must end before the parent's end marker.
        if (!ReadU32(stream, end) || end <= entryStart || (u64)end + 4 > (u64)limit)
        {
            OX_ERROR("PROPERTIES", "Properties => Corrupted file, end position %u outside its record (%u to %u)", end,
                     entryStart, limit);
            return false;
        }
        if (!ReadSonEntry(node, stream, mode, callback, instance, end, invertSavable, (s32)i, reading, fresh))
        {
            allOk = false;
            SeekTo(stream, end);
        }
    }
    if (!ReadU32(stream, marker) || marker != mpUtilsTag::E_END_MARKER || stream.Tell() > limit)
    {
        OX_ERROR("PROPERTIES", "%s", kInvalidTag);
        return false;
    }
    return allOk;
}

bool WriteString(oxStreamIO& stream, const char* text)
{
    oxString copy(text ? text : "");
    return copy.SerializeStr(stream);
}

bool SerializeBinaryWriteNode(mpProperty& node, oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback,
                              void* instance)
{
    mpUtilsTag tag(stream, (u8)E_MP_TREE_RECORD_VERSION);
    if (mpBaseVariable* variable = node.GetVariable(instance))
        variable->Serialize(stream, false);

    const u32 countPosition = stream.Tell();
    u32 count = (u32)node.GetChildCount();
    stream.Serialize(&count, 4, 1);

    mpFlagNotSetPredicate notInherited(mpEFlag_INHERITED);
    mpPredicateList predicates;
    predicates.Add(&notInherited);
    u32 written = 0;
    for (s32 i = 0; i < node.GetChildCount(); ++i)
    {
        mpProperty* son = node.GetChild(i);
        if (!son)
            continue;
        mpBaseVariable* sonVariable = son->GetVariable(instance);
        const bool ownValue = sonVariable && !sonVariable->HasFlag(mpEFlag_INHERITED);
        if (!ownValue && !son->HasDescendantVariable(instance, &predicates, nullptr))
            continue;
        ++written;
        const u32 start = stream.Tell();
        u32 placeholder = start;
        stream.Serialize(&placeholder, 4, 1);
        WriteString(stream, son->GetName().c_str());
        u8 hasVariable = sonVariable ? 1 : 0;
        stream.Serialize(&hasVariable, 1, 1);
        WriteString(stream, son->GetHelp().c_str());
        if (sonVariable)
        {
            WriteString(stream, sonVariable->GetTypeName());
            u32 flags = sonVariable->GetFlags();
            stream.Serialize(&flags, 4, 1);
        }
        SerializeBinaryWriteNode(*son, stream, mode, callback, instance);
        u32 end = stream.Tell();
        SeekTo(stream, start);
        stream.Serialize(&end, 4, 1);
        SeekTo(stream, end);
    }
    if (written < count)
    {
        const u32 here = stream.Tell();
        SeekTo(stream, countPosition);
        stream.Serialize(&written, 4, 1);
        SeekTo(stream, here);
    }
    return tag.Close();
}
} // namespace

bool mpSerializeVariableChecked(mpBaseVariable& variable, oxStreamIO& stream, bool skip, u32 limit)
{
    if (!stream.IsLoading())
        return variable.Serialize(stream, skip);
    const u32 streamLimit = StreamLimit(stream);
    if (streamLimit < limit)
        limit = streamLimit;
    u32 end = 0;
    if (!CheckVariableFrame(stream, limit, end))
        return false;
    const bool result = variable.Serialize(stream, skip);
    if (stream.Tell() != end + 4)
        SeekTo(stream, end + 4);
    return result;
}

bool mpSerializeBinary(mpProperty& node, oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback,
                       void* instance)
{
    if (mode == 2 || mode == 3)
        return SerializeBinaryWriteNode(node, stream, mode, callback, instance);
    TreeReading reading;
    return SerializeBinaryReadNode(node, stream, mode, callback, instance, StreamLimit(stream), reading);
}

bool mpSerializeAll(mpIterator& iterator, oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback)
{
    if (!iterator.IsValid())
        return false;
    mpProperty* root = iterator.GetCurrentNode();
    if (!root)
        return false;
    while (root->GetParent())
        root = root->GetParent();
    return mpSerializeBinary(*root, stream, mode, callback, iterator.GetInstance());
}

bool mpSerializePropertySet(mpRootedPropertySet& set, oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback)
{
    mpProperty* root = set.GetRoot();
    if (!root)
        return false;
    const bool result = mpSerializeBinary(*root, stream, mode, callback, nullptr);
    if (set.HasFindMap())
        set.RebuildFindMap();
    return result;
}
