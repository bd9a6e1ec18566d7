#include "FontSet.h"

#include "FontKnownFaces.h"
#include "FontMatch.h"
#include "ScriptRuns.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H

#include <hb-ot.h>
#include <map>

namespace {

struct EngineKey {
    std::string family; // as the request for this engine names it
    std::string file;
    int index;
    int weight;
    bool italic;
    int pixels;
    bool antialias;
    bool fallback;
    std::string styleName;
    friend bool operator<(const EngineKey& a, const EngineKey& b) {
        return std::tie(a.family, a.file, a.index, a.weight, a.italic, a.pixels, a.antialias,
                        a.fallback, a.styleName) < std::tie(b.family, b.file, b.index, b.weight,
                                                            b.italic, b.pixels, b.antialias,
                                                            b.fallback, b.styleName);
    }
};

// Engines and sets kept for everyone. Past the bounds, those nobody else holds make room.
constexpr std::size_t MaxEngines = 512;
constexpr std::size_t MaxSets = 256;

struct Cache {
    std::mutex lock;
    std::map<EngineKey, std::shared_ptr<GlyphEngine>> engines;
    std::map<std::pair<FontRequest, int>, std::shared_ptr<FontSet>> sets;
};

Cache& cache() {
    static Cache c;
    return c;
}

template <typename Map> void trim(Map& map, std::size_t bound) {
    if (map.size() < bound)
        return;
    for (auto it = map.begin(); it != map.end();)
        it = it->second.use_count() == 1 ? map.erase(it) : std::next(it);
}

// Whether the face's substitution table has rules for script itself.
bool shapesScript(const FontFile& file, int script) {
    hb_tag_t tags[4];
    unsigned count = 4;
    unsigned languages = 0;
    hb_ot_tags_from_script_and_language(static_cast<hb_script_t>(ScriptTag(script)),
                                        HB_LANGUAGE_INVALID, &count, tags, &languages, nullptr);
    unsigned index = 0;
    for (unsigned i = 0; i < count; ++i)
        if (hb_ot_layout_table_find_script(file.hbFace(), HB_OT_TAG_GSUB, tags[i], &index))
            return true;
    return false;
}

bool containsSymbol(const std::string& family) {
    std::string f = family;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return f.find("symbol") != std::string::npos;
}

// The engine for the face of family that request's style picks, named family in the request
// (requestFamily). Its slant is reported in slant.
std::shared_ptr<GlyphEngine> engineFor(const std::string& requestFamily,
                                       const CatalogFamily& family, const FontRequest& request,
                                       bool fallback, FaceSlant* slant = nullptr,
                                       const std::string& styleName = {}) {
    StyleRequest style;
    style.weight = request.weight;
    style.slant = request.italic ? FaceSlant::Italic : FaceSlant::Upright;
    style.name = styleName;
    const CatalogFace* face = BestFace(family, style);
    if (!face)
        return nullptr;
    if (slant)
        *slant = face->slant;
    const EngineKey key{requestFamily,     face->file,     face->index,
                        request.weight,    request.italic, request.pixels,
                        request.antialias, fallback,       styleName};
    Cache& c = cache();
    {
        const std::lock_guard<std::mutex> guard(c.lock);
        if (const auto it = c.engines.find(key); it != c.engines.end())
            return it->second;
    }
    std::shared_ptr<FontFile> file = FontFile::open(face->file, face->index);
    if (!file)
        return nullptr;

    GlyphEngine::Options o;
    o.pixels = request.pixels;
    {
        const std::lock_guard<std::mutex> guard(file->lock());
        FT_Face ft = file->face();
        if (FT_IS_SCALABLE(ft)) {
            // A face that is not italic or bold itself is slanted or thickened when asked to
            // be; thickening stops at large sizes, where it would smear.
            o.obliquen = request.italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC);
            if (request.weight >= 700 && !(ft->style_flags & FT_STYLE_FLAG_BOLD) &&
                !FT_IS_FIXED_WIDTH(ft)) {
                const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
                o.embolden = os2 && os2->usWeightClass < 700 && request.pixels < 64;
            }
        }
        o.symbol = file->symbolMap();
        PS_FontInfoRec info;
        if (FT_Get_PS_Font_Info(ft, &info) == 0)
            o.symbol = containsSymbol(requestFamily);
    }
    const FaceSettings settings = family.settingsByDefault
                                      ? FaceSettings{}
                                      : SettingsFor(requestFamily, *face, request.pixels);
    o.autohint = settings.autohint;
    o.antialias = request.antialias && settings.antialias;
    auto engine = std::make_shared<GlyphEngine>(std::move(file), o);

    const std::lock_guard<std::mutex> guard(c.lock);
    trim(c.engines, MaxEngines);
    return c.engines.emplace(key, std::move(engine)).first->second;
}

} // namespace

FontSet::FontSet(const FontRequest& request, int script)
    : request_(request), script_(FontScript(script)) {
    const int fontScript = FontScript(script);
    const char* lang = ScriptLanguage(fontScript);
    const FaceSlant slant = request.italic ? FaceSlant::Italic : FaceSlant::Upright;
    const bool needsOpenType = ScriptNeedsOpenType(fontScript);
    auto drawsScript = [&](const std::shared_ptr<GlyphEngine>& e) {
        return e && (!needsOpenType || shapesScript(e->file(), fontScript));
    };
    // A known family is drawn from its file without starting fontconfig; its fallbacks are
    // asked of fontconfig only when a character is missing.
    std::shared_ptr<const CatalogFamily> named = KnownFamily(request.family);
    if (!named)
        named = FindFamily(request.family);
    if (named) {
        primaryFamily_ = named->name;
        primary_ = engineFor(request.family, *named, request, false);
        if (!drawsScript(primary_))
            primary_.reset();
    }
    if (!primary_) {
        // A family not installed: what stands in for it, else what fontconfig puts first
        // for it and the script's language.
        std::vector<std::string> candidates;
        if (!request.substitute.empty())
            candidates.push_back(request.substitute);
        for (std::string& f : SortedFamilies(request.family, slant, lang))
            candidates.push_back(std::move(f));
        if (fontScript != script::Common)
            for (std::string& f : SortedFamilies("", slant, lang))
                candidates.push_back(std::move(f));
        if (needsOpenType)
            for (std::string& f : SortedFamilies("", slant, ""))
                candidates.push_back(std::move(f));
        for (std::size_t i = 0; i < candidates.size() && !primary_; ++i) {
            auto family = FindFamily(candidates[i]);
            if (!family)
                continue;
            FaceSlant faceSlant = FaceSlant::Upright;
            primary_ = engineFor(candidates[i], *family, request, false, &faceSlant);
            if (!drawsScript(primary_)) {
                primary_.reset();
                continue;
            }
            primaryFamily_ = family->name;
            viaSubstitute_ = i == 0 && !request.substitute.empty();
            primarySlant_ = faceSlant;
        }
    }
    engines_.push_back(primary_);
    tried_.push_back(true);
    // Fallback faces are asked for in the style the primary face names itself, so that a face
    // thickened or slanted for the request falls back to faces treated alike.
    if (primary_) {
        const std::lock_guard<std::mutex> guard(primary_->file().lock());
        if (const char* name = primary_->file().face()->style_name)
            styleName_ = name;
    }
    if (viaSubstitute_) {
        // A stand-in falls back first to itself, then to what fontconfig sorts after it in the
        // style the stand-in face has.
        fallbacks_.push_back(request.substitute);
        for (std::string& f : SortedFamilies(primaryFamily_, primarySlant_, lang))
            fallbacks_.push_back(std::move(f));
        queried_ = true;
        engines_.resize(std::min<std::size_t>(fallbacks_.size() + 1, 256));
        tried_.resize(engines_.size(), false);
    }
}

void FontSet::queryFallbacks() {
    queried_ = true;
    const FaceSlant slant = request_.italic ? FaceSlant::Italic : FaceSlant::Upright;
    // A fixed-pitch face falls back to fixed-pitch faces first.
    const auto family = FindFamily(primaryFamily_);
    fallbacks_ = SortedFamilies(primaryFamily_, slant, ScriptLanguage(FontScript(script_)),
                                family && family->fixedPitch);
    engines_.resize(std::min<std::size_t>(fallbacks_.size() + 1, 256));
    tried_.resize(engines_.size(), false);
}

GlyphEngine* FontSet::engine(std::size_t index) {
    const std::lock_guard<std::mutex> guard(lock_);
    if (index >= engines_.size())
        return nullptr;
    if (!tried_[index]) {
        tried_[index] = true;
        if (auto family = FindFamily(fallbacks_[index - 1]))
            engines_[index] =
                engineFor(fallbacks_[index - 1], *family, request_, true, nullptr, styleName_);
    }
    return engines_[index].get();
}

std::pair<std::size_t, std::uint32_t> FontSet::glyphFor(char32_t c) {
    if (!primary_)
        return {0, 1};
    const std::uint32_t g = primary_->glyphIndex(c);
    // Symbol fonts draw what they have and nothing else.
    if (g != 0 || c == 0x2028 || c == 0x0A || c == 0x0D || c == 0x2029 ||
        primary_->options().symbol)
        return {0, g};
    const std::lock_guard<std::mutex> guard(lock_);
    if (!queried_)
        queryFallbacks();
    for (std::size_t x = 1; x < engines_.size(); ++x) {
        if (!tried_[x]) {
            // Only families that may have the character are loaded for it.
            if (!FamilyMayHave(fallbacks_[x - 1], c))
                continue;
            tried_[x] = true;
            if (auto family = FindFamily(fallbacks_[x - 1]))
                engines_[x] =
                    engineFor(fallbacks_[x - 1], *family, request_, true, nullptr, styleName_);
        }
        if (!engines_[x])
            continue;
        if (const std::uint32_t fg = engines_[x]->glyphIndex(c))
            return {x, fg};
    }
    return {0, 0};
}

std::shared_ptr<FontSet> FontSetFor(const FontRequest& request, int script) {
    const auto key = std::make_pair(request, FontScript(script));
    Cache& c = cache();
    {
        const std::lock_guard<std::mutex> guard(c.lock);
        if (const auto it = c.sets.find(key); it != c.sets.end())
            return it->second;
    }
    auto set = std::make_shared<FontSet>(request, script);
    const std::lock_guard<std::mutex> guard(c.lock);
    trim(c.sets, MaxSets);
    return c.sets.emplace(key, std::move(set)).first->second;
}

void ForgetFontSets() {
    Cache& c = cache();
    const std::lock_guard<std::mutex> guard(c.lock);
    c.engines.clear();
    c.sets.clear();
}
