#pragma once
// Fonts and brushes as a canvas holds them. Plain values: the canvas turns them into a real
// font when it draws or measures.
#include "AnsiString.h"
#include "Colors.h"

#include <cstdint>

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A set of TFontStyle bits; assigned whole.
class TFontStyles {
public:
    TFontStyles() = default;
    TFontStyles(TFontStyle s) : bits_(s) {}
    bool Contains(TFontStyle s) const { return (bits_ & s) != 0; }
    TFontStyles& operator<<(TFontStyle s) {
        bits_ = static_cast<std::uint8_t>(bits_ | s);
        return *this;
    }
    TFontStyles& operator>>(TFontStyle s) {
        bits_ = static_cast<std::uint8_t>(bits_ & ~s);
        return *this;
    }
    bool Empty() const { return bits_ == 0; }
    std::uint8_t Bits() const { return bits_; }
    friend bool operator==(TFontStyles a, TFontStyles b) { return a.bits_ == b.bits_; }

private:
    std::uint8_t bits_ = 0;
};

// The face every new font starts with. It resolves to an installed Japanese proportional
// gothic (see FontResolver.h).
extern const AnsiString DefaultFontName; // "ＭＳ Ｐゴシック" in Shift-JIS

class TFont {
public:
    AnsiString Name = DefaultFontName; // Shift-JIS face name
    int Size = 9;                      // points; may become 0 or negative through size tags
    TFontStyles Style;
    TColor Color = clWindowText;

    // Pixel height as the class library gives it: -(Size * dpi / 72, rounded) for a positive
    // Size, the character height without internal leading.
    int Height() const;
    // Sets Size from a pixel height; a negative height is a character height.
    void SetHeight(int height);

    void Assign(const TFont& other) { *this = other; }
    friend bool operator==(const TFont& a, const TFont& b) {
        return a.Name == b.Name && a.Size == b.Size && a.Style == b.Style && a.Color == b.Color;
    }
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
public:
    TBrushStyle Style = bsSolid;
    TColor Color = clWhite;
};
