/*
 * Picks the face of a family closest to a requested style, in two rounds. Each foundry first puts
 * forward one face, by style name or smallest style distance; these then compete only on whether
 * they match the style exactly. The result points into the caller's family, so it must not outlive
 * that family's face list.
 */
#include "FontMatch.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

std::string folded(const std::string& s) {
    std::string f = s;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return f;
}

// Smaller is closer: a 400 face for a 700 request scores 30, while upright against italic adds
// 4096. A stretch of 0 on either side leaves stretch out.
int styleDistance(const CatalogFace& face, const StyleRequest& request) {
    int d = std::abs((request.weight - face.weight) / 10);
    if (request.stretch != 0 && face.stretch != 0)
        d += std::abs(request.stretch - face.stretch);
    if (request.slant != face.slant) {
        if (request.slant != FaceSlant::Upright && face.slant != FaceSlant::Upright)
            d += 0x0001; // italic for oblique or the reverse: nearly the same
        else
            d += 0x1000;
    }
    return d;
}

bool exactStyle(const CatalogFace& face, const StyleRequest& request) {
    return face.weight == request.weight && face.slant == request.slant &&
           face.stretch == request.stretch;
}

} // namespace

const CatalogFace* BestFace(const CatalogFamily& family, const StyleRequest& request) {
    const CatalogFace* best = nullptr;
    int bestScore = INT_MAX;
    // Foundries in the order their first face is listed; each offers its closest style.
    std::vector<std::string> foundries;
    for (const CatalogFace& face : family.faces) {
        const std::string f = folded(face.foundry);
        if (std::find(foundries.begin(), foundries.end(), f) == foundries.end())
            foundries.push_back(f);
    }
    for (const std::string& foundry : foundries) {
        const CatalogFace* closest = nullptr;
        int distance = 0xFFFF;
        for (const CatalogFace& face : family.faces) {
            if (folded(face.foundry) != foundry)
                continue;
            if (!request.name.empty() && face.styleName == request.name) {
                closest = &face;
                break;
            }
            const int d = styleDistance(face, request);
            // The null test accepts a foundry's first face however distant, so closest is set
            // before scoring; strict less keeps the earlier face on ties.
            if (!closest || d < distance) {
                closest = &face;
                distance = d;
            }
        }
        const int score = exactStyle(*closest, request) ? 0 : 0x2000;
        // A later foundry wins only with an exact style (0) against an inexact one (0x2000).
        if (score < bestScore) {
            best = closest;
            bestScore = score;
        }
    }
    return best;
}
