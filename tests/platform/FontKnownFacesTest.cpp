// The Japanese faces found without fontconfig draw exactly what fontconfig would have them draw:
// the same file, the same settings and metrics, the same glyphs, and the same fallback faces for
// the characters they lack, in every style, size and script.
#include "platform/FontKnownFaces.h"
#include "platform/FontCatalog.h"
#include "platform/FontFiles.h"
#include "platform/FontResolver.h"
#include "platform/FontSet.h"
#include "platform/GlyphEngine.h"
#include "platform/ScriptRuns.h"
#include "platform/SysUtils.h"
#include "platform/TextMetrics.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unicode/uscript.h>
#include <vector>

namespace {

const char* const faces[] = {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ 明朝"};
const TFontStyles styles[] = {TFontStyles(), TFontStyles(fsBold), TFontStyles(fsItalic),
                              TFontStyles(fsBold) << fsItalic};
// Sizes in points: small ones, where fontconfig's rules unhint some faces, to large ones drawn
// as outlines.
const int sizes[] = {5, 9, 11, 13, 20, 56};
// Hangul and Devanagari too, which the faces do not draw: their sets take another face first.
const int scripts[] = {script::Common, USCRIPT_HIRAGANA, USCRIPT_KATAKANA,
                       USCRIPT_HAN,    USCRIPT_HANGUL,   USCRIPT_DEVANAGARI};
// Characters of the faces and, after them, ones they lack: chess men, a check mark, Hangul, an
// emoji, Thai, Devanagari.
const char32_t characters[] = {U'A', U'g', U'0', U'。', U'あ', U'ア',         U'ｱ', U'漢',
                               U'…', U'▼', U'♔', U'✓',  U'한', U'\U0001F600', U'ก', U'क'};

std::string canonical(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path c = std::filesystem::canonical(path, ignored);
    return c.empty() ? path : c.string();
}

// Everything a set draws with, as text: its faces (by the file they read), how they are drawn,
// their metrics, and the face and glyph of every character.
std::string describe(FontSet& set) {
    std::ostringstream out;
    if (set.box())
        return "box";
    std::vector<std::size_t> used{0};
    for (const char32_t c : characters) {
        const auto [engine, glyph] = set.glyphFor(c);
        out << static_cast<std::uint32_t>(c) << '>' << engine << ':' << glyph << ' ';
        used.push_back(engine);
    }
    for (const std::size_t index : used) {
        GlyphEngine* e = set.engine(index);
        if (!e) {
            out << "\n#" << index << " none";
            continue;
        }
        const GlyphEngine::Options& o = e->options();
        out << "\n#" << index << ' ' << canonical(e->file().path()) << '@' << e->file().index()
            << " px" << o.pixels << " b" << o.embolden << " i" << o.obliquen << " aa" << o.antialias
            << " ah" << o.autohint << " sym" << o.symbol << " asc" << e->ascent().v << " desc"
            << e->descent().v << " lead" << e->leading().v;
        for (const char32_t c : characters)
            if (const std::uint32_t g = e->glyphIndex(c)) {
                const GlyphBox b = e->box(g);
                out << ' ' << g << '/' << e->advance(g).v << '/' << b.x.v << ',' << b.y.v << ','
                    << b.width.v << ',' << b.height.v;
            }
    }
    return out.str();
}

// Every case's description, one string each, in the table's order.
std::vector<std::string> describeAll() {
    std::vector<std::string> all;
    for (const char* face : faces)
        for (const TFontStyles& style : styles)
            for (const int size : sizes)
                for (const bool antialias : {false, true})
                    for (const int s : scripts) {
                        TFont f;
                        f.Name = Utf8ToAnsi(face);
                        f.Style = style;
                        f.Size = size;
                        const std::shared_ptr<FontSet> set =
                            FontSetFor(RequestFor(f, antialias), s);
                        all.push_back(std::string(face) + " " + std::to_string(size) + "pt " +
                                      std::to_string(style.Bits()) + " aa" +
                                      std::to_string(antialias) + " script" + std::to_string(s) +
                                      "\n" + describe(*set));
                    }
    return all;
}

TEST(FontKnownFacesTest, KnownFacesDrawWhatFontconfigPicks) {
    if (!KnownFacesUsable())
        GTEST_SKIP() << "the faces are not known without fontconfig in this process";
    // The default face's family is installed wherever these tests run.
    ASSERT_NE(KnownFamily("IPAPGothic"), nullptr);
    const std::vector<std::string> known = describeAll();

    // The same again, with every face found by fontconfig.
    ForgetKnownFaces();
    ForgetFontSets();
    ForgetFaces();
    EXPECT_EQ(KnownFamily("IPAPGothic"), nullptr);
    const std::vector<std::string> configured = describeAll();
    ASSERT_EQ(known.size(), configured.size());
    bool fellBack = false;
    for (std::size_t i = 0; i < known.size(); ++i) {
        EXPECT_EQ(known[i], configured[i]);
        fellBack = fellBack || configured[i].find("\n#1 ") != std::string::npos;
    }
    // Some character was drawn by a fallback face, so the fallbacks were compared too.
    EXPECT_TRUE(fellBack);
}

TEST(FontKnownFacesTest, EachKnownFileIsTheFaceFontconfigListsForItsFamily) {
    if (!KnownFacesUsable())
        GTEST_SKIP() << "the faces are not known without fontconfig in this process";
    int found = 0;
    for (const KnownFaceFile& k : KnownFaceFiles()) {
        const std::shared_ptr<const CatalogFamily> mine = KnownFamily(k.family);
        const std::shared_ptr<const CatalogFamily> listed = FindFamily(k.family);
        if (!mine) {
            // Not found here: then fontconfig has no face of it in that file either.
            if (listed) {
                for (const CatalogFace& face : listed->faces)
                    EXPECT_NE(canonical(face.file), canonical(k.file)) << k.family;
            }
            continue;
        }
        ++found;
        ASSERT_NE(listed, nullptr) << k.family;
        EXPECT_EQ(mine->name, listed->name);
        ASSERT_EQ(listed->faces.size(), 1u) << k.family;
        EXPECT_EQ(canonical(listed->faces[0].file), canonical(k.file));
        EXPECT_EQ(listed->faces[0].index, 0);
        EXPECT_EQ(listed->faces[0].styleName, mine->faces[0].styleName);
    }
    EXPECT_EQ(found, 4);
}

TEST(FontKnownFacesTest, AnAddedFontFileEndsTheShortcut) {
    if (!KnownFacesUsable())
        GTEST_SKIP() << "the faces are not known without fontconfig in this process";
    ASSERT_NE(KnownFamily("IPAGothic"), nullptr);
    const std::string path = testing::TempDir() + "known-faces-added.ttf";
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", path,
                               std::filesystem::copy_options::overwrite_existing);
    AddFontFile(path);
    EXPECT_FALSE(KnownFacesUsable());
    EXPECT_EQ(KnownFamily("IPAGothic"), nullptr);
    // Still drawn from the same face, now found by fontconfig.
    TFont f;
    f.Name = Utf8ToAnsi("ＭＳ ゴシック");
    EXPECT_EQ(canonical(ResolveFace(f).file),
              canonical("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"));
    std::filesystem::remove(path);
}

TEST(FontKnownFacesTest, SystemRulesOnHintingOrSmoothingLeaveTheFacesToFontconfig) {
    // The system's rule files as the distribution's font setup may link them: the autohinter
    // and no smoothing change every face; the default smoothing and other packages' rules for
    // their own faces do not.
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        bool leaves;
    };
    const std::string rule = "<fontconfig><match target=\"font\"><edit name=\"";
    const std::vector<Case> cases = {
        {{}, true},
        {{{"10-yes-antialias.conf", rule + "antialias\"><bool>true</bool></edit></match>"},
          {"65-fonts-persian.conf", rule + "autohint\"><bool>false</bool></edit></match>"},
          {"49-sansserif.conf", "<fontconfig><alias><family>sans</family></alias>"}},
         true},
        {{{"10-autohint.conf", rule + "autohint\"><bool>true</bool></edit></match>"}}, false},
        {{{"10-no-antialias.conf", rule + "AntiAlias\"><bool>false</bool></edit></match>"}}, false},
        {{{"99-local-rules.conf", rule + "autohint\"><bool>true</bool></edit></match>"}}, false},
        // The user's and the local configuration are included as the system sets them up.
        {{{"50-user.conf", "<fontconfig><include ignore_missing=\"yes\">fontconfig/fonts.conf"
                           "</include></fontconfig>"},
          {"51-local.conf", "<fontconfig><include ignore_missing=\"yes\">local.conf</include>"}},
         true},
        // Any other file that includes more, or adds a folder of fonts, may bring anything.
        {{{"60-more.conf", "<fontconfig><include>/opt/rules.conf</include></fontconfig>"}}, false},
        {{{"60-fonts.conf", "<fontconfig><dir>/opt/fonts</dir></fontconfig>"}}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("known-faces-rules-" + std::to_string(i));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const auto& [name, text] : cases[i].files) {
            std::FILE* file = std::fopen((dir / name).c_str(), "wb");
            ASSERT_TRUE(file);
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        EXPECT_EQ(SystemRulesLeaveKnownFaces(dir.string()), cases[i].leaves) << "case " << i;
        std::filesystem::remove_all(dir);
    }
}

TEST(FontKnownFacesTest, ThreadsFindingTheKnownFacesAtOnceShareThem) {
    // Every thread's first look at the faces at once, as players starting on several threads.
    constexpr int Threads = 4;
    std::vector<std::string> seen(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([t, &seen] {
            for (const char* face : faces) {
                TFont f;
                f.Name = Utf8ToAnsi(face);
                f.Size = 11 + t % 2;
                seen[static_cast<std::size_t>(t)] +=
                    describe(*FontSetFor(RequestFor(f, false), script::Common));
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 2; t < Threads; ++t)
        EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[static_cast<std::size_t>(t % 2)]);
}

} // namespace
