/*
 * Finds the tags in a message's bytes and has the layout engine's own ParseTag turn each into a
 * node, so the warnings follow what playing would read. The node's kind picks the check, and the
 * tag's raw bytes show what the node alone can't: a missing name, a failed number or extra bytes.
 * One engine object parses every tag, while each tag gets a fresh node.
 */
#include "tools/TagArguments.h"

#include "engine/MsgView3.h"
#include "platform/SysUtils.h"
#include "tools/FindingText.h"

namespace {

// Whether the two bytes read as a number, not as the 0 a failed reading gives.
bool isNumber(const AnsiString& digits) {
    // Two readings with different defaults agree only when the text parses: "15" gives 15 twice,
    // "9x" gives 0 and then 1.
    return !digits.IsEmpty() && StrToIntDef(digits, 0) == StrToIntDef(digits, 1);
}

std::string amount(int kind, int value) {
    // A wait's value counts tenths of a second, so 15 becomes "1500 ms".
    if (kind == NODE_WAIT)
        return std::to_string(value * 100) + " ms";
    return std::to_string(value) + (value == 1 || value == -1 ? " point" : " points");
}

} // namespace

std::vector<TagArgumentWarning> tagArgumentWarnings(const AnsiString& text,
                                                    TTextEncoding encoding) {
    std::vector<TagArgumentWarning> out;
    TMessageOut engine;
    engine.FEncoding = encoding;
    engine.FMarks = true;
    const std::string_view bytes = text.view();
    for (std::size_t open = bytes.find('<'); open != std::string_view::npos;) {
        const std::size_t close = bytes.find('>', open + 1);
        if (close == std::string_view::npos)
            break;
        const int position = static_cast<int>(open) + 1;
        const int length = static_cast<int>(close - open) + 1;
        const AnsiString inside(std::string(bytes.substr(open + 1, close - open - 1)));
        // Moves on before parsing, as the continues below skip the rest of the body. A '<' inside
        // a tag starts no tag of its own.
        open = bytes.find('<', close + 1);
        TMsgNode node{};
        try {
            engine.ParseTag(inside, &node);
        } catch (const EConvertError&) {
            continue; // the checker names the colour
        }
        const std::string tag = quote(text, position, length, encoding);
        if (node.Kind == NODE_MARK && inside.Length() == 1) {
            out.push_back(
                {position, "mark " + tag + " has no name: the host gets a mark named ''"});
            continue;
        }
        if (node.Kind != NODE_WAIT && node.Kind != NODE_SIZEUP && node.Kind != NODE_SIZEDOWN)
            continue;
        const char* const what = node.Kind == NODE_WAIT ? "wait tag " : "size tag ";
        const AnsiString digits = inside.SubString(2, 2);
        if (!isNumber(digits)) {
            out.push_back(
                {position,
                 what + tag + " has no number in the two bytes after its letter: " +
                     (node.Kind == NODE_WAIT ? "it waits no time" : "it changes nothing")});
        } else if (inside.Length() > 3) {
            // For <W150> this quotes '15', gives 1500 ms and names '0' as the hidden rest.
            out.push_back(
                {position, what + tag + " reads only two bytes, '" + quote(inside, 2, 2, encoding) +
                               "' (" + amount(node.Kind, node.Value) + "); the rest, '" +
                               quote(inside, 4, inside.Length() - 3, encoding) + "', is hidden"});
        }
    }
    return out;
}
