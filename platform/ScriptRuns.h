#pragma once
// Text split into the runs it is shaped in: a run has one script and one direction. Internal to
// the platform layer.
//
// Characters of no script of their own (spaces, punctuation, digits, marks) join the run
// around them, those at the start the first run after them; a mark never leaves its base.
// Directions follow the Unicode bidirectional algorithm; the paragraph runs the way its first
// strong character does (left to right when it has none).
#include <cstddef>
#include <string_view>
#include <vector>

// Script codes are ICU's (UScriptCode); these few matter to choosing fonts.
namespace script {
constexpr int Common = 0;
constexpr int Inherited = 1;
constexpr int Latin = 25;
constexpr int Unknown = 103;
} // namespace script

// Line separators make runs of their own; an object replacement character is not drawn and is
// measured as an inline object nothing has sized (see TextLayout.cpp).
enum class RunKind : unsigned char { Text, LineSeparator, Object };

struct ScriptRun {
    std::size_t start = 0, length = 0; // UTF-16 code units
    int script = script::Common;
    bool rightToLeft = false;
    unsigned char level = 0; // the bidirectional embedding level; odd is right to left
    RunKind kind = RunKind::Text;
};

// The runs of text in logical order, each at most a few thousand units long.
std::vector<ScriptRun> SplitIntoRuns(std::u16string_view text);

// The order runs are drawn in from left to right: indexes into runs.
std::vector<std::size_t> VisualOrder(const std::vector<ScriptRun>& runs);

// The script fonts are chosen for: text of no particular script and Latin text share one.
int FontScript(int script);

// The language fontconfig is asked to cover for text of script (RFC 3066), empty for scripts
// of many languages.
const char* ScriptLanguage(int script);

// Whether text of script can only be shaped with a font's OpenType tables for it (Indic scripts,
// Syriac, Thaana, Sinhala, Khmer, N'Ko): a font without them does not draw it at all.
bool ScriptNeedsOpenType(int script);

// The script tag HarfBuzz shapes script with (ISO 15924, as four letters in an integer).
unsigned ScriptTag(int script);

// The Unicode character in text at i (a surrogate pair read whole) and its length in units.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t* units);
