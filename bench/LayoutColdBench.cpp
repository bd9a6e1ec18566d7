// The first layout pass of a fresh process: nothing measured yet, no font loaded. Each run of
// the program times one pass of one case and prints it; scripts/bench.sh starts it afresh for
// every case and every run, so that no case warms the caches of another.
//
//   layout_cold_bench [--font-system-up] CASE
//       CASE: engine/page/keywait, engine/page/charkeywait, qtextlayout/page (and the same
//       with long for the 1 MB message). With --font-system-up the font system has measured
//       one letter in the application's own font first, as any program that has shown a window
//       has: the pass then pays for the faces and glyphs it uses, not for starting the font
//       database, which is the larger part of QTextLayout's first pass. The engine's page, in
//       the default face, starts no font database of its own (platform/FontKnownFaces.h).
#include "bench/LayoutPasses.h"
#include "engine/MsgView3.h"

#include <QApplication>
#include <QFontMetrics>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const bool fontSystemUp = argc == 3 && std::strcmp(argv[1], "--font-system-up") == 0;
    if (argc != 2 && !fontSystemUp) {
        std::fprintf(stderr, "usage: layout_cold_bench [--font-system-up] engine/page/keywait|"
                             "engine/page/charkeywait|qtextlayout/page (or long for page)\n");
        return 2;
    }
    const std::string which = argv[argc - 1];
    const bool engine = which.rfind("engine/", 0) == 0;
    const bool qt = which.rfind("qtextlayout/", 0) == 0;
    const std::string rest = which.substr(engine ? 7 : 12);
    const bool page = rest.rfind("page", 0) == 0;
    const bool long_ = rest.rfind("long", 0) == 0;
    const std::string effectName = engine && rest.size() > 5 ? rest.substr(5) : "";
    const bool effectKnown = effectName == "keywait" || effectName == "charkeywait";
    if ((!engine && !qt) || (!page && !long_) || (engine && !effectKnown) ||
        (qt && rest.size() != 4)) {
        std::fprintf(stderr, "layout_cold_bench: no case %s\n", which.c_str());
        return 2;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const GeneratedMessage& message = page ? onePage() : longMessage();
    EngineLayout layout;
    const std::int32_t effect = effectName == "keywait" ? EFF_KEYWAIT : EFF_CHAR_KEYWAIT;
    if (fontSystemUp)
        std::printf("(font system up: %d)\n",
                    QFontMetrics(QGuiApplication::font()).horizontalAdvance(QChar(u'x')));

    const auto start = std::chrono::steady_clock::now();
    const std::size_t count = engine ? layout.pass(message, effect) : qtLayoutPass(message);
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    std::printf("layout/%s/%s %.3f ms (%zu %s)\n", fontSystemUp ? "unseen" : "cold", which.c_str(),
                elapsed.count(), count, engine ? "nodes" : "lines");
    return 0;
}
