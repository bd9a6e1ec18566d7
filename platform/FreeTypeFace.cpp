#include "FreeTypeFace.h"

#include FT_MODULE_H

#include <hb.h>
#include <map>
#include <utility>

namespace {

struct Library {
    FT_Library library = nullptr;
    Library() {
        FT_Init_FreeType(&library);
        // CFF outlines are drawn with their stems darkened, as the toolkit renderer that these
        // pictures were first made with draws them.
        FT_Bool noDarkening = false;
        FT_Property_Set(library, "cff", "no-stem-darkening", &noDarkening);
    }
};

Library& library() {
    static Library l;
    return l;
}

} // namespace

FT_Library FreeTypeLibrary() {
    return library().library;
}

std::mutex& LibraryLock() {
    static std::mutex m;
    return m;
}

FontFile::~FontFile() {
    if (hbFace_)
        hb_face_destroy(hbFace_);
    if (face_) {
        const std::lock_guard<std::mutex> guard(LibraryLock());
        FT_Done_Face(face_);
    }
}

std::shared_ptr<FontFile> FontFile::open(const std::string& path, int index) {
    static std::mutex openLock;
    static std::map<std::pair<std::string, int>, std::shared_ptr<FontFile>> opened;
    const std::lock_guard<std::mutex> guard(openLock);
    auto key = std::make_pair(path, index);
    if (const auto it = opened.find(key); it != opened.end())
        return it->second;

    std::shared_ptr<FontFile> file(new FontFile);
    {
        const std::lock_guard<std::mutex> libraryGuard(LibraryLock());
        if (FT_New_Face(FreeTypeLibrary(), path.c_str(), index, &file->face_) != 0) {
            file->face_ = nullptr;
            return nullptr;
        }
    }
    file->path_ = path;
    file->index_ = index;
    FT_Face face = file->face_;
    // The last Unicode map a font lists is the one used; Apple Roman and Latin-1 maps stand in
    // only where there is none.
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap cm = face->charmaps[i];
        switch (cm->encoding) {
        case FT_ENCODING_UNICODE:
            file->unicodeMap_ = cm;
            break;
        case FT_ENCODING_APPLE_ROMAN:
        case FT_ENCODING_ADOBE_LATIN_1:
            if (!file->unicodeMap_ || file->unicodeMap_->encoding != FT_ENCODING_UNICODE)
                file->unicodeMap_ = cm;
            break;
        case FT_ENCODING_ADOBE_CUSTOM:
        case FT_ENCODING_MS_SYMBOL:
            if (!file->symbolMap_)
                file->symbolMap_ = cm;
            break;
        default:
            break;
        }
    }
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes == 1)
        FT_Set_Char_Size(face, face->available_sizes[0].x_ppem, face->available_sizes[0].y_ppem, 0,
                         0);
    FT_Set_Charmap(face, file->unicodeMap_);

    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    file->hbFace_ = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    hb_face_set_upem(file->hbFace_, FT_IS_SCALABLE(face)
                                        ? face->units_per_EM
                                        : static_cast<unsigned>(face->size->metrics.y_ppem));
    hb_face_make_immutable(file->hbFace_);
    opened.emplace(std::move(key), file);
    return file;
}

std::uint32_t FontFile::glyphIndex(char32_t c, bool symbolFont) const {
    const std::lock_guard<std::mutex> guard(mutex_);
    const auto it = cmap_.find(c);
    if (it != cmap_.end())
        return it->second;
    const std::uint32_t g = lookUp(c, symbolFont);
    cmap_.emplace(c, g);
    return g;
}

std::uint32_t FontFile::lookUp(char32_t c, bool symbolFont) const {
    std::uint32_t glyph = FT_Get_Char_Index(face_, c);
    if (glyph != 0)
        return glyph;
    // Fonts without a no-break space or a tab draw them as a space.
    if (c == 0xA0 || c == 0x09)
        return FT_Get_Char_Index(face_, 0x20);
    if (symbolMap_) {
        // Symbol fonts may keep ordinary codes in a map of their own, or only at the private
        // use codes 0xF000 above them.
        FT_Set_Charmap(face_, symbolMap_);
        glyph = FT_Get_Char_Index(face_, c);
        FT_Set_Charmap(face_, unicodeMap_);
        if (!glyph && symbolFont && c < 0x100)
            glyph = FT_Get_Char_Index(face_, c + 0xF000);
    }
    return glyph;
}
