#pragma once
// The shell's per-user registry calls, served by a key tree of files under the
// user's configuration folder ($XDG_CONFIG_HOME or ~/.config, then
// "Kestrel Softworks/Townforge/registry/"). A key is a folder; its values live in
// one file replaced atomically on each write. Key and value names compare without
// regard to ASCII case; subkeys enumerate sorted that way. Only the current user's
// store exists: reads find no machine-wide fallback.
#include <string>

#include "oxTypes.h"

struct tfUSKey; // an open key
typedef tfUSKey* tfHUSKEY;

// Results (0 is success).
enum
{
    tfRegResult_SUCCESS = 0,
    tfRegResult_NOT_FOUND = 2,
    tfRegResult_INVALID_PARAMETER = 87,
    tfRegResult_MORE_DATA = 234,
    tfRegResult_NO_MORE_ITEMS = 259,
    tfRegResult_WRITE_FAULT = 29,
};

// Value types, access, flags.
enum
{
    tfReg_NONE = 0,
    tfReg_SZ = 1,
    tfReg_BINARY = 3,
};
const u32 tfRegAccess_ALL = 0xF003F;
const u32 tfRegSet_FORCE_HKCU = 2;
const s32 tfRegEnum_DEFAULT = 0;

// subKey: names separated by '\\', relative to parent (null: the store's root); empty or
// null opens parent again. Create makes missing keys on the way.
s32 SHRegCreateUSKeyA(const char* subKey, u32 access, tfHUSKEY parent, tfHUSKEY* outKey, u32 flags);
s32 SHRegOpenUSKeyA(const char* subKey, u32 access, tfHUSKEY parent, tfHUSKEY* outKey, bool ignoreCurrentUser);
// Name of the index-th subkey; *nameSize is the buffer size in, the name length out.
// tfRegResult_NO_MORE_ITEMS past the end, tfRegResult_MORE_DATA when the buffer is short.
s32 SHRegEnumUSKeyA(tfHUSKEY key, u32 index, char* name, u32* nameSize, s32 enumFlags);
// valueName null or "" is the default value. A missing value yields defaultData (when
// given) as REG_SZ. data null asks for the size only; a short buffer gives
// tfRegResult_MORE_DATA with the needed size in *dataSize.
s32 SHRegQueryUSValueA(tfHUSKEY key, const char* valueName, u32* type, void* data, u32* dataSize,
                       bool ignoreCurrentUser, const void* defaultData, u32 defaultSize);
s32 SHRegWriteUSValueA(tfHUSKEY key, const char* valueName, u32 type, const void* data, u32 size, u32 flags);
s32 SHRegCloseUSKey(tfHUSKEY key);

// Folder of the store's root for the current environment.
std::string tfRegistryRootFolder();
