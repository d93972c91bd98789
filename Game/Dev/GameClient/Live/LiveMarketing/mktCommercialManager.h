#pragma once
// The commercial billboard manager: a game manager the game manager creates, drives and
// deletes. Advertising furniture (a resource file name holding "f_mkt_pub", whatever its case)
// has one mesh; dressing it writes the chosen picture's file name, "~$~" and the mesh node's
// previous name into the mesh node's name, from which the furniture renderer takes the picture.
// It holds no advertisement list: every choice ends in the furniture's own name.
#include <string>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class sgNode;

class mktCommercialManager : public cmBaseManager, public cmManagerInstance<mktCommercialManager>
{
public:
    static constexpr const char* s_szInstanceName = "mktCommercialManager";
    static constexpr const char* s_szInstanceModule = "LIVE";

    mktCommercialManager();
    ~mktCommercialManager() override;

    // Dresses the loaded furniture graph under node: nothing unless the name holds "f_mkt_pub";
    // a graph without exactly one mesh node is the assertion "Bad furniture : '%s' should have
    // one and only one mesh!" (channel "COMMERCIAL"), nothing more without one, the first one
    // taken with several.
    void ApplyCommercial(sgNode* node, const char* furnitureName);
    // The picture for the furniture; without a commercial of a matching format the Error "Unable
    // to choose a Commercial texture" on "Marketing" and the furniture name itself.
    std::string ChooseCommercial(const char* furnitureName);
};
