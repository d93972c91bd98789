/*
 * Splits line texts into words and carries out one action on one transport line, found through its
 * gem route manager and its line number.
 */
#include "vcmTransportLineAction.h"

#include <string>

#include "mmText.h"
#include "oxFixedString.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"

std::vector<oxString> vcmLineWords(const oxString* text)
{
    std::vector<oxString> words;
    if (!text)
        return words;
    const std::string all = text->c_str();
    const char* blanks = " \t\r\n";
    // Runs of blanks make no empty words. With " 4  7" the first word spans positions 1 to 2, the
    // search resumes at 2 and finds "7" at 4, which has no blank after it and so ends the loop.
    for (size_t at = all.find_first_not_of(blanks); at != std::string::npos; at = all.find_first_not_of(blanks, at))
    {
        const size_t end = all.find_first_of(blanks, at);
        words.emplace_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at).c_str());
        at = end;
        if (at == std::string::npos)
            break;
    }
    return words;
}

void vcmRunLineAction(const char* gemManager, s32 action, const oxString& lineName, const oxString& lineType)
{
    if (action != vcmELineAction_DESTROY && action != vcmELineAction_CHANGETYPE)
        return;
    stTransportRouteManager* routes = stTransportRouteManager::s_GetInstance();
    stGemRouteManager* gem = routes ? routes->FindGemRouteManager(oxFixedString(gemManager)) : nullptr;
    if (!gem)
        return;
    // The line name came from a script or a command file: a text that reads as
    // no number is line 0, and only positive numbers name a line.
    s32 lineId = 0;
    u32 pos = 0;
    if (!mpParseNextS32(lineId, lineName, pos) || lineId <= 0)
        return;
    // The index is not checked here: DestroyRoute receives it as it is, while the type change
    // relies on GetRoute giving null for a line that is not there.
    const s32 index = gem->FindRouteIndexByLineId((u32)lineId);
    if (action == vcmELineAction_DESTROY)
    {
        gem->DestroyRoute(index);
        return;
    }
    if (stCoTransportRoute* route = gem->GetRoute(index, false))
        route->SetLineType(oxFixedString(lineType.c_str()));
}
