#include "FontCatalog.h"

#include <fontconfig/fontconfig.h>

// After fontconfig.h, which it needs.
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace {

// fontconfig's objects, destroyed on every way out, a string that runs out of memory on the way
// included.
struct PatternDestroyer {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using OwnedPattern = std::unique_ptr<FcPattern, PatternDestroyer>;
struct FontSetDestroyer {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using OwnedFontSet = std::unique_ptr<FcFontSet, FontSetDestroyer>;
struct CharSetDestroyer {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using OwnedCharSet = std::unique_ptr<FcCharSet, CharSetDestroyer>;

std::string folded(std::string_view s) {
    std::string f(s);
    for (char& c : f)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return f;
}

// Font weights as fontconfig gives them, spread piecewise over 1..1000 so that its named
// weights land on the usual hundreds.
int weightFromFontconfig(int w) {
    struct Step {
        int fc, css;
    };
    static constexpr Step steps[] = {{FC_WEIGHT_THIN, 100},   {FC_WEIGHT_ULTRALIGHT, 200},
                                     {FC_WEIGHT_LIGHT, 300},  {FC_WEIGHT_NORMAL, 400},
                                     {FC_WEIGHT_MEDIUM, 500}, {FC_WEIGHT_DEMIBOLD, 600},
                                     {FC_WEIGHT_BOLD, 700},   {FC_WEIGHT_ULTRABOLD, 800},
                                     {FC_WEIGHT_BLACK, 900},  {FC_WEIGHT_ULTRABLACK, 1000}};
    if (w <= steps[0].fc)
        return steps[0].css;
    for (std::size_t i = 1; i < std::size(steps); ++i)
        if (w <= steps[i].fc)
            return steps[i - 1].css + ((w - steps[i - 1].fc) * (steps[i].css - steps[i - 1].css)) /
                                          (steps[i].fc - steps[i - 1].fc);
    return 1000;
}

std::string stringAt(FcPattern* p, const char* object, int n) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s)
        return {};
    return reinterpret_cast<const char*>(s);
}

int integerOr(FcPattern* p, const char* object, int fallback) {
    int v = fallback;
    if (FcPatternGetInteger(p, object, 0, &v) != FcResultMatch)
        return fallback;
    return v;
}

struct FamilyIndex {
    std::vector<std::shared_ptr<CatalogFamily>> families;
    std::unordered_map<std::string, std::size_t> byName;  // own names, folded
    std::unordered_map<std::string, std::size_t> byOther; // translated names, folded
};

// Everything the catalog computes, dropped whole when a font file is added.
struct State {
    std::mutex mutex;
    bool initialized = false;
    std::unique_ptr<FamilyIndex> index;
    std::map<std::tuple<std::string, FaceSlant, std::string, bool>, std::vector<std::string>>
        sorted;
    std::unordered_map<std::string, FcCharSet*> charsets;
    std::map<std::tuple<std::string, std::string, int, int>, FaceSettings> settings;
    std::string defaultLanguage;
    // The configuration's own pattern of each font file, by path, with how many patterns name
    // the file; built for the sets' sizes it was built from.
    std::unordered_map<std::string, std::pair<FcPattern*, int>> byFile;
    int byFileSystem = -1, byFileApplication = -1;

    void forget() {
        index.reset();
        byFile.clear();
        byFileSystem = byFileApplication = -1;
        sorted.clear();
        for (auto& [name, set] : charsets)
            if (set)
                FcCharSetDestroy(set);
        charsets.clear();
        settings.clear();
    }
};

State& state() {
    static State s;
    return s;
}

void ensureInitialized(State& s) {
    if (s.initialized)
        return;
    FcInit();
    s.initialized = true;
}

void addFace(FamilyIndex& index, const std::string& familyName, CatalogFace face, bool fixed) {
    const std::string key = folded(familyName);
    auto it = index.byName.find(key);
    if (it == index.byName.end()) {
        auto family = std::make_shared<CatalogFamily>();
        family->name = familyName;
        index.families.push_back(family);
        it = index.byName.emplace(key, index.families.size() - 1).first;
    }
    CatalogFamily& family = *index.families[it->second];
    // The face listed last decides, as with the files of one style.
    family.fixedPitch = fixed;
    for (CatalogFace& known : family.faces) {
        // A style is known by its name where both have one, else by its weight, slant and
        // width; foundries are compared without regard to case.
        if (folded(known.foundry) != folded(face.foundry))
            continue;
        const bool named = !face.styleName.empty() && !known.styleName.empty();
        if (named ? known.styleName == face.styleName
                  : known.slant == face.slant && known.weight == face.weight &&
                        known.stretch == face.stretch) {
            // The same style seen again: the later file draws it, in the earlier one's place.
            known.file = face.file;
            known.index = face.index;
            return;
        }
    }
    family.faces.push_back(std::move(face));
}

void addPattern(FamilyIndex& index, FcPattern* p) {
    const std::string family = stringAt(p, FC_FAMILY, 0);
    if (family.empty())
        return;
    const std::string familyLang = stringAt(p, FC_FAMILYLANG, 0);
    CatalogFace face;
    face.file = stringAt(p, FC_FILE, 0);
    face.index = integerOr(p, FC_INDEX, 0);
    face.weight = weightFromFontconfig(integerOr(p, FC_WEIGHT, FC_WEIGHT_REGULAR));
    face.stretch = std::clamp(integerOr(p, FC_WIDTH, FC_WIDTH_NORMAL), 1, 4000);
    const int slant = integerOr(p, FC_SLANT, FC_SLANT_ROMAN);
    face.slant = slant == FC_SLANT_ITALIC    ? FaceSlant::Italic
                 : slant == FC_SLANT_OBLIQUE ? FaceSlant::Oblique
                                             : FaceSlant::Upright;
    face.styleName = stringAt(p, FC_STYLE, 0);
    face.foundry = stringAt(p, FC_FOUNDRY, 0);
    const bool fixed = integerOr(p, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
    addFace(index, family, face, fixed);

    // Further names are either translations of the family's name or the names of a subfamily
    // (a style linked under a family name of its own), which is a family in its own right.
    for (int k = 1;; ++k) {
        const std::string other = stringAt(p, FC_FAMILY, k);
        if (other.empty())
            break;
        std::string otherStyle = stringAt(p, FC_STYLE, k);
        if (otherStyle.empty())
            otherStyle = face.styleName;
        std::string otherLang = stringAt(p, FC_FAMILYLANG, k);
        if (otherLang.empty())
            otherLang = familyLang;
        if (otherLang == familyLang && otherStyle != face.styleName) {
            CatalogFace sub = face;
            sub.styleName = otherStyle;
            addFace(index, other, std::move(sub), fixed);
        } else {
            const std::size_t at = index.byName.at(folded(family));
            auto& names = index.families[at]->otherNames;
            if (std::find(names.begin(), names.end(), other) == names.end())
                names.push_back(other);
            index.byOther.emplace(folded(other), at);
        }
    }
}

FamilyIndex& familyIndex(State& s) {
    ensureInitialized(s);
    if (s.index)
        return *s.index;
    // Kept only once whole: an index that ran out of memory part way would lack families for
    // good.
    auto index = std::make_unique<FamilyIndex>();
    FcPattern* all = FcPatternCreate();
    // fontconfig lists fonts in an order that depends on the properties asked for; these are
    // the ones whose order decides which of several files with the same style is used.
    FcObjectSet* os =
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_FILE, FC_INDEX,
                         FC_LANG, FC_CHARSET, FC_FOUNDRY, FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH,
                         FC_FAMILYLANG, FC_CAPABILITY, nullptr);
    const OwnedFontSet fonts(FcFontList(nullptr, all, os));
    FcObjectSetDestroy(os);
    FcPatternDestroy(all);
    if (fonts)
        for (int i = 0; i < fonts->nfont; ++i)
            addPattern(*index, fonts->fonts[i]);
    s.index = std::move(index);
    return *s.index;
}

std::shared_ptr<const CatalogFamily> findLocked(State& s, std::string_view name) {
    FamilyIndex& index = familyIndex(s);
    const std::string key = folded(name);
    if (const auto it = index.byName.find(key); it != index.byName.end())
        return index.families[it->second];
    if (const auto it = index.byOther.find(key); it != index.byOther.end())
        return index.families[it->second];
    return nullptr;
}

std::string defaultLanguageLocked(State& s) {
    ensureInitialized(s);
    if (s.defaultLanguage.empty()) {
        const OwnedPattern dummy(FcPatternCreate());
        FcDefaultSubstitute(dummy.get());
        s.defaultLanguage = stringAt(dummy.get(), FC_LANG, 0);
        if (s.defaultLanguage.empty())
            s.defaultLanguage = "en";
    }
    return s.defaultLanguage;
}

int fcSlant(FaceSlant slant) {
    switch (slant) {
    case FaceSlant::Italic:
        return FC_SLANT_ITALIC;
    case FaceSlant::Oblique:
        return FC_SLANT_OBLIQUE;
    case FaceSlant::Upright:
        break;
    }
    return FC_SLANT_ROMAN;
}

} // namespace

std::shared_ptr<const CatalogFamily> FindFamily(std::string_view name) {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    return findLocked(s, name);
}

std::vector<std::string> SortedFamilies(std::string_view family, FaceSlant slant,
                                        std::string_view lang, bool monospace) {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    auto key = std::make_tuple(std::string(family), slant, std::string(lang), monospace);
    if (const auto it = s.sorted.find(key); it != s.sorted.end())
        return it->second;
    ensureInitialized(s);

    const std::string familyText(family);
    const std::string langText(lang);
    const OwnedPattern pattern(FcPatternCreate());
    FcValue value;
    value.type = FcTypeString;
    value.u.s = reinterpret_cast<const FcChar8*>(familyText.c_str());
    FcPatternAdd(pattern.get(), FC_FAMILY, value, FcTrue);
    FcPatternAddInteger(pattern.get(), FC_SLANT, fcSlant(slant));
    if (!lang.empty()) {
        FcLangSet* set = FcLangSetCreate();
        FcLangSetAdd(set, reinterpret_cast<const FcChar8*>(langText.c_str()));
        FcPatternAddLangSet(pattern.get(), FC_LANG, set);
        FcLangSetDestroy(set);
    } else if (!family.empty()) {
        // Text of no particular script may be of any language, so the locale's decides which
        // of several scripts' fonts comes first (a Japanese one for a Japanese user).
        const std::string locale = defaultLanguageLocked(s);
        FcPatternAddString(pattern.get(), FC_LANG,
                           reinterpret_cast<const FcChar8*>(locale.c_str()));
    }
    if (monospace) {
        FcValue mono;
        mono.type = FcTypeString;
        mono.u.s = reinterpret_cast<const FcChar8*>("monospace");
        FcPatternAddWeak(pattern.get(), FC_FAMILY, mono, FcTrue);
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultMatch;
    const OwnedFontSet fonts(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));

    std::vector<std::string> families;
    if (fonts) {
        std::vector<std::string> seen{folded(family)};
        for (int i = 0; i < fonts->nfont; ++i) {
            const std::string name = stringAt(fonts->fonts[i], FC_FAMILY, 0);
            if (name.empty())
                continue;
            const std::string key2 = folded(name);
            if (std::find(seen.begin(), seen.end(), key2) != seen.end())
                continue;
            seen.push_back(key2);
            if (findLocked(s, name))
                families.push_back(name);
        }
    }
    s.sorted.emplace(std::move(key), families);
    return families;
}

bool FamilyMayHave(std::string_view family, char32_t c) {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    ensureInitialized(s);
    const std::string key(family);
    auto it = s.charsets.find(key);
    if (it == s.charsets.end()) {
        // By name alone, without the configuration's rules: which file that picks is all that
        // matters here.
        FcPattern* request = FcPatternCreate();
        FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.c_str()));
        FcResult result = FcResultMatch;
        const OwnedPattern match(FcFontMatch(nullptr, request, &result));
        FcPatternDestroy(request);
        OwnedCharSet set;
        if (match) {
            FcCharSet* found = nullptr;
            if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &found) == FcResultMatch && found)
                set.reset(FcCharSetCopy(found));
        }
        // The map owns the set once it holds it.
        it = s.charsets.emplace(key, set.get()).first;
        set.release();
    }
    // Without a character set nothing rules the family out.
    return !it->second || FcCharSetHasChar(it->second, c);
}

std::string DefaultLanguage() {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    return defaultLanguageLocked(s);
}

namespace {

int fontCount(FcSetName which) {
    const FcFontSet* set = FcConfigGetFonts(nullptr, which);
    return set ? set->nfont : 0;
}

// The one font of the configuration in file at index, or null when none or several fonts name
// the file; with the state's lock held.
FcPattern* onlyFontOf(State& s, const std::string& file, int index) {
    const int system = fontCount(FcSetSystem), application = fontCount(FcSetApplication);
    if (system != s.byFileSystem || application != s.byFileApplication) {
        s.byFile.clear();
        for (const FcSetName which : {FcSetSystem, FcSetApplication})
            if (const FcFontSet* set = FcConfigGetFonts(nullptr, which))
                for (int i = 0; i < set->nfont; ++i) {
                    const std::string path = stringAt(set->fonts[i], FC_FILE, 0);
                    auto& entry = s.byFile[path];
                    if (entry.second++ == 0)
                        entry.first = set->fonts[i];
                }
        s.byFileSystem = system;
        s.byFileApplication = application;
    }
    const auto it = s.byFile.find(file);
    if (it == s.byFile.end() || it->second.second != 1 ||
        integerOr(it->second.first, FC_INDEX, 0) != index)
        return nullptr;
    return it->second.first;
}

} // namespace

FaceSettings SettingsFor(const std::string& family, const CatalogFace& face, int pixels) {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    auto key = std::make_tuple(family, face.file, face.index, pixels);
    if (const auto it = s.settings.find(key); it != s.settings.end())
        return it->second;
    ensureInitialized(s);
    const OwnedPattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(face.file.c_str()));
    FcPatternAddInteger(pattern.get(), FC_INDEX, face.index);
    if (pixels > 0)
        FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    // Matching ranks the file first, so a file that only one font of the configuration names
    // matches that font, whatever else the pattern says: what matching would give is then that
    // font prepared for the pattern, without scoring every installed font.
    OwnedPattern match;
    if (FcPattern* font = onlyFontOf(s, face.file, face.index))
        match.reset(FcFontRenderPrepare(nullptr, pattern.get(), font));
    else {
        FcResult result = FcResultMatch;
        match.reset(FcFontMatch(nullptr, pattern.get(), &result));
    }
    FaceSettings settings;
    if (match) {
        FcBool b = FcFalse;
        if (FcPatternGetBool(match.get(), FC_AUTOHINT, 0, &b) == FcResultMatch)
            settings.autohint = b;
        if (FcPatternGetBool(match.get(), FC_ANTIALIAS, 0, &b) == FcResultMatch)
            settings.antialias = b;
    }
    s.settings.emplace(std::move(key), settings);
    return settings;
}

std::vector<std::string> AddCatalogFile(const std::string& path) {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    ensureInitialized(s);
    std::vector<std::string> families;
    FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
    if (!set) {
        // The set of added fonts exists only once something was added to it.
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(":/non-existent"));
        set = FcConfigGetFonts(nullptr, FcSetApplication);
        if (!set)
            return families;
    }
    const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
    int count = 0;
    for (int id = 0; id == 0 || id < count; ++id) {
        OwnedPattern pattern(FcFreeTypeQuery(file, id, nullptr, &count));
        if (!pattern)
            break;
        const std::string family = stringAt(pattern.get(), FC_FAMILY, 0);
        if (!family.empty())
            families.push_back(family);
        // The set owns the pattern once it holds it.
        if (FcFontSetAdd(set, pattern.get()))
            pattern.release();
    }
    if (!families.empty())
        s.forget();
    return families;
}
