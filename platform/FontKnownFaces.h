#pragma once
// The Japanese faces that the mapped face names stand for, found where the system's font
// packages install them, without asking fontconfig. Internal to the platform layer.
//
// Starting fontconfig reads and parses its whole configuration, which is most of the first
// layout of a process; a message in the default face needs none of it as long as that face has
// every character. A family is known here only when its file is where the package puts it, is
// the family's only face of that name, and nothing can have changed how fontconfig draws it: no
// configuration given by the environment or the user, no system rule on autohinting or
// antialiasing but those known to concern other faces, and no font file added by the program.
// fontconfig is started as before for anything else, and for the fallbacks of a known family.
#include "FontCatalog.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

// The family installed as family (as FontRequest names it) with its one face, drawn with
// fontconfig's defaults (FaceSettings{}); null when it is not known here.
std::shared_ptr<const CatalogFamily> KnownFamily(std::string_view family);

// The known families' files, for the test that holds them to what fontconfig finds: the family
// name and the path, in the order of FaceSubstitutions().
struct KnownFaceFile {
    const char* family;
    const char* file;
};
std::span<const KnownFaceFile> KnownFaceFiles();

// Whether the families above are known without fontconfig in this process: false once a font
// file was added or when the environment or the user configures fontconfig.
bool KnownFacesUsable();

// Whether the rule files in rulesDirectory (the system's conf.d) leave the known faces drawn
// with fontconfig's defaults: none of them speaks of autohinting or antialiasing, includes
// another file or adds a folder of fonts, but for the few known to concern other faces or to
// include the configuration looked at apart.
bool SystemRulesLeaveKnownFaces(const std::string& rulesDirectory);

// Stops every family from being known here for the rest of the process: fonts added to the
// catalog may now take the families' names.
void ForgetKnownFaces();
