#pragma once
// The commercial billboard manager: a game manager the game manager creates, drives and
// deletes. It reads the weighted advertisement list once, at construction, into lists by
// format (ordered by the format's bytes, file order within a format). Advertising furniture
// (a resource file name holding "f_mkt_pub", whatever its case) has one mesh; dressing it
// writes the drawn picture's file name, "~$~" and the mesh node's previous name into the mesh
// node's name, from which the furniture renderer takes the picture.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxRandom.h"

class mktCommercial;
class oxXML;
namespace ShaderDx11
{
class ParamFactory;
}
class sgNode;

class mktCommercialManager : public cmBaseManager, public cmManagerInstance<mktCommercialManager>
{
public:
    static constexpr const char* s_szInstanceName = "mktCommercialManager";
    static constexpr const char* s_szInstanceModule = "LIVE";
    // The list read at construction and the picture of a material without a choice.
    static constexpr const char* s_szListFile = "Data/Commercials/pdm.xml";
    static constexpr const char* s_szDefaultPicture = "Data/Commercials/Default/Default.jpg";
    // Commercial elements taken from one list; later ones are an Error and left out.
    static constexpr u32 s_uMaxCommercials = 4096;

    typedef std::vector<std::unique_ptr<mktCommercial>> Commercials;
    typedef std::map<std::string, Commercials> Formats;

    // Self-seeded generator, the list read from s_szListFile.
    mktCommercialManager();
    // A seeded generator and the list read from listFile (none read when null).
    mktCommercialManager(u32 seed, const char* listFile);
    ~mktCommercialManager() override;

    // Replaces the lists by those of the document text. Broken XML is the Error "Could not
    // load '%s'" (source named) and no commercial; a commercial whose name is missing, leaves
    // "Data/Commercials/" or holds no "_", or whose "Part" is not a positive number, is an
    // Error and left out. Returns the number of commercials kept.
    u32 LoadCommercials(const char* text, u32 length, const char* source);

    // Dresses the loaded furniture graph under node: nothing unless the name holds "f_mkt_pub";
    // a graph without exactly one mesh node is the assertion "Bad furniture : '%s' should have
    // one and only one mesh!" (channel "COMMERCIAL"), nothing more without one, the first one
    // taken with several.
    void ApplyCommercial(sgNode* node, const char* furnitureName);
    // The weighted draw among the commercials of the first format (in byte order) whose text
    // occurs in the furniture name and yields a choice; without one the Error "Unable to choose
    // a Commercial texture" on "Marketing" and the furniture name itself.
    std::string ChooseCommercial(const char* furnitureName);

    // Registers the "ComDiffTex" creator with the factory: the picture parameter, on
    // s_szDefaultPicture (loaded with the description's "Format") unless the drawn object
    // carries a picture of its own. False when the name is taken.
    static bool s_RegisterDefaultPicture(ShaderDx11::ParamFactory& factory);

    // The index of the first commercial whose running weight sum is strictly above draw, or
    // -1 with sum holding the total when none is.
    static s32 s_Pick(const Commercials& commercials, f32 draw, f32& sum);

    const Formats& GetFormats() const { return m_Formats; }

private:
    void LoadListFile(const char* listFile);
    u32 ReadCommercials(const oxXML& xml, const char* source);

    oxRandom m_Random;
    Formats m_Formats;
};
