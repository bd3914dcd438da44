#pragma once
// Plain value types of the toolkit: geometry, colours, fonts, mouse buttons.
#include <cstdint>
#include <string>

namespace tg::ui {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool contains(Point p) const { return p.x >= left && p.y >= top && p.x < left + width && p.y < top + height; }
    Point origin() const { return {left, top}; }
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool encloses(const Rect& other) const
    {
        return other.left >= left && other.top >= top && other.right() <= right() && other.bottom() <= bottom();
    }
    // The common part of two rectangles; empty when they do not overlap.
    Rect intersected(const Rect& other) const
    {
        const int l = left > other.left ? left : other.left;
        const int t = top > other.top ? top : other.top;
        const int r = right() < other.right() ? right() : other.right();
        const int b = bottom() < other.bottom() ? bottom() : other.bottom();
        return {l, t, r > l ? r - l : 0, b > t ? b - t : 0};
    }
    bool intersects(const Rect& other) const { return !intersected(other).empty(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour value as the stored settings keep it: 0x00BBGGRR.
struct Color {
    std::uint32_t value = 0;

    static constexpr Color rgb(int r, int g, int b)
    {
        return Color{static_cast<std::uint32_t>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16))};
    }
    constexpr int red() const { return static_cast<int>(value & 0xFF); }
    constexpr int green() const { return static_cast<int>((value >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>((value >> 16) & 0xFF); }
    friend bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color black = Color::rgb(0, 0, 0);
inline constexpr Color white = Color::rgb(255, 255, 255);
inline constexpr Color gray = Color::rgb(128, 128, 128);
inline constexpr Color buttonFace = Color::rgb(240, 240, 240);
} // namespace colors

// Height follows the classic convention: negative is the character height in
// pixels, positive the cell height (both are drawn as a pixel size here).
struct Font {
    std::string family = "MS Sans Serif";
    int height = -11;
    bool bold = false;
    bool underline = false;
    Color color = colors::black;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class MouseButton { Left, Right, Middle };

} // namespace tg::ui
