#include "MessageLines.h"

AnsiString JoinMessageLines(const std::vector<AnsiString>& lines) {
    AnsiString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i].IsEmpty() ? AnsiString(" ") : lines[i];
        if (i + 1 < lines.size())
            text += "#";
    }
    return text;
}
