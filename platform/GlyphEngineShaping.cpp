// HarfBuzz's view of a glyph engine: shaping asks the engine, not the font's own tables, for
// glyphs, advances and boxes, so that what is shaped is what is measured and drawn.
#include "GlyphEngine.h"

#include <hb.h>

namespace {

GlyphEngine& engineOf(void* data) {
    return *static_cast<GlyphEngine*>(data);
}

hb_bool_t fontExtents(hb_font_t*, void* data, hb_font_extents_t* extents, void*) {
    GlyphEngine& e = engineOf(data);
    extents->ascender = e.ascent().v;
    extents->descender = e.descent().v;
    extents->line_gap = e.leading().v;
    return true;
}

hb_bool_t nominalGlyph(hb_font_t*, void* data, hb_codepoint_t unicode, hb_codepoint_t* glyph,
                       void*) {
    *glyph = engineOf(data).glyphIndex(unicode);
    return *glyph != 0;
}

// Variation selectors are not looked up: the base character's own glyph is used.
hb_bool_t variationGlyph(hb_font_t*, void* data, hb_codepoint_t unicode, hb_codepoint_t,
                         hb_codepoint_t* glyph, void*) {
    *glyph = engineOf(data).glyphIndex(unicode);
    return *glyph != 0;
}

hb_position_t horizontalAdvance(hb_font_t*, void* data, hb_codepoint_t glyph, void*) {
    return engineOf(data).advance(glyph).v;
}

// Kerning is off: text is placed by its characters' own advances.
hb_position_t horizontalKerning(hb_font_t*, void*, hb_codepoint_t, hb_codepoint_t, void*) {
    return 0;
}

hb_bool_t glyphExtents(hb_font_t*, void* data, hb_codepoint_t glyph, hb_glyph_extents_t* extents,
                       void*) {
    const GlyphBox b = engineOf(data).box(glyph);
    extents->x_bearing = b.x.v;
    extents->y_bearing = b.y.v;
    extents->width = b.width.v;
    extents->height = b.height.v;
    return true;
}

hb_bool_t contourPoint(hb_font_t*, void* data, hb_codepoint_t glyph, unsigned int point,
                       hb_position_t* x, hb_position_t* y, void*) {
    Fixed26 fx, fy;
    if (engineOf(data).contourPoint(glyph, point, fx, fy)) {
        *x = fx.v;
        *y = fy.v;
        return true;
    }
    *x = *y = 0;
    return false;
}

hb_font_funcs_t* engineFuncs() {
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* f = hb_font_funcs_create();
        hb_font_funcs_set_font_h_extents_func(f, fontExtents, nullptr, nullptr);
        hb_font_funcs_set_nominal_glyph_func(f, nominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_variation_glyph_func(f, variationGlyph, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(f, horizontalAdvance, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_kerning_func(f, horizontalKerning, nullptr, nullptr);
        hb_font_funcs_set_glyph_extents_func(f, glyphExtents, nullptr, nullptr);
        hb_font_funcs_set_glyph_contour_point_func(f, contourPoint, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

} // namespace

hb_font_t* GlyphEngine::hbFont() {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!hbFont_) {
        hbFont_ = hb_font_create(file_->hbFace());
        hb_font_set_funcs(hbFont_, engineFuncs(), this, nullptr);
        const int scale = Fixed26::fromInt(options_.pixels).v;
        // y grows downward in every box the engine gives.
        hb_font_set_scale(hbFont_, scale, -scale);
        hb_font_set_ppem(hbFont_, static_cast<unsigned>(options_.pixels),
                         static_cast<unsigned>(options_.pixels));
        hb_font_set_ptem(hbFont_, static_cast<float>(options_.pixels * 72.0 / 96.0));
        hb_font_make_immutable(hbFont_);
    }
    return hbFont_;
}
