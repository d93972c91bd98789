#pragma once
// The city of the save harness: a world and a live part whose save data are word
// lists, one chunk each, bound to what the file can hold.
#include <vector>

#include "amaSceneFile.h"
#include "cbSave.h"
#include "cmBaseManager.h"
#include "oxStreamIO.h"

class tfFuzzCityPart : public cmBaseManager
{
public:
    bool Serialize(oxStreamIO& stream, cbSave&) override { return Words(stream, m_vData); }
    bool SceneSerialize(oxStreamIO& stream, cbSave&) override { return Words(stream, m_vScene); }

    std::vector<u32> m_vData;
    std::vector<u32> m_vScene;

private:
    static bool Words(oxStreamIO& stream, std::vector<u32>& words)
    {
        cbSerializeTag tag(stream, 1);
        if (!tag.IsValid())
            return false;
        u32 count = (u32)words.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        if (stream.IsLoading())
        {
            const u32 left = stream.GetBytesLeft();
            if (count > 4096 || (left != 0xFFFFFFFFu && (u64)count * 4 > left))
                return false;
            words.assign(count, 0);
        }
        for (u32& word : words)
            if (stream.SerializeU32(word) != 1)
                return false;
        return true;
    }
};

// A scene file pointed at the two parts.
inline void tfFuzzBindCity(amaSceneFile& file, tfFuzzCityPart& world, tfFuzzCityPart& live)
{
    amaSceneFileHooks& hooks = file.GetHooks();
    hooks.m_pWorld = &world;
    hooks.m_pLive = &live;
    hooks.m_fnGetWorkshopItems = [](std::vector<u64>& out) { out = {7, 1ull << 33}; };
    hooks.m_fnCheckWorkshopItems = [](std::vector<u64>&) { return true; };
}
