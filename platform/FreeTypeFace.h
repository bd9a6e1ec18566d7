#pragma once
// Font files opened with FreeType: one library for the process, each face opened once and kept
// open for the rest of it. Internal to the platform layer.
//
// An FT_Face is not safe to use from two threads at once, so every use of face() happens with
// lock() held; what a face answers once (its character map) is kept here as well.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

struct hb_face_t;

class FontFile {
public:
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile();

    // Held around every call that touches face().
    std::mutex& lock() const { return mutex_; }
    FT_Face face() const { return face_; }
    const std::string& path() const { return path_; }
    int index() const { return index_; }

    bool scalable() const { return FT_IS_SCALABLE(face_); }
    // A colour bitmap font that is scaled to the size asked for (emoji).
    bool scalableBitmap() const { return !FT_IS_SCALABLE(face_) && FT_HAS_COLOR(face_); }
    // A font with a symbol character map and no Unicode one that covers ordinary text.
    bool symbolMap() const { return symbolMap_ != nullptr; }
    // The glyph for Unicode character c, 0 for none. No-break space and tab fall back to the
    // space's glyph; symbol fonts are also looked up in their own map.
    std::uint32_t glyphIndex(char32_t c, bool symbolFont) const;

    // For shaping: the OpenType tables of the face, shared by every size of it.
    hb_face_t* hbFace() const { return hbFace_; }

    // Hinted advances as a glyph load gives them before any synthetic style, by pixel size,
    // load flags and glyph: every engine of the face at one size hints alike, so its bold and
    // slanted styles measure from the plain style's loads. With lock() held.
    struct HintedAdvance {
        FT_Pos advance;  // 26.6
        FT_Fixed linear; // 16.16, unhinted
    };
    using HintedAdvanceKey = std::tuple<int, int, std::uint32_t>;
    std::map<HintedAdvanceKey, HintedAdvance>& hintedAdvances() const { return hintedAdvances_; }

    // The file at path, face number index, or null when FreeType cannot open it.
    static std::shared_ptr<FontFile> open(const std::string& path, int index);

private:
    FontFile() = default;
    std::uint32_t lookUp(char32_t c, bool symbolFont) const;

    mutable std::mutex mutex_;
    FT_Face face_ = nullptr;
    FT_CharMap unicodeMap_ = nullptr;
    FT_CharMap symbolMap_ = nullptr;
    std::string path_;
    int index_ = 0;
    hb_face_t* hbFace_ = nullptr;
    mutable std::unordered_map<char32_t, std::uint32_t> cmap_;
    mutable std::map<HintedAdvanceKey, HintedAdvance> hintedAdvances_;
};

// The process's FreeType library. Calls that create or destroy objects in it are made with
// LibraryLock() held.
FT_Library FreeTypeLibrary();
std::mutex& LibraryLock();
