#pragma once
// Property files of game-graphics objects: the object registers its properties into a
// temporary set (its RegisterProperties (set, root path), given the empty root), and the file's
// values are read into them (the file's root element holds the property paths, as
// ggReadPropertyFile reads them). Keys the file lacks keep the object's values.
#include <functional>

class mpPropertyTree;

class ggXMLSerializer
{
public:
    // False, with nothing reported, when the file is missing or does not read.
    template <class TObject>
    static bool Load(TObject& object, const char* path)
    {
        return LoadInto([&object](mpPropertyTree& set) { object.RegisterProperties(set, ""); }, path);
    }
    // Load; when it fails, "failed to access file <%s>" with the path is an Error on "GG".
    template <class TObject>
    static bool LoadFile(TObject& object, const char* path)
    {
        const bool loaded = Load(object, path);
        if (!loaded)
            ReportUnreadable(path);
        return loaded;
    }

private:
    static bool LoadInto(const std::function<void(mpPropertyTree&)>& registration, const char* path);
    static void ReportUnreadable(const char* path);
};
