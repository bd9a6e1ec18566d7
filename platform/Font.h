#pragma once
// Fonts and brushes as a canvas holds them. Plain values: the canvas turns them into a real
// font when it draws or measures.
#include "AnsiString.h"
#include "Colors.h"

#include <cstdint>
#include <string>
#include <string_view>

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

// A font's face name (Shift-JIS) and a stamp that is new whenever a name is set, and travels
// with the name when it is copied: two equal stamps mean equal names, so a canvas tells the
// font it measured with from a changed one without comparing names. Read-only but for setting
// it whole, so that no change can keep an old stamp.
class TFontName {
public:
    TFontName(const AnsiString& name = DefaultFontName) : name_(name), stamp_(NewStamp()) {}
    TFontName& operator=(const AnsiString& name) {
        name_ = name;
        stamp_ = NewStamp();
        return *this;
    }

    operator const AnsiString&() const { return name_; }
    const AnsiString& Text() const { return name_; }
    bool IsEmpty() const { return name_.IsEmpty(); }
    const std::string& str() const { return name_.str(); }
    std::string_view view() const { return name_.view(); }
    std::uint64_t Stamp() const { return stamp_; }

    friend bool operator==(const TFontName& a, const TFontName& b) {
        return a.stamp_ == b.stamp_ || a.name_ == b.name_;
    }
    friend bool operator==(const TFontName& a, const AnsiString& b) { return a.name_ == b; }

private:
    static std::uint64_t NewStamp();

    AnsiString name_;
    std::uint64_t stamp_;
};

class TFont {
public:
    TFontName Name; // the default face unless set
    int Size = 9;   // points; may become 0 or negative through size tags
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
