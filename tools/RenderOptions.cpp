/*
 * Reads the command line into a RenderOptions through tables that map each long option name to a
 * setter and to whether it takes a value. parseArguments walks the arguments, turns short names
 * into long ones, finds the rule and runs its setter, which checks the text and returns an error
 * or an empty string. Once the walk is done, checkCombinations tests what depends on several
 * options together. optionWarnings reports values that are accepted but held to a range, and
 * usageText must be kept in step with the tables by hand.
 */
#include "tools/RenderOptions.h"

#include "engine/OutlineTag.h"
#include "platform/Bitmap.h"
#include "platform/SysUtils.h"

#include <charconv>
#include <functional>
#include <map>
#include <set>

namespace {

// Succeeds only when the whole text is a decimal number that fits an int, so "12px", "1.5" and ""
// fail. from_chars reads a minus sign but not a plus, hence the skipped '+'. value may have been
// written even when the result is false, as for "12px", so callers use it only on success.
bool parseInt(std::string_view text, int& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return first != last && ec == std::errc() && end == last;
}

// Splits "a<sep>b<sep>..." into exactly count integers.
bool parseInts(std::string_view text, char sep, std::size_t count, std::vector<int>& out) {
    out.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(sep, start);
        int value = 0;
        // An empty part fails here, so "1,,3" and a trailing separator as in "1,2," are refused.
        // The last part runs to the end of the text, because find returns npos when no separator
        // is left.
        if (!parseInt(text.substr(start, end == std::string_view::npos ? end : end - start), value))
            return false;
        out.push_back(value);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // The count is tested after the split, so too few and too many numbers are refused alike.
    // Callers may index out up to count - 1 only after a true result.
    return out.size() == count;
}

using Setter = std::function<std::string(RenderOptions&, const std::string&)>;

// One row of the option tables. takesValue decides whether parseArguments consumes a value; a rule
// without one has its setter called with an empty string.
struct OptionRule {
    bool takesValue;
    Setter set; // returns an error text, empty on success
};

std::string setEffect(RenderOptions& o, const std::string& v) {
    int effect = 0;
    // The EFF_ constants bound the range, while the message states it as 0 to 5 in words.
    // playerOptions casts the number to the player's enumeration, so a value outside the range
    // must not get through.
    if (!parseInt(v, effect) || effect < EFF_NONE || effect > EFF_CHAR_SCROLL)
        return "effect must be a number from 0 to 5, not '" + v + "'";
    o.effect = effect;
    return {};
}

std::string setBox(RenderOptions& o, const std::string& v) {
    std::vector<int> n;
    if (!parseInts(v, ',', 4, n))
        return "box must be four integers LEFT,TOP,RIGHT,BOTTOM, not '" + v + "'";
    // Equal edges pass, so an empty box such as 10,10,10,50 is accepted. Whether the box lies
    // inside the image cannot be told yet, because the image's size may come from a picture that
    // is loaded later; textBoxOf tests that.
    if (n[0] > n[2] || n[1] > n[3])
        return "box must have LEFT <= RIGHT and TOP <= BOTTOM, not '" + v + "'";
    o.box = TextBox{n[0], n[1], n[2], n[3]};
    return {};
}

std::string setEncoding(RenderOptions& o, const std::string& v) {
    static const std::map<std::string, MessageEncoding> names = {
        {"auto", MessageEncoding::Auto},
        {"shift-jis", MessageEncoding::ShiftJis},
        {"utf-8", MessageEncoding::Utf8},
    };
    // The names are matched exactly, so "UTF-8" in capitals is refused.
    const auto name = names.find(v);
    if (name == names.end())
        return "encoding must be shift-jis, utf-8 or auto, not '" + v + "'";
    o.encoding = name->second;
    return {};
}

// The prefix is the start of each picture's name inside the output folder, never a way out of
// it.
std::string setPrefix(RenderOptions& o, const std::string& v) {
    // Tested apart from the characters below so that the message can say what is wrong: an empty
    // name has no offending text to quote.
    if (v.empty())
        return "prefix must not be empty";
    if (v.find_first_of("/\\") != std::string::npos || v == "." || v == "..")
        return "prefix must be a part of a file name, without '/' or '\\' and not '.' or '..', "
               "not '" +
               v + "'";
    o.prefix = v;
    return {};
}

std::string setSize(RenderOptions& o, const std::string& v) {
    std::vector<int> n;
    // parseInts comes first in the chain, so n is indexed only when it holds two numbers. The
    // sides are bounded one by one and then by their product, which is computed in long long so
    // that two large sides cannot overflow an int.
    if (!parseInts(v, 'x', 2, n) || n[0] < 1 || n[1] < 1 || n[0] > MaxPictureSide ||
        n[1] > MaxPictureSide ||
        static_cast<long long>(n[0]) * static_cast<long long>(n[1]) > MaxPictureArea)
        return "size must be WIDTHxHEIGHT, each from 1 to " + std::to_string(MaxPictureSide) +
               " and at most " + std::to_string(MaxPictureArea) + " pixels, not '" + v + "'";
    o.size = ImageSize{n[0], n[1]};
    return {};
}

// A colour as StringToColor reads it; the error names what the colour is for and an example of
// each form.
Setter colour(TColor RenderOptions::*member, std::string what, std::string name,
              std::string number) {
    // Captures by copy, because the setter is kept in a static table long after the strings passed
    // to colour are gone.
    return [=](RenderOptions& o, const std::string& v) {
        try {
            // StringToColor reports unreadable text by throwing. The exception is turned into an
            // error text here, since setters report failure through their return value.
            o.*member = StringToColor(AnsiString(v));
        } catch (const Exception&) {
            return what + " must be a colour name such as " + name + " or a number such as " +
                   number + ", not '" + v + "'";
        }
        return std::string();
    };
}

std::string setLineBreak(RenderOptions& o, const std::string& v) {
    static const std::map<std::string, msgview::LineBreak> names = {
        {"character", msgview::LineBreak::Character},
        {"strict", msgview::LineBreak::Strict},
        {"normal", msgview::LineBreak::Normal},
        {"loose", msgview::LineBreak::Loose},
    };
    // As with the encodings, the lookup is exact and an unknown name leaves the option as it was.
    const auto name = names.find(v);
    if (name == names.end())
        return "line break must be character, strict, normal or loose, not '" + v + "'";
    o.lineBreak = name->second;
    return {};
}

// Any whole number, held to 0 to 4 as the outline tags' widths are; optionWarnings names one
// that is held.
std::string setOutlineWidth(RenderOptions& o, const std::string& v) {
    int width = 0;
    if (!parseInt(v, width))
        return "outline width must be a whole number, not '" + v + "'";
    // Stored as given, even out of range: optionWarnings needs the original number to name it, and
    // a clamped value would silence the warning.
    o.outlineWidth = width;
    return {};
}

// Makes the setter of a switch. value is what the option sets when it is present, so --no-cursor
// stores false in showCursor while most switches store true. The setter ignores its text and
// cannot fail.
Setter flag(bool RenderOptions::*member, bool value) {
    return [member, value](RenderOptions& o, const std::string&) {
        o.*member = value;
        return std::string();
    };
}

// Makes the setter of a plain text option. what is kept as a pointer, so it must outlive the
// table; the callers pass string literals. Empty text is refused, as an empty picture or animation
// name elsewhere means that none was given.
Setter text(std::string RenderOptions::*member, const char* what) {
    return [member, what](RenderOptions& o, const std::string& v) {
        if (v.empty())
            return std::string(what) + " must not be empty";
        o.*member = v;
        return std::string();
    };
}

// Built on the first call and kept for the rest of the run, so pointers to its rules stay valid. A
// new option needs a row here or in modeTable, a line in usageText, and a short name in shortNames
// if it has one.
const std::map<std::string, OptionRule>& optionTable() {
    static const std::map<std::string, OptionRule> table = {
        {"--effect", {true, setEffect}},
        {"--box", {true, setBox}},
        {"--enter-key-wait", {false, flag(&RenderOptions::enterKeyWait, true)}},
        {"--last-key-wait", {false, flag(&RenderOptions::lastKeyWait, true)}},
        {"--no-cursor", {false, flag(&RenderOptions::showCursor, false)}},
        {"--shadow", {false, flag(&RenderOptions::shadow, true)}},
        {"--shadow-color",
         {true, colour(&RenderOptions::shadowColor, "shadow colour", "clSilver", "$00C0C0C0")}},
        {"--line-break", {true, setLineBreak}},
        {"--ruby", {false, flag(&RenderOptions::ruby, true)}},
        {"--outline", {false, flag(&RenderOptions::outline, true)}},
        {"--outline-color",
         {true, colour(&RenderOptions::outlineColor, "outline colour", "clBlack", "$00000000")}},
        {"--outline-width", {true, setOutlineWidth}},
        {"--punctuation-pause", {false, flag(&RenderOptions::punctuationPause, true)}},
        {"--escapes", {false, flag(&RenderOptions::escapes, true)}},
        {"--hanging-punctuation", {false, flag(&RenderOptions::hangingPunctuation, true)}},
        {"--punctuation-spacing", {false, flag(&RenderOptions::punctuationSpacing, true)}},
        {"--latin-spacing", {false, flag(&RenderOptions::latinSpacing, true)}},
        {"--justify", {false, flag(&RenderOptions::justify, true)}},
        {"--book-ruby", {false, flag(&RenderOptions::bookRuby, true)}},
        {"--vertical", {false, flag(&RenderOptions::vertical, true)}},
        {"--digits-across", {false, flag(&RenderOptions::digitsAcross, true)}},
        {"--emphasis", {false, flag(&RenderOptions::emphasis, true)}},
        {"--picture", {true, text(&RenderOptions::picture, "picture")}},
        {"--size", {true, setSize}},
        {"--out", {true, text(&RenderOptions::outDir, "output folder")}},
        {"--prefix", {true, setPrefix}},
        {"--encoding", {true, setEncoding}},
        {"--quiet", {false, flag(&RenderOptions::quiet, true)}},
        {"--verbose", {false, flag(&RenderOptions::verbose, true)}},
    };
    return table;
}

// Also the source of the limit in setKeyHold's message, 60000 / 1000 = 60 seconds; the help text
// repeats the number by hand.
constexpr int MaxKeyHoldMs = 60'000;

// Milliseconds, "1500ms" or "1500", or seconds to the millisecond, "2s" or "1.5s".
std::string setKeyHold(RenderOptions& o, const std::string& v) {
    std::string_view t = v;
    bool seconds = false;
    // "ms" must be tried before "s", because "1500ms" ends with both. Text without a unit stays in
    // milliseconds.
    if (t.ends_with("ms")) {
        t.remove_suffix(2);
    } else if (t.ends_with('s')) {
        t.remove_suffix(1);
        seconds = true;
    }
    // A point is looked for only in seconds. In "1.5ms" it therefore stays in the whole part,
    // where the digits test refuses it.
    const std::size_t point = seconds ? t.find('.') : std::string_view::npos;
    const std::string_view whole = t.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
    // Tests for digits alone, which keeps out signs, spaces and empty parts before stoll sees
    // them. The length limit keeps the arithmetic in range: nine digits times 1000 fits easily in
    // a long long, so the bound can be tested afterwards.
    const auto digits = [](std::string_view d, std::size_t most) {
        return !d.empty() && d.size() <= most &&
               d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Stays negative when the text cannot be read, so unreadable and too long times share the one
    // error below.
    long long ms = -1;
    if (digits(whole, 9) && (point == std::string_view::npos || digits(fraction, 3))) {
        ms = std::stoll(std::string(whole)) * (seconds ? 1000 : 1);
        // Pads the fraction to three digits so that it reads as milliseconds: "1.5s" gives "500"
        // and 1000 + 500 = 1500, and "0.25s" gives "250". Without the padding, "1.5s" would come
        // out as 1005.
        if (point != std::string_view::npos)
            ms += std::stoll((std::string(fraction) + "00").substr(0, 3));
    }
    if (ms < 0 || ms > MaxKeyHoldMs)
        return "key hold must be a time such as 1500ms or 1.5s, at most " +
               std::to_string(MaxKeyHoldMs / 1000) + "s, not '" + v + "'";
    o.keyHoldMs = static_cast<int>(ms);
    return {};
}

// Whole numbers from low to high.
Setter bounded(int RenderOptions::*member, int low, int high, const char* what) {
    // Both bounds are inclusive and appear in the message, so the check and its text cannot drift
    // apart. what is captured as a pointer and has to be a literal or live as long as the table.
    return [member, low, high, what](RenderOptions& o, const std::string& v) {
        int value = 0;
        if (!parseInt(v, value) || value < low || value > high)
            return std::string(what) + " must be a whole number from " + std::to_string(low) +
                   " to " + std::to_string(high) + ", not '" + v + "'";
        o.*member = value;
        return std::string();
    };
}

std::string setQuality(RenderOptions& o, const std::string& v) {
    int quality = 0;
    // Both ends are allowed. The text must be a bare number: "80%" and "80.5" are refused by
    // parseInt.
    if (!parseInt(v, quality) || quality < 0 || quality > 100)
        return "quality must be a whole number from 0 to 100, not '" + v + "'";
    o.quality = quality;
    return {};
}

// The options of the modes besides the pictures: the animated preview and the checker.
const std::map<std::string, OptionRule>& modeTable() {
    // Lookup treats these like the others; that some of them need --animate or --check is tested
    // in checkCombinations, after the last argument, so their order on the command line does not
    // matter.
    static const std::map<std::string, OptionRule> table = {
        {"--animate", {true, text(&RenderOptions::animation, "animation file")}},
        {"--key-hold", {true, setKeyHold}},
        {"--frame-rate", {true, bounded(&RenderOptions::frameRate, 1, 60, "frame rate")}},
        {"--quality", {true, setQuality}},
        {"--check", {false, flag(&RenderOptions::check, true)}},
        {"--per-line", {false, flag(&RenderOptions::perLine, true)}},
    };
    return table;
}

// Takes a long name; short ones must be replaced first. The result points into a static table, so
// it stays valid after the call, and is null for an unknown name. optionTable is searched first
// and would win if a name stood in both.
const OptionRule* findOption(const std::string& name) {
    for (const auto* table : {&optionTable(), &modeTable()})
        if (const auto rule = table->find(name); rule != table->end())
            return &rule->second;
    return nullptr;
}

// -h is absent because parseArguments answers it before any lookup. The names on the right must be
// keys of one of the option tables, or the short form is reported as unknown.
const std::map<std::string, std::string>& shortNames() {
    static const std::map<std::string, std::string> names = {
        {"-e", "--effect"}, {"-b", "--box"},   {"-p", "--picture"}, {"-s", "--size"},
        {"-o", "--out"},    {"-q", "--quiet"}, {"-v", "--verbose"},
    };
    return names;
}

} // namespace

namespace {

// The options that belong to one mode and mean nothing in the others.
ParseResult checkCombinations(const RenderOptions& o, const std::set<std::string>& given) {
    // Tested first, so a command line with several mistakes of combination reports the missing
    // file.
    if (o.messageFiles.empty())
        return {ParseOutcome::Error, "no message file given"};
    // Playing takes one message, while --check goes through a list. Naming the first two files
    // helps to spot an option's value that was taken for a file.
    if (!o.check && o.messageFiles.size() > 1)
        return {ParseOutcome::Error, "more than one message file given ('" + o.messageFiles[0] +
                                         "' and '" + o.messageFiles[1] + "')"};
    if (o.check && !o.animation.empty())
        return {ParseOutcome::Error, "--check and --animate cannot be used together"};
    if (o.perLine && !o.check)
        return {ParseOutcome::Error, "option '--per-line' only applies with --check"};
    // These options have values to fall back on, so the options alone cannot show whether the user
    // gave them; the set of names seen does. Using one without an animation is an error and not
    // silently ignored.
    for (const char* name : {"--key-hold", "--frame-rate", "--quality"})
        if (given.count(name) && o.animation.empty())
            return {ParseOutcome::Error,
                    "option '" + std::string(name) + "' only applies with --animate"};
    return {ParseOutcome::Run, {}};
}

} // namespace

// Stops at the first error, leaving options filled from the arguments before it, so the caller
// should use them only when the outcome is Run. A repeated option is set again and the last value
// wins, except that message files add up.
ParseResult parseArguments(const std::vector<std::string>& args, RenderOptions& options) {
    std::set<std::string> given;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // The first "--" ends the options, so a file whose name starts with '-' can follow it. A
        // second "--" is itself taken as a file name.
        if (!onlyFiles && arg == "--") {
            onlyFiles = true;
            continue;
        }
        // Help ends the parsing at once, so mistakes after it and a missing message file go
        // unreported, while an error before it is returned first.
        if (!onlyFiles && (arg == "-h" || arg == "--help"))
            return {ParseOutcome::Help, {}};
        // A lone "-" is a file name, standing for standard input. An empty argument also counts as
        // a file, and testing for it first keeps arg[0] from being read on an empty string.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            // messageFile keeps the first file for the modes that play one message; messageFiles
            // holds the full list.
            if (options.messageFiles.empty())
                options.messageFile = arg;
            options.messageFiles.push_back(arg);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // A value may be attached to a long option only. The split is at the first '=', so
        // "--out=a=b" sets the folder "a=b". "-e=3" is left whole and ends as an unknown option.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        // From here on the long name is used, so the tables need no short keys, given holds one
        // spelling per option, and later errors name the long form.
        if (const auto s = shortNames().find(arg); s != shortNames().end())
            arg = s->second;
        const OptionRule* rule = findOption(arg);
        // Quotes the argument as typed, including an attached value, because arg may have been cut
        // or replaced by now.
        if (!rule)
            return {ParseOutcome::Error, "unknown option '" + args[i] + "'"};
        if (rule->takesValue && !inlineValue) {
            if (i + 1 >= args.size())
                return {ParseOutcome::Error, "option '" + arg + "' needs a value"};
            // The next argument is taken whatever it looks like, so "--outline-width -1" works,
            // and "--out --quiet" makes "--quiet" the folder. Advancing i keeps the value from
            // being parsed again as an argument of its own.
            value = args[++i];
        } else if (!rule->takesValue && inlineValue) {
            // A switch refuses even an empty attached value: "--shadow=" is an error, not a shadow
            // turned off.
            return {ParseOutcome::Error, "option '" + arg + "' takes no value"};
        }
        if (std::string error = rule->set(options, value); !error.empty())
            return {ParseOutcome::Error, error};
        // Recorded only after the setter accepted the value; checkCombinations reads the set.
        given.insert(arg);
    }
    return checkCombinations(options, given);
}

std::vector<std::string> optionWarnings(const RenderOptions& options) {
    std::vector<std::string> warnings;
    const int width = options.outlineWidth;
    // Both ends of the range are silent. A width of 7 is reported as drawn 4 pixels wide and -2 as
    // drawing no outline, so the two sides need different words. The test looks at the width
    // alone, whether or not outlines are switched on. The texts spell out the limit of 4, so they
    // must change along with MaxOutlineWidth.
    if (width < 0 || width > MaxOutlineWidth) {
        std::string w = "--outline-width ";
        w += std::to_string(width);
        w += width < 0 ? ": widths are 0 to 4, and it draws no outline"
                       : ": widths are 0 to 4, and it is drawn 4 pixels wide";
        warnings.push_back(w);
    }
    return warnings;
}

// A raw string: line breaks and leading spaces are printed as they stand, so its lines must not be
// indented with the code, and backslashes need no doubling. A closing parenthesis directly
// followed by a double quote would end it early. Defaults and limits are repeated here as text,
// among them the 60 seconds of a key hold and the frame rates from 1 to 60, and nothing checks
// them against the code.
std::string usageText() {
    return R"(Usage: msgrender [OPTION]... MESSAGE-FILE
       msgrender --animate FILE.webp [OPTION]... MESSAGE-FILE
       msgrender --check [OPTION]... MESSAGE-FILE...

Plays a tagged message headless, the way the test program shows it, and writes the image as a
PNG at every key wait and at the end: OUT/out-0001.png, out-0002.png, ... (more digits when
there are more than 9999 pictures, so that the names always sort in order). Timed waits pass
at once, as if the mouse button were held on the image; every key wait is answered right after
its picture is written. With --last-key-wait the final key wait is the end of the message, so
no further picture follows it.

The file's lines are joined with '#' like the lines of the test program's memo (an empty line
stands for one space, a line break at the very end adds nothing). A MESSAGE-FILE of - reads
standard input. At most 16 MiB is read; a larger file or an endless input is refused. The
message is played in the file's own encoding, UTF-8 or Shift-JIS.

Options:
  -e, --effect N          0 EFF_NONE, 1 EFF_KEYWAIT, 2 EFF_LINE_KEYWAIT, 3 EFF_LINE_SCROLL,
                          4 EFF_CHAR_KEYWAIT (default), 5 EFF_CHAR_SCROLL
      --encoding E        how the file is written: shift-jis, utf-8, or auto (default), which
                          guesses: UTF-8 when the bytes are valid UTF-8, Shift-JIS otherwise.
                          The guess can be wrong (Shift-JIS half-width kana is often valid
                          UTF-8); say the encoding when it is known.
  -b, --box L,T,R,B       the text box in image pixels, inside the image (default: the whole
                          image)
      --enter-key-wait    a '#' line break also waits for a key
      --last-key-wait     wait for a key after the whole message
      --no-cursor         no key-wait cursor in the pictures (default: the cursor is shown)
      --shadow            draw a shadow under the text
      --shadow-color C    the shadow's colour: a name such as clSilver or a number such as
                          $00C0C0C0 (default: clWhite)
      --line-break R      where lines break: character (default: between any two
                          characters), or by the line-breaking rules, words kept whole and no
                          line starting with closing punctuation: strict (nor with a small kana
                          or a prolonged sound mark), normal or loose
      --ruby              "<Rbase|reading>" sets the reading small over the base
      --outline           outline every glyph; "<O...>" tags change the outline
      --outline-color C   the outline's colour, as --shadow-color takes it (default: clBlack)
      --outline-width N   the outline's width in pixels, 0 to 4 (default: 1; 0: none until a
                          tag sets one); as in the tags, a wider one is drawn 4 wide and a
                          negative one draws none, with a warning
      --punctuation-pause wait after punctuation in the character effects (the pictures are the
                          same, as timed waits pass at once here)
      --escapes           \# \< \> and \\ show '#', '<', '>' and a backslash as text (the
                          player's default; off here, as in the test program)
      --hanging-punctuation  a comma or full stop that does not fit hangs past the box's edge
      --punctuation-spacing  full-width brackets, commas and stops side by side lose half an em
                          of blank (」「 and 、「 take one and a half ems)
      --latin-spacing     a quarter em between kana or kanji and a Latin letter or digit
      --justify           lines that end by a break reach the box's edge (not a paragraph's
                          last line): between characters, or at the spaces of a line with some
      --book-ruby         with --ruby, rubies as books set them: a wide reading spreads its
                          base and may reach over neighbouring kana; "<R東京|とう|きょう>"
                          sets each character's reading over it where each fits
      --vertical          vertical text: columns down the box from its right edge leftward,
                          characters upright or turned, ruby on the right, scrolls sideways
      --digits-across     with --vertical, two or three digits in a row set across in one em
                          (tate-chu-yoko)
      --emphasis          a tag <Etext> sets a dot beside each character of text (kenten)
  -p, --picture FILE      play over this BMP picture (default: a white image)
  -s, --size WxH          the image's size (default: the picture's, or 409x217); a picture
                          lies at its top-left corner, on white
  -o, --out DIR           where the pictures go (default: the current folder); made if missing
      --prefix TEXT       the pictures' name before the number (default: out-); a part of a
                          file name, so no '/' or '\'
  -q, --quiet             do not list the pictures written (with --check: leave out the notes)
  -v, --verbose           also say on standard error how the file was read (its encoding,
                          and whether that was a guess) and what was written
  -h, --help              show this help and exit

The animated preview:
      --animate FILE      write the whole playback as an animated WebP instead of pictures:
                          at the real pace, on the player's own clock, a frame whenever the
                          picture changes
      --key-hold T        how long each key wait, and the end, is held: 1500ms (default),
                          2s, 0.5s, at most 60s
      --frame-rate N      the steps in which time moves on, 1 to 60 a second (default: 30)
      --quality Q         lossy frames of quality 0 to 100 (default: lossless)
  A playback longer than 10 minutes is refused; nothing is written unless all of it is.

The message checker:
      --check             check each MESSAGE-FILE as it would be played with the other
                          options, instead of playing it, and report one line per finding,
                          FILE:LINE:COLUMN: colour tags that name no colour, unknown and
                          unclosed tags, outline tags whose width is not 0 to 4 (with
                          --outline), characters drawn as U+FFFD or in no font, text that
                          EFF_NONE cuts (with -e 0), lines that the box cannot hold even
                          alone; and a note of the pages each message takes. A file guessed
                          to be UTF-8 that is also Shift-JIS half-width kana is named on
                          standard error, as when it is played
      --per-line          each line of a file is a message of its own

Characters that are not drawn as themselves (bytes that are no character of the encoding,
control characters, characters that no installed font has) are named on standard error with
their line and column (FILE:LINE:COLUMN, 1-based, counted in characters).

Exit status: 0 when the message was played to its end; 3 when it was played to its end but
characters were not drawn as themselves; 1 when it could not be played (a message file or
picture that cannot be read, a colour tag that names no colour, a picture or animation that
cannot be written, a playback too long to animate); 2 for a wrong command line or a refused
input (a box that does not lie inside the image, a message file larger than 16 MiB). With
--check: 0 when nothing was found, 1 when something was, 2 when a file could not be checked
(the others still are) or the command line is wrong. Errors are one line on standard error.
)";
}
