#pragma once
// The fonts that draw the text of one script in one requested font: the face the request names
// (or what stands in for it) and, for characters it lacks, the faces fontconfig sorts after
// it. Internal to the platform layer.
//
// Sets and their engines are owned by one process-wide cache and shared by everyone who asks
// for the same font, on any thread; a set or engine handed out stays valid as long as its
// shared pointer is held, even after the cache has let it go.
#include "FontCatalog.h"
#include "FontRequest.h"
#include "GlyphEngine.h"

#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class FontSet {
public:
    FontSet(const FontRequest& request, int script);

    // The face the request resolves to for this script; null when no installed font can draw
    // the script (see box()).
    GlyphEngine* primary() const { return primary_.get(); }
    // No font can draw the script: every character is an empty box a pixel size wide.
    bool box() const { return !primary_; }
    int pixels() const { return request_.pixels; }
    // The engine at index (0 the primary, then the fallbacks in order), loaded on first use;
    // null when it cannot be loaded.
    GlyphEngine* engine(std::size_t index);
    // The engine and glyph that draw c: the primary's glyph when it has one, else the first
    // fallback's that has one, else the primary's missing glyph (index 0, glyph 0). Control
    // characters of line breaks are never looked up elsewhere.
    std::pair<std::size_t, std::uint32_t> glyphFor(char32_t c);

private:
    void queryFallbacks();

    FontRequest request_;
    int script_;
    std::shared_ptr<GlyphEngine> primary_;
    bool queried_ = false;
    std::vector<std::string> fallbacks_;
    std::string primaryFamily_;
    bool viaSubstitute_ = false;
    FaceSlant primarySlant_ = FaceSlant::Upright;
    std::string styleName_;                             // the primary face's own style name
    std::vector<std::shared_ptr<GlyphEngine>> engines_; // [0] is primary_
    std::vector<bool> tried_;
    std::mutex lock_;
};

// The set for request and script (see ScriptRuns.h; Latin and shared characters share one).
std::shared_ptr<FontSet> FontSetFor(const FontRequest& request, int script);

// Drops every cached set and engine, so that fonts added since are seen. Those still held
// elsewhere stay valid.
void ForgetFontSets();
