#pragma once
// Property XML files of the game's graphics (render settings, atlases): the file's root
// element holds the property paths of a tree ("Config/GraphicLevel" is
// <Root><Config><GraphicLevel>). Reading fills only the keys the tree already has.
#include <functional>

class mpPropertyTree;
class oxXMLElement;

// False (with an Error on "GAMEGRAPHICS" naming who) when the file does not read as XML or has
// no root element; the tree is then unchanged. vet, when given, sees the file's root element
// before any value reaches the tree and may remove the elements it refuses.
bool ggReadPropertyFile(mpPropertyTree& tree, const char* path, const char* who,
                        const std::function<void(oxXMLElement& root)>& vet = nullptr);
// The same read with nothing reported.
bool ggReadPropertyFileQuietly(mpPropertyTree& tree, const char* path,
                               const std::function<void(oxXMLElement& root)>& vet = nullptr);
// The tree under a root element of that name; false when the file cannot be written.
bool ggWritePropertyFile(mpPropertyTree& tree, const char* path, const char* rootElement);
