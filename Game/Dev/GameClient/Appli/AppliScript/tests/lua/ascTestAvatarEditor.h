#pragma once
// The Test table's avatar editor probes (ascTestAvatarEditor.cpp).

// Registers Test:AvatarEditorStart(), Test:AvatarEditorStop(), Test:AvatarBone(name, index,
// right) and Test:AvatarFileGolden(path, type, name) on the Test table.
void ascRegisterAvatarEditorProbes();
