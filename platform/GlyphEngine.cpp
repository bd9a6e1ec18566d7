/*
 * Loads the glyphs of one face at one pixel size through FreeType and answers for their advances,
 * boxes, bitmaps and outlines, with optional synthetic bold and slant. The constructor picks a
 * size or bitmap strike and settles the line metrics; measuring and drawing then look in the
 * engine's own maps and go to loadGlyph() or loadAdvance() on a miss. The face is shared with
 * other engines, so a query takes lock_ first and the file's lock after it, activates its own
 * size, and reads the glyph slot before letting the file go.
 */
#include "GlyphEngine.h"

#include "GlyphOutline.h"
#include "SmoothScale.h"

#include FT_FONT_FORMATS_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <hb.h>

namespace {

// These helpers work on 26.6 numbers, 64 units to the pixel. Masking with -64 rounds towards minus
// infinity for negative values too: floor64(-1) is -64, a whole pixel to the left, so a box edge
// never moves inwards.
constexpr long floor64(long x) {
    return x & -64;
}
constexpr long ceil64(long x) {
    return (x + 63) & -64;
}
constexpr long trunc64(long x) {
    return x >> 6;
}
constexpr long round64(long x) {
    return (x + 32) & -64;
}

// Glyphs above this size in pixels are drawn as filled outlines instead of kept as bitmaps.
constexpr int MaxCachedGlyphPixels = 64;

bool hasTable(FT_Face face, FT_ULong tag) {
    // Asking with a length of 0 and no buffer makes FreeType report the table's size without
    // reading it; an empty table counts as absent.
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

std::int16_t be16(const unsigned char* p) {
    // Font tables are big-endian. The result is signed, so callers cast it back to 16 unsigned
    // bits for fields that have no sign.
    return static_cast<std::int16_t>((p[0] << 8) | p[1]);
}

// Corners of a box under the slant that synthetic italics are measured with.
void slantBox(long& left, long& top, long& right, long& bottom, const FT_Matrix& m) {
    const FT_Vector corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    // The first corner sets all four extremes, because a box need not contain the origin. With a
    // shear of 0x6000 (0.375), a box from 0 to 640 across, with top 640 and bottom -128, comes to
    // span -48 to 880.
    long l = 0, r = 0, t = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        FT_Vector v = corners[i];
        FT_Vector_Transform(&v, &m);
        if (i == 0) {
            l = r = v.x;
            t = b = v.y;
            continue;
        }
        l = std::min<long>(l, v.x);
        r = std::max<long>(r, v.x);
        t = std::max<long>(t, v.y);
        b = std::min<long>(b, v.y);
    }
    left = l;
    right = r;
    top = t;
    bottom = b;
}

} // namespace

GlyphEngine::GlyphEngine(std::shared_ptr<FontFile> file, const Options& options)
    : file_(std::move(file)), options_(options) {
    FT_Face face = file_->face();
    format_ = file_->scalableBitmap() ? GlyphFormat::Color
              : options_.antialias    ? GlyphFormat::Gray
                                      : GlyphFormat::Mono;
    {
        const std::lock_guard<std::mutex> guard(LibraryLock());
        // Each engine has an FT_Size of its own on the shared face, so that engines of different
        // pixel sizes do not undo each other's scaling. Creating it needs the library lock, which
        // is released before the file's lock is taken.
        FT_New_Size(face, &size_);
    }
    if (const char* kind = FT_Get_Font_Format(face))
        gammaBlended_ = std::strcmp(kind, "CFF") == 0;
    const std::lock_guard<std::mutex> guard(file_->lock());
    FT_Activate_Size(size_);
    const long px64 = static_cast<long>(options_.pixels) * 64;
    long xsize = px64, ysize = px64;
    if (FT_IS_SCALABLE(face)) {
        // With both resolutions 0 FreeType assumes 72 dpi, where a point is a pixel: 12 pixels are
        // passed as 768.
        FT_Set_Char_Size(face, xsize, ysize, 0, 0);
        outlineDrawing_ =
            xsize > (MaxCachedGlyphPixels << 6) || ysize > (MaxCachedGlyphPixels << 6);
    } else if (face->num_fixed_sizes > 0) {
        // Both searches start from strike 0 and move only to a better one. For a colour face with
        // strikes of 32, 64 and 128 pixels, a request for 48 goes from 32 to 64 and stays there; a
        // request for 200 ends at 128, the tallest.
        int best = 0;
        const FT_Bitmap_Size* sizes = face->available_sizes;
        if (!file_->scalableBitmap()) {
            // Bitmap-only faces come in fixed sizes: the closest height, then width.
            for (int i = 1; i < face->num_fixed_sizes; ++i) {
                const long di = std::labs(ysize - sizes[i].y_ppem);
                const long db = std::labs(ysize - sizes[best].y_ppem);
                if (di < db || (di == db && std::labs(xsize - sizes[i].x_ppem) <
                                                std::labs(xsize - sizes[best].x_ppem)))
                    best = i;
            }
        } else {
            // Colour bitmaps are scaled: the shortest strike at least as tall as asked for.
            for (int i = 1; i < face->num_fixed_sizes; ++i) {
                if (sizes[i].y_ppem < ysize) {
                    if (sizes[i].y_ppem > sizes[best].y_ppem)
                        best = i;
                } else if (sizes[best].y_ppem < ysize) {
                    best = i;
                } else if (sizes[i].y_ppem < sizes[best].y_ppem) {
                    best = i;
                }
            }
        }
        if (FT_Select_Size(face, best) == 0) {
            if (file_->scalableBitmap())
                bitmapScale_ =
                    Fixed26::fromReal(static_cast<double>(options_.pixels) / sizes[best].height);
        }
        // Colour faces keep no metric records, so their boxes are loaded again for each
        // measurement; only the scaled bitmaps in drawn_ are kept.
        cacheEnabled_ = !file_->scalableBitmap();
    }

    FT_Size_Metrics metrics = face->size->metrics;
    // Scalable faces with a bitmap strike at exactly this size take the strike's ascent and
    // descent, which FreeType reports only for a face it believes to be bitmap-only.
    if (FT_IS_SCALABLE(face)) {
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            if (xsize == face->available_sizes[i].x_ppem &&
                ysize == face->available_sizes[i].y_ppem) {
                // With the flag cleared, selecting the strike makes FreeType report the strike's
                // own metrics. The flag and the outline size are both put back before the loop
                // ends, as every other engine of this face sees the same flags.
                face->face_flags &= ~FT_FACE_FLAG_SCALABLE;
                FT_Select_Size(face, i);
                if (face->size->metrics.ascender + face->size->metrics.descender > 0) {
                    // The gap between lines is carried over from the outline metrics. With height
                    // 1200, ascender 900 and descender -200 it is 100, so a strike of 832 and -192
                    // gets a height of 832 + 192 + 100 = 1124.
                    const FT_Pos lead = metrics.height - metrics.ascender + metrics.descender;
                    metrics.ascender = face->size->metrics.ascender;
                    metrics.descender = face->size->metrics.descender;
                    metrics.height = metrics.ascender - metrics.descender + lead;
                }
                FT_Set_Char_Size(face, xsize, ysize, 0, 0);
                face->face_flags |= FT_FACE_FLAG_SCALABLE;
                break;
            }
        }
    }

    ascent_ = Fixed26::fromFixed(static_cast<std::int32_t>(metrics.ascender));
    // FreeType gives the descender as a negative number below the baseline; descent_ is kept as a
    // positive distance.
    descent_ = Fixed26::fromFixed(static_cast<std::int32_t>(-metrics.descender));
    leading_ = Fixed26::fromFixed(
        static_cast<std::int32_t>(metrics.height - metrics.ascender + metrics.descender));
    const bool embeddedBitmaps = hasTable(face, TTAG_EBLC) ||
                                 hasTable(face, FT_MAKE_TAG('C', 'B', 'L', 'C')) ||
                                 hasTable(face, FT_MAKE_TAG('b', 'd', 'a', 't'));
    // Without embedded bitmaps the line metrics are worked out again from the font's tables, in
    // fractions of a pixel: an ascent of 1901 units in an em of 2048 is about 14.85 at 16 pixels.
    // The hhea values come first and OS/2 overrides them; a pair of zeros is taken as unset and
    // leaves the earlier values standing.
    if (!embeddedBitmaps) {
        const Fixed26 unitsPerEm = Fixed26::fromInt(
            FT_IS_SCALABLE(face) ? face->units_per_EM : face->size->metrics.y_ppem);
        const double px = options_.pixels;
        unsigned char hhea[36];
        FT_ULong length = sizeof hhea;
        if (FT_Load_Sfnt_Table(face, TTAG_hhea, 0, hhea, &length) == 0 && length >= 10) {
            // Ascender, descender and line gap. The descender is negative in the table, hence the
            // change of sign below.
            const int a = be16(hhea + 4), d = be16(hhea + 6), l = be16(hhea + 8);
            if (a != 0 || d != 0) {
                ascent_ = Fixed26::fromReal(a * px) / unitsPerEm;
                descent_ = -(Fixed26::fromReal(d * px) / unitsPerEm);
                leading_ = Fixed26::fromReal(l * px) / unitsPerEm;
            }
        }
        // The OS/2 table's typographic metrics when the font asks for them, its Windows
        // metrics otherwise.
        unsigned char os2[78];
        length = sizeof os2;
        if (FT_Load_Sfnt_Table(face, TTAG_OS2, 0, os2, &length) == 0 && length >= 78) {
            const unsigned fsSelection = static_cast<std::uint16_t>(be16(os2 + 62));
            const int typoAscent = be16(os2 + 68), typoDescent = be16(os2 + 70);
            const int typoLineGap = be16(os2 + 72);
            const int winAscent = static_cast<std::uint16_t>(be16(os2 + 74));
            const int winDescent = static_cast<std::uint16_t>(be16(os2 + 76));
            // Bit 7 of fsSelection asks for the typographic metrics. If it is set but both are 0,
            // the hhea values stay and the Windows ones are not consulted.
            if (fsSelection & 0x80) {
                if (typoAscent != 0 || typoDescent != 0) {
                    ascent_ = Fixed26::fromReal(typoAscent * px) / unitsPerEm;
                    descent_ = -(Fixed26::fromReal(typoDescent * px) / unitsPerEm);
                    leading_ = Fixed26::fromReal(typoLineGap * px) / unitsPerEm;
                }
            } else if (winAscent != 0 || winDescent != 0) {
                // The Windows descent is already a positive distance, so unlike the others it is
                // not negated, and these metrics bring no line gap.
                ascent_ = Fixed26::fromReal(winAscent * px) / unitsPerEm;
                descent_ = Fixed26::fromReal(winDescent * px) / unitsPerEm;
                leading_ = Fixed26{};
            }
        }
    }
    // Decides whether advance() may use the shortcut of loadAdvance(). That asks for hinted
    // advances without the flags for skipping bitmaps, so it would disagree with a whole load on
    // faces with strikes and at outline sizes, which are loaded unhinted.
    if (const char* kind = FT_Get_Font_Format(face))
        advanceOnly_ = std::strcmp(kind, "TrueType") == 0 && FT_IS_SCALABLE(face) &&
                       face->num_fixed_sizes == 0 && cacheEnabled_ && !outlineDrawing_;
    // The metrics so far are those of the chosen strike; a colour face asked for at another size
    // scales them like its glyphs.
    if (bitmapScale_ != Fixed26::fromInt(1)) {
        ascent_ = ascent_ * bitmapScale_;
        descent_ = descent_ * bitmapScale_;
        leading_ = leading_ * bitmapScale_;
    }
}

GlyphEngine::~GlyphEngine() {
    if (hbFont_)
        hb_font_destroy(hbFont_);
    // The sizes belong to a face that file_ still holds open here, since members are released only
    // after this body has run.
    const std::lock_guard<std::mutex> guard(LibraryLock());
    if (size_)
        FT_Done_Size(size_);
    if (unscaled_)
        FT_Done_Size(unscaled_);
}

void GlyphEngine::activate() const {
    // A face has one active size, and another engine, or outline() in this one, may have left its
    // own active. Call with the file's lock held, before loading.
    FT_Activate_Size(size_);
}

int GlyphEngine::loadFlags(GlyphFormat format, bool forOutline) const {
    // extraLoadFlags_ carries the auto-hinter switch that loadSlot() turns on for good after a
    // hinting program has run too long. Outlines leave out hinting and bitmaps, and so need no
    // rendering target.
    int flags = FT_LOAD_DEFAULT | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | extraLoadFlags_;
    int target = format == GlyphFormat::Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    if (format == GlyphFormat::Color)
        flags |= FT_LOAD_COLOR;
    if (forOutline)
        flags |= FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;
    else
        flags |= target;
    if (options_.autohint)
        flags |= FT_LOAD_FORCE_AUTOHINT;
    return flags;
}

FT_Error GlyphEngine::loadSlot(std::uint32_t glyph, GlyphFormat format, bool) {
    FT_Face face = file_->face();
    // The glyph ends up in the face's single slot, which the next load by any engine of the face
    // overwrites. The caller therefore holds the file's lock until it has read what it needs. The
    // transform is cleared because it stays set on the face between loads.
    activate();
    FT_Set_Transform(face, nullptr, nullptr);
    int flags = loadFlags(format, cacheEnabled_ && outlineDrawing_);
    // Slanting needs an outline, and smooth text does not want a one-bit strike. Plain one-bit
    // text may still use the font's own bitmaps.
    if (options_.obliquen || (format != GlyphFormat::Mono && !file_->scalableBitmap()))
        flags |= FT_LOAD_NO_BITMAP;
    FT_Error err = FT_Load_Glyph(face, glyph, flags);
    // A glyph that exists only as a bitmap fails without this second try.
    if (err && (flags & FT_LOAD_NO_BITMAP)) {
        flags &= ~FT_LOAD_NO_BITMAP;
        err = FT_Load_Glyph(face, glyph, flags);
    }
    if (err == FT_Err_Too_Few_Arguments) {
        // A fault of the font's hinting program: the auto-hinter does without it.
        flags |= FT_LOAD_FORCE_AUTOHINT;
        err = FT_Load_Glyph(face, glyph, flags);
    } else if (err == FT_Err_Execution_Too_Long) {
        // A hinting program that never ends is broken for every glyph of the font.
        extraLoadFlags_ |= FT_LOAD_FORCE_AUTOHINT;
        flags |= FT_LOAD_FORCE_AUTOHINT;
        err = FT_Load_Glyph(face, glyph, flags);
    }
    return err;
}

bool GlyphEngine::loadAdvance(std::uint32_t glyph, std::int16_t& advance) {
    FT_Face face = file_->face();
    activate();
    FT_Set_Transform(face, nullptr, nullptr);
    // The face has no bitmaps, so the flags a whole load adds to skip them change nothing.
    const int flags = loadFlags(format_, false) | FT_LOAD_ADVANCE_ONLY;
    auto& known = file_->hintedAdvances();
    // The shared map holds the plain advance, before thickening, under pixel size, flags and
    // glyph. A bold engine can thus reuse what the regular one loaded, and adds its own share
    // below.
    const FontFile::HintedAdvanceKey key{options_.pixels, flags, glyph};
    auto it = known.find(key);
    if (it == known.end()) {
        if (FT_Load_Glyph(face, glyph, flags) != 0)
            return false;
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        it = known.emplace(key, FontFile::HintedAdvance{slot->advance.x, slot->linearHoriAdvance})
                 .first;
    }
    FT_Pos x = it->second.advance;
    // Thickening moves the pen of a glyph that moves it by the strength FreeType thickens by;
    // slanting leaves it alone.
    if (options_.embolden && x != 0)
        x += FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    const long pixels = trunc64(round64(x));
    // Beyond what a record holds, the whole load's rules apply.
    if (pixels < INT16_MIN || pixels > INT16_MAX || (it->second.linear >> 10) > 0x7FFF)
        return false;
    advance = static_cast<std::int16_t>(pixels);
    return true;
}

GlyphBox GlyphEngine::slotBox() const {
    const FT_GlyphSlot slot = file_->face()->glyph;
    // Measures the glyph that loadGlyph() has just left in the slot as too large for a record, so
    // the file's lock must have been held since that load. Edges widen to whole pixels, and y
    // changes sign because FreeType counts upwards and boxes downwards: a bearing of 700 rounds up
    // to 704 and gives y = -11.
    const long left = floor64(slot->metrics.horiBearingX);
    const long right = ceil64(slot->metrics.horiBearingX + slot->metrics.width);
    const long top = ceil64(slot->metrics.horiBearingY);
    const long bottom = floor64(slot->metrics.horiBearingY - slot->metrics.height);
    GlyphBox b;
    b.x = Fixed26::fromInt(static_cast<int>(trunc64(left)));
    b.y = Fixed26::fromInt(static_cast<int>(-trunc64(top)));
    b.width = Fixed26::fromInt(static_cast<int>(trunc64(right - left)));
    b.height = Fixed26::fromInt(static_cast<int>(trunc64(top - bottom)));
    b.advance = Fixed26::fromInt(static_cast<int>(trunc64(round64(slot->advance.x))));
    return b;
}

bool GlyphEngine::metricsOf(FT_GlyphSlot slot, bool slanted, Record& rec) {
    long left = slot->metrics.horiBearingX;
    long right = slot->metrics.horiBearingX + slot->metrics.width;
    long top = slot->metrics.horiBearingY;
    long bottom = slot->metrics.horiBearingY - slot->metrics.height;
    if (slanted && slot->format != FT_GLYPH_FORMAT_BITMAP) {
        const FT_Matrix shear{0x10000, 0x6000, 0, 0x10000};
        slantBox(left, top, right, bottom, shear);
    }
    // Rounding the edges outwards, not the width, keeps partly covered pixels inside: ink from 70
    // to 570 becomes 64 to 576, 8 pixels wide.
    left = floor64(left);
    right = ceil64(right);
    bottom = floor64(bottom);
    top = ceil64(top);
    const long w = trunc64(right - left), h = trunc64(top - bottom);
    // A record stores width and height in 8 bits. Anything above 255 pixels is refused, and the
    // caller measures from the slot with slotBox().
    if (w > 0xFF || h > 0xFF || (slot->linearHoriAdvance >> 10) > 0x7FFF)
        return false;
    rec.x = static_cast<std::int16_t>(trunc64(left));
    rec.y = static_cast<std::int16_t>(trunc64(top));
    rec.width = static_cast<std::uint8_t>(w);
    rec.height = static_cast<std::uint8_t>(h);
    return true;
}

GlyphEngine::Loaded GlyphEngine::loadGlyph(std::uint32_t glyph, GlyphFormat format,
                                           bool metricsOnly) {
    Loaded out;
    // Metrics are kept per glyph here; bitmaps are kept by drawable(), apart from them, so
    // that drawing a glyph never changes the box measuring reports for it.
    if (cacheEnabled_ && metricsOnly) {
        // A record answers only for the format it was measured in, since one-bit and gray loads
        // are hinted for different targets.
        if (Record* r = cached(glyph); r && r->format == format) {
            out.ok = true;
            out.record = *r;
            return out;
        }
        // A glyph that failed to load is an empty one: no ink, no advance.
        if (!cached(glyph) && missing_.count(glyph)) {
            out.ok = true;
            out.record.format = GlyphFormat::Missing;
            return out;
        }
    }
    if (loadSlot(glyph, format, metricsOnly) != 0) {
        if (cacheEnabled_ && metricsOnly)
            missing_[glyph] = true;
        out.ok = true;
        out.record.format = GlyphFormat::Missing;
        return out;
    }
    FT_GlyphSlot slot = file_->face()->glyph;
    bool slanted = false;
    // Thickening comes before slanting and also changes the slot's metrics and advance, so both
    // have to be done before the advance and box are read.
    if (options_.embolden)
        FT_GlyphSlot_Embolden(slot);
    if (options_.obliquen) {
        FT_GlyphSlot_Oblique(slot);
        // The slant leaves the slot's metrics alone; the box is slanted here instead, with a
        // generous slope that surely holds the ink.
        slanted = true;
    }
    Record& rec = out.record;
    rec.format = format;
    rec.advance = static_cast<std::int16_t>(trunc64(round64(slot->advance.x)));
    out.ok = true;

    if (metricsOnly) {
        // A glyph that is too large leaves no record behind, so it is loaded again each time its
        // box is asked for.
        out.tooLarge = !metricsOf(slot, slanted, rec);
        if (!out.tooLarge && cacheEnabled_)
            records_[glyph] = rec;
        return out;
    }
    // The box as a load for it alone would give it, from the same load: the glyph is then
    // loaded once for measuring and drawing both.
    if (cacheEnabled_ && !cached(glyph)) {
        // The box goes into a copy because rec is about to take the rendered bitmap's own position
        // and size, which can differ from the box.
        Record metrics = rec;
        if (metricsOf(slot, slanted, metrics))
            records_[glyph] = metrics;
    }

    FT_Render_Mode mode = FT_RENDER_MODE_NORMAL;
    if (format == GlyphFormat::Mono)
        mode = FT_RENDER_MODE_MONO;
    // Replaces the outline in the slot with its bitmap; a glyph that was loaded as a bitmap is
    // left as it is.
    FT_Render_Glyph(slot, mode);

    const FT_Bitmap& src = slot->bitmap;
    auto bitmap = std::make_shared<GlyphBitmap>();
    bitmap->format = format;
    bitmap->width = static_cast<int>(src.width);
    bitmap->height = static_cast<int>(src.rows);
    const int w = bitmap->width, h = bitmap->height;
    // Rows are padded to 4 bytes: a width of 10 takes 4 bytes in one-bit form, 12 in gray and 40
    // in colour.
    bitmap->pitch = format == GlyphFormat::Mono   ? ((w + 31) & ~31) >> 3
                    : format == GlyphFormat::Gray ? (w + 3) & ~3
                                                  : w * 4;
    bitmap->data.assign(static_cast<std::size_t>(bitmap->pitch) * static_cast<std::size_t>(h), 0);
    const auto* in = src.buffer;
    std::uint8_t* outRow = bitmap->data.data();
    for (int y = 0; y < h; ++y, in += src.pitch, outRow += bitmap->pitch) {
        // What FreeType delivers need not be the format asked for, as when a glyph has only a
        // one-bit strike. Its bits are then spread to full or no coverage, or to opaque white or
        // transparent pixels.
        if (src.pixel_mode == FT_PIXEL_MODE_MONO) {
            if (format == GlyphFormat::Mono) {
                // Only the bytes that hold pixels are copied, as the source row may be shorter
                // than the padded one; the rest stays 0.
                std::memcpy(outRow, in, static_cast<std::size_t>(((w + 7) & ~7) >> 3));
            } else if (format == GlyphFormat::Gray) {
                for (int x = 0; x < w; ++x)
                    outRow[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 0xFF : 0x00;
            } else {
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t v = (in[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0;
                    std::memcpy(outRow + 4 * x, &v, 4);
                }
            }
        } else if (src.pixel_mode == FT_PIXEL_MODE_BGRA) {
            std::memcpy(outRow, in, static_cast<std::size_t>(w) * 4);
        } else if (src.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(outRow, in, static_cast<std::size_t>(std::min(w, bitmap->pitch)));
        }
    }
    if (src.pixel_mode == FT_PIXEL_MODE_BGRA)
        rec.advance = static_cast<std::int16_t>(w);
    rec.x = static_cast<std::int16_t>(slot->bitmap_left);
    rec.y = static_cast<std::int16_t>(slot->bitmap_top);
    rec.width = static_cast<std::uint8_t>(w);
    rec.height = static_cast<std::uint8_t>(h);
    rec.bitmap = std::move(bitmap);
    return out;
}

GlyphEngine::Record* GlyphEngine::cached(std::uint32_t glyph) {
    const auto it = records_.find(glyph);
    return it == records_.end() ? nullptr : &it->second;
}

GlyphEngine::Record* GlyphEngine::cachedOrDrawn(std::uint32_t glyph) {
    // Call without the file's lock: drawable() takes it, and it is not recursive. lock_ is taken
    // twice on this path, which is why it is recursive. Null means that the caller has to load the
    // glyph itself.
    if (!cacheEnabled_)
        return nullptr;
    if (Record* r = cached(glyph))
        return r;
    // A glyph is measured for its box just before it is drawn: one load gives both.
    if (outlineDrawing_ || drawn_.count(glyph))
        return nullptr;
    const GlyphBitmap* bitmap = nullptr;
    GlyphPlacement placement;
    drawable(glyph, bitmap, placement);
    return cached(glyph);
}

GlyphBox GlyphEngine::scaled(GlyphBox b) const {
    if (bitmapScale_ == Fixed26::fromInt(1))
        return b;
    const double s = bitmapScale_.toReal();
    GlyphBox r;
    r.x = Fixed26::fromReal(b.x.toReal() * s);
    r.y = Fixed26::fromReal(b.y.toReal() * s);
    r.width = Fixed26::fromReal(b.width.toReal() * s);
    r.height = Fixed26::fromReal(b.height.toReal() * s);
    r.advance = Fixed26::fromReal(b.advance.toReal() * s);
    return r;
}

Fixed26 GlyphEngine::advance(std::uint32_t glyph) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    Fixed26 a;
    // The cheapest source comes first: a full record, then an advance measured alone, then a load.
    // advances_ is kept apart from records_ because its entries know nothing of the glyph's box.
    if (Record* r = cacheEnabled_ ? cached(glyph) : nullptr; r && r->format == format_) {
        a = Fixed26::fromInt(r->advance);
    } else if (const auto known = advances_.find(glyph); known != advances_.end()) {
        a = Fixed26::fromInt(known->second);
    } else {
        const std::lock_guard<std::mutex> faceGuard(file_->lock());
        std::int16_t measured = 0;
        if (advanceOnly_ && !missing_.count(glyph) && loadAdvance(glyph, measured)) {
            advances_.emplace(glyph, measured);
            a = Fixed26::fromInt(measured);
        } else {
            const Loaded l = loadGlyph(glyph, format_, true);
            // The slot still holds the oversized glyph here, because faceGuard covers both the
            // load and this read.
            if (l.tooLarge)
                a = Fixed26::fromFixed(
                        static_cast<std::int32_t>(file_->face()->glyph->metrics.horiAdvance))
                        .round();
            else if (l.ok)
                a = Fixed26::fromInt(l.record.advance);
        }
    }
    if (bitmapScale_ != Fixed26::fromInt(1))
        a = a * bitmapScale_;
    return a;
}

GlyphBox GlyphEngine::box(std::uint32_t glyph) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    GlyphBox b;
    // Has to come before the file's lock is taken below, as it may draw the glyph and lock the
    // file for that.
    Record* r = cachedOrDrawn(glyph);
    Loaded l;
    if (!r) {
        const std::lock_guard<std::mutex> faceGuard(file_->lock());
        l = loadGlyph(glyph, format_, true);
        if (l.tooLarge)
            return scaled(slotBox());
    }
    const Record rec = r ? *r : l.record;
    if (r || l.ok) {
        b.x = Fixed26::fromInt(rec.x);
        b.y = Fixed26::fromInt(-rec.y);
        b.width = Fixed26::fromInt(rec.width);
        b.height = Fixed26::fromInt(rec.height);
        b.advance = Fixed26::fromInt(rec.advance);
    }
    return scaled(b);
}

GlyphEngine::RunBox GlyphEngine::runBox(const std::vector<Positioned>& glyphs) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    // The box starts as the line's height at an x beyond any glyph, so that the first glyph
    // sets its left edge.
    RunBox overall{Fixed26::fromInt(100000), Fixed26::fromInt(100000), {}, {}, {}};
    Fixed26 yoff;
    const bool colour = file_->scalableBitmap();
    if (!colour) {
        overall.y = -ascent_;
        overall.height = ascent_ + descent_;
    } else {
        // The strike's own metrics, not ascent_ and descent_: the constructor has already scaled
        // those, and the whole box is scaled at the end.
        const FT_Size_Metrics& m = size_->metrics;
        overall.y = -Fixed26::fromFixed(static_cast<std::int32_t>(m.ascender));
        overall.height = Fixed26::fromFixed(static_cast<std::int32_t>(m.ascender - m.descender));
    }
    Fixed26 xmax, ymax;
    for (const Positioned& p : glyphs) {
        // Glyphs that do not move the pen, or are marked to be skipped, add neither ink nor
        // advance to the box.
        if (p.advance == Fixed26{} || p.skip)
            continue;
        Record* r = cachedOrDrawn(p.glyph);
        Loaded l;
        GlyphBox slot;
        bool fromSlot = false;
        if (!r) {
            const std::lock_guard<std::mutex> faceGuard(file_->lock());
            l = loadGlyph(p.glyph, format_, true);
            if (l.tooLarge) {
                // Copied while the file is still locked; after that another engine may load over
                // the slot.
                slot = slotBox();
                fromSlot = true;
            }
        }
        if (fromSlot) {
            const Fixed26 x = overall.xoff + p.xOffset + slot.x;
            const Fixed26 y = yoff + p.yOffset + slot.y;
            overall.x = std::min(overall.x, x);
            overall.y = std::min(overall.y, y);
            xmax = std::max(xmax, x + slot.width);
            ymax = std::max(ymax, y + slot.height);
        } else if (r || l.ok) {
            const Record rec = r ? *r : l.record;
            const Fixed26 x = overall.xoff + p.xOffset + Fixed26::fromInt(rec.x);
            const Fixed26 y = yoff + p.yOffset - Fixed26::fromInt(rec.y);
            overall.x = std::min(overall.x, x);
            overall.y = std::min(overall.y, y);
            // The left edge is rounded up before the width is added, so a glyph 8 wide at x =
            // 10.25 reaches to 19 and not 18.25.
            xmax = std::max(xmax, x.ceil() + Fixed26::fromInt(rec.width));
            ymax = std::max(ymax, y.ceil() + Fixed26::fromInt(rec.height));
        }
        overall.xoff += p.advance;
    }
    // Glyphs can make the box taller than the line, but it never gets lower than the height it
    // started with.
    overall.height = std::max(overall.height, ymax - overall.y);
    overall.width = xmax - overall.x;
    if (colour) {
        const double s = bitmapScale_.toReal();
        overall.x = Fixed26::fromReal(overall.x.toReal() * s);
        overall.y = Fixed26::fromReal(overall.y.toReal() * s);
        overall.width = Fixed26::fromReal(overall.width.toReal() * s);
        overall.height = Fixed26::fromReal(overall.height.toReal() * s);
        overall.xoff = Fixed26::fromReal(overall.xoff.toReal() * s);
    }
    return overall;
}

bool GlyphEngine::drawable(std::uint32_t glyph, const GlyphBitmap*& bitmap,
                           GlyphPlacement& placement) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = drawn_.find(glyph);
    // Each glyph is loaded for drawing once. Blank and failed glyphs are stored too, with a null
    // bitmap, so a space is not rendered again each time. The pointer handed out belongs to the
    // entry in drawn_.
    if (it == drawn_.end()) {
        Loaded l;
        {
            // The file is locked for the load alone; scaling a colour bitmap works on the engine's
            // own copy and does not hold up other engines of the face.
            const std::lock_guard<std::mutex> faceGuard(file_->lock());
            l = loadGlyph(glyph, format_, false);
        }
        Drawn d;
        const Record& r = l.record;
        if (l.ok && r.bitmap && r.width && r.height) {
            if (format_ == GlyphFormat::Color) {
                // Scaled to the size asked for, placed by the scaled box.
                GlyphBox b;
                b.x = Fixed26::fromInt(r.x);
                b.y = Fixed26::fromInt(-r.y);
                b.width = Fixed26::fromInt(r.width);
                b.height = Fixed26::fromInt(r.height);
                b = scaled(b);
                // Sizes are rounded up so that the scaled ink keeps its last column and row: 65
                // pixels at a scale of 0.75 are 48.75 and take 49.
                d.placement = {b.x.truncate(), -b.y.truncate(), b.width.ceil().truncate(),
                               b.height.ceil().truncate()};
                if (d.placement.width > 0 && d.placement.height > 0)
                    d.bitmap = std::make_shared<GlyphBitmap>(ScaleColorGlyph(
                        *r.bitmap, bitmapScale_.toReal(), d.placement.width, d.placement.height));
            } else {
                // Where the bitmap itself says it goes.
                d.placement = {r.x, r.y, r.width, r.height};
                d.bitmap = r.bitmap;
            }
        }
        it = drawn_.emplace(glyph, std::move(d)).first;
    }
    placement = it->second.placement;
    bitmap = it->second.bitmap.get();
    return bitmap != nullptr;
}

void GlyphEngine::outline(std::uint32_t glyph, double originX, double originY,
                          std::vector<PathElement>& path) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    FT_Face face = file_->face();
    if (!FT_IS_SCALABLE(face))
        return;
    {
        const std::lock_guard<std::mutex> libraryGuard(LibraryLock());
        // Made on first use, since most of this class works without it. Creating it needs the
        // library lock, which is given back before the file's lock is taken.
        if (!unscaled_)
            FT_New_Size(face, &unscaled_);
    }
    const std::lock_guard<std::mutex> faceGuard(file_->lock());
    // Must come before the size is set, or the call below would rescale whichever engine's size
    // was active last. This size stays active afterwards, which is harmless because loads
    // elsewhere call activate() first.
    FT_Activate_Size(unscaled_);
    // At one pixel per font unit, so that the outline is as exact as the font.
    FT_Set_Char_Size(face, static_cast<long>(face->units_per_EM) << 6,
                     static_cast<long>(face->units_per_EM) << 6, 0, 0);
    FT_Set_Transform(face, nullptr, nullptr);
    const FT_Error err = FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP);
    FT_GlyphSlot g = face->glyph;
    // On failure, or for a glyph without an outline, path is left as it was.
    if (err || g->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    // The strength is a 24th of the em at any size, so thickening here and scaling down afterwards
    // keeps the proportion: 4 pixels for text of 96.
    if (options_.embolden)
        FT_GlyphSlot_Embolden(g);
    if (options_.obliquen)
        FT_GlyphSlot_Oblique(g);
    AppendOutlinePath(face, g, options_.pixels, originX, originY, path);
}

bool GlyphEngine::contourPoint(std::uint32_t glyph, unsigned point, Fixed26& x, Fixed26& y) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::lock_guard<std::mutex> faceGuard(file_->lock());
    activate();
    FT_Face face = file_->face();
    // Loads with the gray flags whatever the engine draws in, so the point sits where hinting puts
    // it. Neither thickening nor slanting is applied, and y keeps FreeType's upward direction.
    if (FT_Load_Glyph(face, glyph, loadFlags(GlyphFormat::Gray, false)) != 0)
        return false;
    const FT_Outline& o = face->glyph->outline;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || point > static_cast<unsigned>(o.n_points))
        return false;
    // An empty outline, such as a space's, has no points; point 0 of it is taken to be the origin.
    if (o.n_points == 0) {
        x = y = Fixed26{};
        return true;
    }
    x = Fixed26::fromFixed(static_cast<std::int32_t>(o.points[point].x));
    y = Fixed26::fromFixed(static_cast<std::int32_t>(o.points[point].y));
    return true;
}
