#pragma once
// The message engine: lays a tagged Shift-JIS message out into lines and pages that fit a text
// box on an image control, and plays it there a page, a line or a character at a time.
//
// Glossary:
//   run       a stretch of message text between the start of a line or a tag and the next tag
//             or line end; measured whole, never as a sum of character widths
//   node      one step of the display list: draw a run, change the font, wait, start a line
//   separator the node behind a line's NODE_LINE that says how the line begins: nothing,
//             a new line, a key wait and a page clear, or a scroll
//   planes    the two off-screen bitmaps of the scroll effects: text in colour on black, and
//             text in black on white
#include "engine/DrawTarget.h"
#include "engine/MessageTokens.h"
#include "engine/WaitPace.h"
#include "platform/AnsiString.h"
#include "platform/Bitmap.h"
#include "platform/Classes.h"
#include "platform/Colors.h"
#include "platform/Image.h"
#include "platform/LineBreaks.h"
#include "platform/TextEncoding.h"
#include "platform/Ticks.h"

#include <cstdint>
#include <functional>
#include <memory>

enum TEffect : std::int32_t {
    EFF_NONE = 0,         // the page at once; what does not fit is dropped
    EFF_KEYWAIT = 1,      // the page at once, a click at each full page
    EFF_LINE_KEYWAIT = 2, // line by line, a click at each full page
    EFF_LINE_SCROLL = 3,  // line by line, scrolling up once the box is full
    EFF_CHAR_KEYWAIT = 4, // character by character, a click at each full page
    EFF_CHAR_SCROLL = 5,  // character by character, scrolling up
};

enum TNodeKind : std::int32_t {
    NODE_NONE = 0,
    NODE_TEXT = 1,     // X, Start, Length: draw a run of the message
    NODE_SIZEUP = 2,   // Value points
    NODE_SIZEDOWN = 3, // Value points
    NODE_PLAIN = 4,
    NODE_BOLD = 5,
    NODE_ITALIC = 6,
    NODE_COLOR = 7, // Value: a TColor
    NODE_FAST = 8,
    NODE_NORMAL = 9,
    NODE_SLOW = 10,
    NODE_KEYWAIT = 11,  // X: where the cursor blinks
    NODE_WAIT = 12,     // Value tenths of a second
    NODE_CHARWAIT = 13, // Value milliseconds
    NODE_LINE = 14,     // Value: the line's height in pixels
    NODE_CLEAR = 15,
    NODE_NEWLINE = 16,
    NODE_SCROLL = 17, // Value: the incoming line's height
    // Made only when FMarks is set, for a tag "<@name>": Start and Length give the name. Plays
    // as nothing; the frame-driven player reports it to its host.
    NODE_MARK = 18,
    // Made only when FRuby is set, for a tag "<Rbase|reading>": the reading (Start and Length)
    // drawn in the ruby font over the base, which the NODE_TEXT nodes before it draw, with its
    // left edge at X.
    NODE_RUBY = 19,
    // Made only when FOutline is set, for a tag "<O...>": from here on glyphs are outlined in
    // the colour Value, Length pixels wide (0: no outline).
    NODE_OUTLINE = 20,
    // Made only when FEmphasis is set, for each character of a tag "<Ebase>": a dot beside the
    // character that the NODE_TEXT before it draws (Start and Length), whose left edge is at X.
    NODE_EMPHASIS = 21,
};

// Whether a node of kind changes the font: its size, its style or its colour.
constexpr bool ChangesFont(std::int32_t kind) {
    return kind >= NODE_SIZEUP && kind <= NODE_COLOR;
}

// What a node asks of the driver that plays the list, once its drawing is done.
struct TPlayRequest {
    enum TKind { prNone, prTimedWait, prKeyWait };
    TKind Kind = prNone;
    std::int32_t Ms = 0; // prTimedWait: milliseconds
};

// One step of the display list. Plain data: NewNode gives one with every field zero.
struct TMsgNode {
    std::int32_t Kind;
    std::int32_t Value;
    std::int32_t X;      // pixels right of FLeft
    std::int32_t Start;  // 1-based byte position of a run in the message
    std::int32_t Length; // bytes of the run
    TMsgNode* Next;
};

// Height of the line being played and of the one before it, shared by every engine. Only a
// NODE_LINE writes them; no run resets them.
extern std::int32_t LineHeight;
extern std::int32_t PrevLineHeight;

class TMessageOut : public TObject {
public:
    TMessageOut();
    ~TMessageOut() override;
    TMessageOut(const TMessageOut&) = delete;
    TMessageOut& operator=(const TMessageOut&) = delete;

    TImage* FImage = nullptr;
    TBitmap* FColorPlane = nullptr;
    TBitmap* FMaskPlane = nullptr;
    std::int32_t FLeft = 0;
    std::int32_t FRight = 0;
    std::int32_t FTop = 0;
    std::int32_t FBottom = 0;
    std::int32_t FLineTop = 0;
    std::int32_t FCharWait = 60;
    bool FBusy = false;
    bool FWaitEnabled = true;
    bool FKeyWaiting = false;
    bool FEnterKeyWait = false;
    bool FLastKeyWait = false;
    std::int32_t FFastWait = 20;
    std::int32_t FNormalWait = 60;
    std::int32_t FSlowWait = 120;
    std::int32_t FDefaultWait = 60;
    AnsiString FKeyWaitChar;
    bool FShowKeyWaitChar = false;
    std::int32_t FBlinkTime = 200;
    bool FShadow = false;
    TColor FShadowColor = clSilver;
    bool FUseWait = true;
    TBitmap* FBackground = nullptr;

    // Options of our own, off by default; with every one off a run is exactly as above.
    // How the message's bytes are read: Shift-JIS, or UTF-8 for the frame-driven player.
    TTextEncoding FEncoding = teShiftJis;
    // A tag "<@name>" becomes a NODE_MARK instead of matching nothing.
    bool FMarks = false;
    // Where lines may break: between any two characters, or by the line-breaking rules at one
    // of their strictness levels (words kept whole, no line starting with closing
    // punctuation). Where the rules leave no break inside the box, lines break by character.
    TLineBreak FLineBreak = lbCharacter;
    // A tag "<Rbase|reading>" sets the reading in a font half the size over the base.
    bool FRuby = false;
    // Every glyph is outlined FOutlineWidth pixels wide (0 to 4, a wider one drawn 4 wide and a
    // negative one as 0; 0: not until a tag says) in FOutlineColor, and tags "<O...>" change
    // the outline (see OutlineTag.h).
    bool FOutline = false;
    TColor FOutlineColor = clBlack;
    std::int32_t FOutlineWidth = 1;
    // In the character effects, a wait of FShortPause ms after a comma and of FLongPause ms
    // after a full stop, question or exclamation mark or an ellipsis.
    bool FPunctuationPause = false;
    std::int32_t FShortPause = 150;
    std::int32_t FLongPause = 400;
    // A backslash before '#', '<', '>' or a backslash shows that character as text instead of
    // a line break or a tag, and is not drawn itself (see MessageTokens.h).
    bool FEscapes = false;
    // Japanese typesetting after JLReq (see TypesetClasses.h and CharacterSpacing.h):
    // a comma or full stop that does not fit hangs past the box's edge instead of beginning the
    // next line;
    bool FHangingPunctuation = false;
    // full-width brackets, commas and stops next to each other lose half an em of blank;
    bool FPunctuationSpacing = false;
    // a quarter em between a kana or kanji and a Latin letter or digit;
    bool FLatinSpacing = false;
    // a line that ends by a break, not by a '#' or the text's end, has its slack spread between
    // its characters (at its spaces, if it has any between words) to end at the box's edge.
    bool FJustify = false;
    // With FRuby, rubies as books set them (see BookRuby.h): a reading wider than its base
    // spreads the base 1:2:1 and may overhang neighbouring kana; "<R東京|とう|きょう>" gives each
    // base character its own reading where they fit.
    bool FBookRuby = false;
    // Vertical text (see VerticalLayout.h): lines become columns down the box, laid from its
    // right edge leftward, broken where the same lines across would break, with each character
    // upright or turned as Unicode's vertical orientation says; a page holds as many columns as
    // the box's width does, and the scroll effects move the columns sideways.
    bool FVertical = false;
    // With FVertical, two or three digits in a row are set across in one em (tate-chu-yoko).
    bool FDigitsAcross = false;
    // A tag "<Ebase>" sets a dot beside each character of the base (see Emphasis.h).
    bool FEmphasis = false;

    // Shows text with effect and returns once it has been shown to its end. Returns false,
    // having done nothing, while a run is in progress. An exception from the layout or the
    // playback (a colour tag that names no colour) reaches the caller with the engine idle
    // again: the canvas font as it was, every node and bitmap of the run freed. The run reads
    // text in place, so it must stay as it is until Execute returns.
    bool Execute(const AnsiString& text, std::int32_t effect);

    // One node with every field zero.
    TMsgNode* NewNode();
    // Frees node and every node behind it; null frees nothing.
    void FreeList(TMsgNode* node);
    void SaveBackground();
    void RestoreBackground();

    // Layout: hangs the display list of text from head and returns its empty last node;
    // height receives the height of the lines on the last page.
    TMsgNode* BuildList(TMsgNode* head, const AnsiString& text, std::int32_t effect,
                        std::int32_t& height);

    // Playback: plays the list from head and frees every node of it.
    void PlayList(TMsgNode* head, const AnsiString& text, bool planes);
    void PlayNode(TImage* image, TMsgNode* node, const AnsiString& text, bool draw, bool planes);

    // The steps a run is made of, which the run core (RunCore.h) walks for every face: the
    // blocking Execute, which carries out each wait by sleeping in the event loop, and the
    // frame-driven player, which keeps the wait as state and returns to its host.
    //
    // Starts a run on target, as Execute does up to playback: snapshot, kept font, layout,
    // planes. Returns the head of the list, which the caller plays and frees; null, having
    // done nothing, while a run is in progress. An exception from the layout leaves the engine
    // idle. The target must outlive the run.
    // With layOut false the list is only its head: the run lays it as it plays, with a
    // TGrowingLayout (GrowingLayout.h) from that head on this engine.
    TMsgNode* BeginRun(TDrawTarget& target, const AnsiString& text, std::int32_t effect,
                       bool layOut = true);
    // Plays one node of the run with drawing on and says which wait it asks for; the wait
    // itself is the driver's. A key wait has set FKeyWaiting.
    TPlayRequest PlayStep(TMsgNode* node, const AnsiString& text);
    // Plays one node of the run with drawing off: the font, the line heights, the position and
    // the outline change as playing it changes them, and nothing is drawn, waited for or asked
    // for. For faces that follow a run without showing it (the message checker).
    void FollowStep(TMsgNode* node, const AnsiString& text);
    // The key-wait cursor of node: drawn (shown) or erased from the snapshot, then refreshed.
    void ShowKeyWaitCursor(const TMsgNode* node, bool shown);
    // Where the key-wait cursor of node is drawn.
    TRect KeyWaitCursorRect(const TMsgNode* node);
    // Ends the run: the canvas font as the run found it, planes and snapshot freed, idle.
    void EndRun();
    // Whether the run in progress has the scroll planes.
    bool RunHasPlanes() const;
    // This engine keeps its line heights to itself instead of sharing LineHeight and
    // PrevLineHeight with every other engine; for hosts with several boxes at once.
    void UseOwnLineHeights();
    std::int32_t CurrentLineHeight() const { return *lineHeight_; }

    // Markup: the position of the first closer in text behind the from-position, or from
    // when there is none.
    // The text is taken by reference: the search reads it in place instead of copying the
    // whole message for every tag.
    std::int32_t FindTagEnd(const AnsiString& text, const AnsiString& closer, std::int32_t from);
    // Sets node's Kind and Value from a tag's inside; leaves it alone when nothing matches.
    // A ruby gives NODE_RUBY with Value the bytes of its base, which the layout replaces by the
    // ruby's nodes; an outline tag NODE_OUTLINE with Value its colour and Length its width.
    // Throws EConvertError for a colour tag, or an outline tag's colour, that names no colour.
    void ParseTag(AnsiString inside, TMsgNode* node);

private:
    struct RunResources;

    // The canvas that layout measures on and playback draws on: the run's target's, or the
    // image control's outside a run.
    TCanvas* canvas();
    // The run core walks the list with these and keeps the run's pace.
    friend class TRunCore;
    // The layout's line builder plays tags as it meets them and searches with the tag-end memo.
    friend class TLineBuilder;
    // The layout laid a few lines at a time sets the tag-end memo for as long as it lives, and a
    // run that plays between its pieces keeps the outline apart from it.
    friend class TGrowingLayout;
    friend struct TLayoutState;

    TPlayRequest playNode(TDrawTarget* target, TMsgNode* node, const AnsiString& text, bool draw,
                          bool planes);
    // A size, style or colour node, on the target's canvas (the image control's without one)
    // and the planes' fonts: apart from playNode, which mostly plays text and waits.
    void changeFont(TDrawTarget* target, const TMsgNode& node, bool planes);
    // For a node played outside a run, on the image control.
    void giveImagePicture();

    // Scroll effect.
    void createPlanes(const TFont& savedFont);
    void freePlanes();
    void scroll(TDrawTarget& target);
    // The scroll of vertical text: the columns move right, the incoming one enters at the left.
    void scrollSideways(TDrawTarget& target);
    // What both scrolls end with: each plane moved (move) and its strip cleared (clear: the
    // plane, the fill for the mask, whether the colour plane is cleared to transparent), then
    // the image composed anew over changed, the planes' part that moved or was cleared, and
    // shown over shown.
    void composeScrolled(TDrawTarget& target, const std::function<void(HDC)>& move,
                         const std::function<void(HDC, std::uint32_t, bool)>& clear,
                         const TRect& changed, const TRect& shown);

    // Playback.
    void drawText(TDrawTarget& target, const TMsgNode* node, const AnsiString& text, bool planes);
    void drawRuby(TDrawTarget& target, const TMsgNode* node, const AnsiString& text, bool planes);
    void drawEmphasis(TDrawTarget& target, const TMsgNode* node, const AnsiString& text,
                      bool planes);
    // Draws s with its cell's top-left at (x, y) with its shadow and outline, on the target and
    // the planes, and shows it.
    void drawRun(TDrawTarget& target, int x, int y, const AnsiString& s, bool planes);
    // Whether a run is drawn on the target alone with neither shadow nor outline: drawn and
    // bounded in one look-up.
    bool plainRun(bool planes) const { return !FShadow && outlineWidth_ <= 0 && !planes; }
    // The outline in force at the start of playback: the host's.
    void resetOutline();
    void showCursor(TDrawTarget& target, const TMsgNode* node, bool shown);
    void eraseCursor(TDrawTarget& target, const TMsgNode* node);
    void keepUnderCursor(TDrawTarget& target, const TMsgNode* node);
    TRect cursorRect(TCanvas& canvas, const TMsgNode* node);

    std::unique_ptr<RunResources> run_;
    TDrawTarget* target_ = nullptr;
    std::int32_t* lineHeight_ = &LineHeight;
    std::int32_t* prevLineHeight_ = &PrevLineHeight;
    std::int32_t ownLineHeight_ = 0;
    std::int32_t ownPrevLineHeight_ = 0;
    // Text is composed over the target by coverage (alpha targets, antialiased text).
    bool blendPlanes_ = false;
    // The outline in force, as the last NODE_OUTLINE set it.
    TColor outlineColor_ = clBlack;
    std::int32_t outlineWidth_ = 0;
    // With outlines, what lay under the key-wait cursor's rectangle as the key wait began: the
    // cursor is erased back to it rather than to the snapshot, which would cut away the
    // outline of the text beside the cursor.
    std::unique_ptr<TBitmap> underCursor_;
    // The pace of the run's timed waits, on the clock of the core that plays it; started again
    // with every run, and kept across the nodes that a host plays one at a time.
    TPace<std::chrono::microseconds> pace_;

    // While a layout of a text lives (GrowingLayout.h), the tag-end memo of that text (see
    // MessageTokens.h).
    TTagEndMemo tagEndMemo_;
};
