// Justification: the line's slack spread over its places.
#include "engine/Justification.h"

#include <cstddef>

void JustifyLine(TMsgNode* first, const TMsgNode* end, const std::vector<const TMsgNode*>& places,
                 int slack) {
    if (slack <= 0 || places.empty())
        return;
    const auto count = static_cast<long long>(places.size());
    std::size_t reached = 0;
    int shift = 0;
    for (TMsgNode* n = first; n != nullptr && n != end; n = n->Next) {
        if (reached < places.size() && places[reached] == n) {
            ++reached;
            // The share of the first k places is floor(slack * k / count), so the last place
            // brings the line to the whole slack.
            shift = static_cast<int>(slack * static_cast<long long>(reached) / count);
        }
        if (n->Kind != NODE_CHARWAIT)
            n->X += shift;
    }
}
