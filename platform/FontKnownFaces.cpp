#include "FontKnownFaces.h"

#include "FreeTypeFace.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Where Debian's fonts-ipafont-gothic and fonts-ipafont-mincho put the faces the mapped names
// stand for.
constexpr KnownFaceFile files[] = {
    {"IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"},
    {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
    {"IPAPMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf"},
    {"IPAMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"},
};

// Closed on every way out, a name that runs out of memory on the way included.
struct DirectoryCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using OpenDirectory = std::unique_ptr<DIR, DirectoryCloser>;
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A directory with something in it; false for one that is empty or missing.
bool hasEntries(const char* path) {
    const OpenDirectory dir(::opendir(path));
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            found = true;
            break;
        }
    }
    return found;
}

// The system's rule files that speak of how faces are drawn (fontconfig's autohint and antialias
// settings, the only ones the renderer takes) without touching the known faces: the default
// antialiasing, and rules of other packages for faces of their own. A rule file of any other name
// that speaks of them, such as the autohinter or no antialiasing chosen when the system's font
// configuration is set up, may change the known faces, so fontconfig then decides.
constexpr std::string_view rulesThatLeaveKnownFaces[] = {
    "10-yes-antialias.conf",
    "65-fonts-persian.conf",
    "90-fonts-nanum.conf",
    // They include the user's and the local configuration, whose files are looked at apart.
    "50-user.conf",
    "51-local.conf",
};

// Whether a file's includes and font folders count against the known faces: they do in a rule
// file; the main configuration's are the system's own (the rule folder, the font folders).
enum class Reach { Counts, Ignored };

bool readsLikeDrawingRule(const std::string& path, Reach reach = Reach::Counts) {
    std::string text;
    {
        const OpenFile file(std::fopen(path.c_str(), "rb"));
        if (!file)
            return true; // unreadable to us, yet fontconfig may read it
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
            text.append(buffer, n);
    }
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.find("autohint") != std::string::npos || text.find("antialias") != std::string::npos)
        return true;
    // A file it includes or a folder of fonts it adds can bring any rule or face.
    return reach == Reach::Counts &&
           (text.find("<include") != std::string::npos || text.find("<dir") != std::string::npos);
}

} // namespace

bool SystemRulesLeaveKnownFaces(const std::string& rulesDirectory) {
    const OpenDirectory dir(::opendir(rulesDirectory.c_str()));
    if (!dir)
        return true; // fontconfig has none to read either
    bool leaves = true;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." ||
            std::find(std::begin(rulesThatLeaveKnownFaces), std::end(rulesThatLeaveKnownFaces),
                      name) != std::end(rulesThatLeaveKnownFaces))
            continue;
        if (readsLikeDrawingRule(rulesDirectory + "/" + std::string(name))) {
            leaves = false;
            break;
        }
    }
    return leaves;
}

namespace {

std::string fromEnvironment(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Whether fontconfig runs on the distribution's own configuration and fonts alone: nothing in
// the environment points it elsewhere, no user or local configuration can add rules, and no
// fonts are installed outside the system's packages (where a face could take a known name).
bool onlySystemConfiguration() {
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        if (const char* value = std::getenv(variable); value && *value)
            return false;
    const char* homeValue = std::getenv("HOME");
    const std::string home = homeValue ? homeValue : "";
    if (home.empty())
        return false; // fontconfig would read "~" as something we cannot see
    const std::string config = fromEnvironment("XDG_CONFIG_HOME", home + "/.config");
    const std::string data = fromEnvironment("XDG_DATA_HOME", home + "/.local/share");
    for (const std::string& path :
         {config + "/fontconfig", home + "/.fonts.conf", home + "/.fonts.conf.d",
          std::string("/etc/fonts/local.conf"), data + "/fonts", home + "/.fonts"})
        if (exists(path))
            return false;
    return !hasEntries("/usr/local/share/fonts") &&
           !readsLikeDrawingRule("/etc/fonts/fonts.conf", Reach::Ignored) &&
           SystemRulesLeaveKnownFaces("/etc/fonts/conf.d");
}

struct Known {
    std::mutex lock;
    bool checked = false;
    bool usable = false;
    std::atomic<bool> forgotten{false};
    std::shared_ptr<const CatalogFamily> families[std::size(files)];
    bool looked[std::size(files)] = {};
};

Known& known() {
    static Known k;
    return k;
}

// The family of the file, or null when FreeType's view of it is not what the package installs:
// one scalable upright regular face of that family.
std::shared_ptr<const CatalogFamily> familyOf(const KnownFaceFile& known) {
    struct stat st {};
    if (::stat(known.file, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    const std::shared_ptr<FontFile> file = FontFile::open(known.file, 0);
    if (!file)
        return nullptr;
    auto family = std::make_shared<CatalogFamily>();
    {
        const std::lock_guard<std::mutex> guard(file->lock());
        const FT_Face face = file->face();
        if (face->num_faces != 1 || !FT_IS_SCALABLE(face) || !face->family_name ||
            std::string(face->family_name) != known.family || !face->style_name ||
            std::string(face->style_name) != "Regular" ||
            (face->style_flags & (FT_STYLE_FLAG_ITALIC | FT_STYLE_FLAG_BOLD)) != 0)
            return nullptr;
        CatalogFace f;
        f.file = known.file;
        f.styleName = face->style_name;
        family->faces.push_back(std::move(f));
    }
    family->name = known.family;
    family->settingsByDefault = true;
    return family;
}

} // namespace

std::span<const KnownFaceFile> KnownFaceFiles() {
    return files;
}

bool KnownFacesUsable() {
    Known& k = known();
    if (k.forgotten.load(std::memory_order_acquire))
        return false;
    const std::lock_guard<std::mutex> guard(k.lock);
    if (!k.checked) {
        k.usable = onlySystemConfiguration();
        k.checked = true;
    }
    return k.usable;
}

std::shared_ptr<const CatalogFamily> KnownFamily(std::string_view family) {
    std::size_t i = 0;
    while (i < std::size(files) && family != files[i].family)
        ++i;
    if (i == std::size(files) || !KnownFacesUsable())
        return nullptr;
    Known& k = known();
    const std::lock_guard<std::mutex> guard(k.lock);
    if (!k.looked[i]) {
        k.families[i] = familyOf(files[i]);
        k.looked[i] = true;
    }
    return k.families[i];
}

void ForgetKnownFaces() {
    known().forgotten.store(true, std::memory_order_release);
}
