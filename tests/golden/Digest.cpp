/*
 * Prints a digest as fixed-width hex, and saves and loads named digests as lines of text.
 */
#include "Digest.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::string Digest::hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
    return text;
}

std::map<std::string, std::string> readDigests(const std::string& path) {
    std::map<std::string, std::string> digests;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, value;
        // A blank or one-field line is skipped; a repeated name keeps its last value.
        if (fields >> name >> value)
            digests[name] = value;
    }
    return digests;
}

void writeDigests(const std::string& path, const std::map<std::string, std::string>& digests) {
    std::ofstream out(path);
    // A name must hold no whitespace, or reading splits it there.
    for (const auto& [name, value] : digests)
        out << name << ' ' << value << '\n';
}
