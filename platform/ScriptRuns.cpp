/*
 * Cuts UTF-16 text into runs for shaping and answers questions about a run's script. SplitIntoRuns
 * fills three arrays with one entry per code unit (script, bidirectional level, kind) and then
 * cuts wherever one of them changes. The runs come out in logical order; VisualOrder takes their
 * levels and gives the order for drawing. The remaining functions map a run's script code to what
 * font selection and HarfBuzz need, and hold no state.
 */
#include "ScriptRuns.h"

#include <hb.h>
#include <memory>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace {

// The scripts of no characters' own: they take their neighbours'.
bool sharedScript(int s) {
    // Unknown counts as shared too, so a character ICU has no script for does not break the run it
    // stands in.
    return s == script::Common || s == script::Inherited || s == script::Unknown;
}

bool isMark(char32_t c) {
    const std::int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK || t == U_ENCLOSING_MARK;
}

// Longer runs are cut, so that one shaping call stays small.
constexpr std::size_t MaxRunLength = 4096;

} // namespace

// i must be below text.size(). The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600
// and 2 units. A surrogate without its partner is returned as it is, with 1 unit, so a caller that
// advances by units still moves on. units may be null.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t* units) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
        const char16_t low = text[i + 1];
        if (low >= 0xDC00 && low < 0xE000) {
            if (units)
                *units = 2;
            return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    if (units)
        *units = 1;
    return c;
}

std::vector<ScriptRun> SplitIntoRuns(std::u16string_view text) {
    const std::size_t n = text.size();
    std::vector<int> scripts(n, script::Common);
    // Scripts, resolved over the text: shared characters take the script of the run they are
    // in, or of the run that follows when they begin the text.
    std::size_t runStart = 0;
    // The script of the open run, which began at runStart. While it is a shared one, no character
    // with a script of its own has been met yet.
    int current = script::Common;
    for (std::size_t i = 0; i < n;) {
        std::size_t units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        UErrorCode err = U_ZERO_ERROR;
        const int s = uscript_getScript(static_cast<UChar32>(c), &err);
        if (!(s == current || sharedScript(s))) {
            // The first real script takes over the open run without closing it, which is how
            // leading shared characters get it. Later a different script closes the run, unless
            // the character is a mark. For an opening bracket, a Cyrillic letter and a Latin
            // letter, units 0 and 1 become Cyrillic and a Latin run opens at 2.
            if (sharedScript(current)) {
                current = s;
            } else if (!isMark(c)) {
                for (std::size_t k = runStart; k < i; ++k)
                    scripts[k] = current;
                runStart = i;
                current = s;
            }
        }
        i += units;
    }
    // The loop above stores a run when the next one begins, so the last is stored here.
    for (std::size_t k = runStart; k < n; ++k)
        scripts[k] = current;

    std::vector<UBiDiLevel> levels(n, 0);
    if (n > 0) {
        UErrorCode err = U_ZERO_ERROR;
        std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_open(), ubidi_close);
        // A painter's default direction follows the text: the first strong character decides.
        ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.data()),
                      static_cast<int32_t>(n), UBIDI_DEFAULT_LTR, nullptr, &err);
        // If ICU fails, the levels stay 0 and the whole text is taken as left to right.
        if (U_SUCCESS(err))
            for (std::size_t i = 0; i < n; ++i)
                levels[i] = ubidi_getLevelAt(bidi.get(), static_cast<int32_t>(i));
    }

    // Line separators run left to right and stand apart from the text around them; every
    // object replacement character is a run of its own.
    std::vector<RunKind> kinds(n, RunKind::Text);
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == 0x2028) {
            kinds[i] = RunKind::LineSeparator;
            // An odd level is right to left; one less is the even level just below, so 1 becomes 0
            // and 3 becomes 2.
            if (levels[i] & 1)
                --levels[i];
        } else if (text[i] == 0xFFFC) {
            kinds[i] = RunKind::Object;
        }
    }

    std::vector<ScriptRun> runs;
    std::size_t start = 0;
    // i goes one past the last unit so that the final run is closed as well; empty text skips the
    // loop and gives no runs. Units are compared with the first unit of the open run. The length
    // test cuts 5000 units of plain Latin text into runs of 4096 and 904.
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && levels[i] == levels[start] && kinds[i] == kinds[start] &&
            kinds[i] != RunKind::Object && (scripts[i] == scripts[start] || text[i] == u'.') &&
            i - start < MaxRunLength)
            continue;
        if (i > start)
            runs.push_back({start, i - start, scripts[start], (levels[start] & 1) != 0,
                            levels[start], kinds[start]});
        start = i;
    }
    return runs;
}

// ICU's map holds, for each place from left to right, the index of the run that stands there.
// Levels 0, 1, 1, 0 give 0, 2, 1, 3: the two right-to-left runs change places and the outer ones
// stay.
std::vector<std::size_t> VisualOrder(const std::vector<ScriptRun>& runs) {
    std::vector<std::size_t> order(runs.size());
    if (runs.empty())
        return order;
    std::vector<UBiDiLevel> levels(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        levels[i] = runs[i].level;
    std::vector<int32_t> map(runs.size());
    ubidi_reorderVisual(levels.data(), static_cast<int32_t>(runs.size()), map.data());
    for (std::size_t i = 0; i < runs.size(); ++i)
        order[i] = static_cast<std::size_t>(map[i]);
    return order;
}

int FontScript(int s) {
    // Shared scripts and Latin both become Common, so a space or digit without a script does not
    // ask for another font than the Latin text beside it.
    return sharedScript(s) || s == script::Latin ? script::Common : s;
}

const char* ScriptLanguage(int s) {
    struct Entry {
        int script;
        const char* lang;
    };
    static constexpr Entry table[] = {
        {USCRIPT_GREEK, "el"},
        {USCRIPT_CYRILLIC, "ru"},
        {USCRIPT_ARMENIAN, "hy"},
        {USCRIPT_HEBREW, "he"},
        {USCRIPT_ARABIC, "ar"},
        {USCRIPT_SYRIAC, "syr"},
        {USCRIPT_THAANA, "dv"},
        {USCRIPT_DEVANAGARI, "hi"},
        {USCRIPT_BENGALI, "bn"},
        {USCRIPT_GURMUKHI, "pa"},
        {USCRIPT_GUJARATI, "gu"},
        {USCRIPT_ORIYA, "or"},
        {USCRIPT_TAMIL, "ta"},
        {USCRIPT_TELUGU, "te"},
        {USCRIPT_KANNADA, "kn"},
        {USCRIPT_MALAYALAM, "ml"},
        {USCRIPT_SINHALA, "si"},
        {USCRIPT_THAI, "th"},
        {USCRIPT_LAO, "lo"},
        {USCRIPT_TIBETAN, "bo"},
        {USCRIPT_MYANMAR, "my"},
        {USCRIPT_GEORGIAN, "ka"},
        {USCRIPT_HANGUL, "ko"},
        {USCRIPT_ETHIOPIC, "am"},
        {USCRIPT_CHEROKEE, "chr"},
        {USCRIPT_UCAS, "cr"},
        {USCRIPT_OGHAM, "sga"},
        {USCRIPT_RUNIC, "non"},
        {USCRIPT_KHMER, "km"},
        {USCRIPT_MONGOLIAN, "mn"},
        {USCRIPT_HIRAGANA, "ja"},
        {USCRIPT_KATAKANA, "ja"},
        {USCRIPT_BOPOMOFO, "zh-TW"},
        {USCRIPT_YI, "ii"},
        {USCRIPT_OLD_ITALIC, "ett"},
        {USCRIPT_GOTHIC, "got"},
        {USCRIPT_DESERET, "en"},
        {USCRIPT_TAGALOG, "fil"},
        {USCRIPT_HANUNOO, "hnn"},
        {USCRIPT_BUHID, "bku"},
        {USCRIPT_TAGBANWA, "tbw"},
        {USCRIPT_COPTIC, "cop"},
        {USCRIPT_LIMBU, "lif"},
        {USCRIPT_TAI_LE, "tdd"},
        {USCRIPT_LINEAR_B, "grc"},
        {USCRIPT_UGARITIC, "uga"},
        {USCRIPT_SHAVIAN, "en"},
        {USCRIPT_OSMANYA, "so"},
        {USCRIPT_CYPRIOT, "grc"},
        {USCRIPT_BUGINESE, "bug"},
        {USCRIPT_NEW_TAI_LUE, "khb"},
        {USCRIPT_GLAGOLITIC, "cu"},
        {USCRIPT_TIFINAGH, "shi"},
        {USCRIPT_SYLOTI_NAGRI, "syl"},
        {USCRIPT_OLD_PERSIAN, "peo"},
        {USCRIPT_KHAROSHTHI, "pra"},
        {USCRIPT_BALINESE, "ban"},
        {USCRIPT_CUNEIFORM, "akk"},
        {USCRIPT_PHOENICIAN, "phn"},
        {USCRIPT_PHAGS_PA, "lzh"},
        {USCRIPT_NKO, "man"},
        {USCRIPT_SUNDANESE, "su"},
        {USCRIPT_LEPCHA, "lep"},
        {USCRIPT_OL_CHIKI, "sat"},
        {USCRIPT_VAI, "vai"},
        {USCRIPT_SAURASHTRA, "saz"},
        {USCRIPT_KAYAH_LI, "eky"},
        {USCRIPT_REJANG, "rej"},
        {USCRIPT_LYCIAN, "xlc"},
        {USCRIPT_CARIAN, "xcr"},
        {USCRIPT_LYDIAN, "xld"},
        {USCRIPT_CHAM, "cjm"},
        {USCRIPT_LANNA, "nod"},
        {USCRIPT_TAI_VIET, "blt"},
        {USCRIPT_AVESTAN, "ae"},
        {USCRIPT_EGYPTIAN_HIEROGLYPHS, "egy"},
        {USCRIPT_SAMARITAN, "smp"},
        {USCRIPT_LISU, "lis"},
        {USCRIPT_BAMUM, "bax"},
        {USCRIPT_JAVANESE, "jv"},
        {USCRIPT_MEITEI_MAYEK, "mni"},
        {USCRIPT_IMPERIAL_ARAMAIC, "arc"},
        {USCRIPT_OLD_SOUTH_ARABIAN, "xsa"},
        {USCRIPT_INSCRIPTIONAL_PARTHIAN, "xpr"},
        {USCRIPT_INSCRIPTIONAL_PAHLAVI, "pal"},
        {USCRIPT_ORKHON, "otk"},
        {USCRIPT_KAITHI, "bh"},
        {USCRIPT_BATAK, "bbc"},
        {USCRIPT_BRAHMI, "pra"},
        {USCRIPT_MANDAIC, "myz"},
        {USCRIPT_CHAKMA, "ccp"},
    };
    // Scripts missing from the table, Latin and Han among them, fall through to the empty string.
    // The strings are literals, so the caller may keep the pointer and must not free it.
    for (const Entry& e : table)
        if (e.script == s)
            return e.lang;
    return "";
}

// False does not mean that a script is simple to shape: Arabic, Thai and Tibetan get false here
// too.
bool ScriptNeedsOpenType(int s) {
    switch (s) {
    case USCRIPT_SYRIAC:
    case USCRIPT_THAANA:
    case USCRIPT_DEVANAGARI:
    case USCRIPT_BENGALI:
    case USCRIPT_GURMUKHI:
    case USCRIPT_GUJARATI:
    case USCRIPT_ORIYA:
    case USCRIPT_TAMIL:
    case USCRIPT_TELUGU:
    case USCRIPT_KANNADA:
    case USCRIPT_MALAYALAM:
    case USCRIPT_SINHALA:
    case USCRIPT_KHMER:
    case USCRIPT_NKO:
        return true;
    default:
        return false;
    }
}

unsigned ScriptTag(int s) {
    // ICU's short name is the four-letter ISO 15924 code, such as Latn for 25, which HarfBuzz
    // packs into 0x4C61746E. A code ICU has no name for gives null and is shaped as Common.
    const char* name = uscript_getShortName(static_cast<UScriptCode>(s));
    if (!name)
        return HB_SCRIPT_COMMON;
    return hb_script_from_string(name, -1);
}
