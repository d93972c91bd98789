#pragma once
// Binary form of property trees on the core's versioned streams.
//
// Node record:  u32 0xBEBEBEBE, u8 version 1, [variable record], u32 son count,
//               son entries, u32 0xEDEDEDED
// Son entry:    u32 end position, name, u8 has variable, help,
//               [type name, u32 flags], the son's node record
// Modes: 0 reads existing nodes, 1 reads and creates, 2 and 3 write.
//
// Reading never trusts a stored position: every end position must lie inside the
// record that encloses it, and a subtree whose markers are wrong is abandoned (the
// reader resumes after it when the enclosing entry tells where that is).
#include "oxTypes.h"

class mpBaseVariable;
class mpIterator;
class mpProperty;
class mpRootedPropertySet;
class oxStreamIO;

// Called in the reading modes after each son entry was read: (son, instance, user data).
typedef void (*mpSerializeReadCallback)(mpProperty* son, void* instance, void* userData);

struct mpSerializeCallback
{
    mpSerializeReadCallback m_pFunction = nullptr;
    void* m_pUserData = nullptr;
};

enum : u32
{
    E_MP_TREE_RECORD_VERSION = 1,
    E_MP_VARIABLE_RECORD_VERSION = 0,
};

// The node's record and its sons'. True when everything passed; false when some part of
// the stream was refused as corrupted (what could be read is read).
bool mpSerializeBinary(mpProperty& node, oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback,
                       void* instance);

// One variable record, read only after its frame proved sound: the begin marker, an end
// position inside [record start + 13, limit - 4] and the end marker there. limit is the
// first position the record may not reach (0xFFFFFFFF: the stream's end). Writing forwards
// to the variable's own Serialize.
bool mpSerializeVariableChecked(mpBaseVariable& variable, oxStreamIO& stream, bool skip, u32 limit = 0xFFFFFFFFu);

// The whole tree of the iterator (from its root, with its instance); false for an
// invalid iterator.
bool mpSerializeAll(mpIterator& iterator, oxStreamIO& stream, s32 mode,
                    const mpSerializeCallback& callback = mpSerializeCallback());

// A set's tree without instance; the find map is rebuilt afterwards.
bool mpSerializePropertySet(mpRootedPropertySet& set, oxStreamIO& stream, s32 mode,
                            const mpSerializeCallback& callback = mpSerializeCallback());
