#pragma once
// The installed faces as fontconfig knows them, and the lists it sorts them into. Internal to
// the platform layer; the resolver (FontMatch.h) decides with these which file draws what.
//
// Families are known by every name a font file gives them (its own and translated names),
// compared without regard to ASCII case. Faces added with AddCatalogFile join the families at
// once. Every function is safe to call from any thread; lists are computed once and kept until
// a file is added.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Upright, italic or oblique, as fonts declare their slant.
enum class FaceSlant : unsigned char { Upright, Italic, Oblique };

struct CatalogFace {
    std::string file;
    int index = 0;
    int weight = 400;  // 1 (thin) to 1000, 400 regular, 700 bold
    int stretch = 100; // percent of the normal width
    FaceSlant slant = FaceSlant::Upright;
    std::string styleName;
    std::string foundry;
};

struct CatalogFamily {
    std::string name;
    std::vector<std::string> otherNames;
    bool fixedPitch = false; // its fonts declare every glyph equally wide
    // Found without fontconfig (FontKnownFaces.h): drawn with its default settings, not with
    // what SettingsFor asks fontconfig's rules.
    bool settingsByDefault = false;
    // In the order fontconfig lists them; of faces with the same style the last one counts.
    std::vector<CatalogFace> faces;
};

// The family named name, or null when no installed or added font has that name.
std::shared_ptr<const CatalogFamily> FindFamily(std::string_view name);

// The families fontconfig would put in place of family, best first, for text of language lang
// (an RFC 3066 tag such as "ja"; empty for none) in the given slant: the order it sorts every
// font into, one entry per family, without family itself, and only families FindFamily knows.
std::vector<std::string> SortedFamilies(std::string_view family, FaceSlant slant,
                                        std::string_view lang, bool monospace = false);

// Whether the face fontconfig picks for family by name alone has a glyph for c, as its
// character set says. False for an unknown family.
bool FamilyMayHave(std::string_view family, char32_t c);

// The language fontconfig assumes for text whose language nobody gave: from the locale, "en"
// when it names none.
std::string DefaultLanguage();

// What fontconfig's rules say about drawing the face in file at pixel size pixels.
struct FaceSettings {
    bool autohint = false; // use FreeType's auto-hinter rather than the font's own
    bool antialias = true; // smooth edges when smooth text is asked for
};
FaceSettings SettingsFor(const std::string& family, const CatalogFace& face, int pixels);

// Adds every face in the font file at path, returns their family names in file order (empty
// when the file holds no face fontconfig can read). The file must be a readable regular file.
std::vector<std::string> AddCatalogFile(const std::string& path);
