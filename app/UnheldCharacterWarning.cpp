#include "UnheldCharacterWarning.h"

#include "ShiftJisCheck.h"

#include "desktop/Dialogs.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// As many different characters as the box names; the rest are counted.
constexpr std::size_t NamedCharacters = 5;

// The box can show only what Shift-JIS holds, so a character is named by its code point.
std::string warningText(const std::vector<UnheldCharacter>& unheld) {
    std::vector<UnheldCharacter> first; // each character where it first stands
    for (const UnheldCharacter& c : unheld)
        if (std::none_of(first.begin(), first.end(),
                         [&c](const UnheldCharacter& f) { return f.codePoint == c.codePoint; }))
            first.push_back(c);

    std::string text = "Shift-JIS で表せない文字が " + std::to_string(unheld.size()) +
                       " 個あります。「?」に置き換えて表示します。";
    // Built by appending: GCC 12 at -O3 warns wrongly about a chain of '+' here.
    for (std::size_t i = 0; i < first.size() && i < NamedCharacters; ++i) {
        text += '\n';
        text += CodePointName(first[i].codePoint);
        text += "（";
        text += std::to_string(first[i].line);
        text += " 行 ";
        text += std::to_string(first[i].column);
        text += " 文字目）";
    }
    if (first.size() > NamedCharacters)
        text += "\nほか " + std::to_string(first.size() - NamedCharacters) + " 種類";
    return text;
}

} // namespace

void WarnOfUnheldCharacters(const QStringList& lines) {
    const std::vector<UnheldCharacter> unheld =
        FindUnheldCharacters(lines.join(QLatin1Char('\n')).toStdString());
    if (!unheld.empty())
        MessageDlg(Utf8ToAnsi(warningText(unheld)), mtWarning, mbOK, 0);
}
