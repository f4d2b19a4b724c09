#pragma once
// An RGB colour value and the reading of colour texts as HTML and CSS write them.

#include <cstdint>
#include <optional>
#include <string_view>

// A plain RGB colour without alpha; the toolkit converts it to its own colour type.
struct TZoColor
{
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    static constexpr TZoColor FromRgb(std::uint32_t a0xRRGGBB)
    {
        return TZoColor{static_cast<std::uint8_t>((a0xRRGGBB >> 16) & 0xFF),
                        static_cast<std::uint8_t>((a0xRRGGBB >> 8) & 0xFF),
                        static_cast<std::uint8_t>(a0xRRGGBB & 0xFF)};
    }
    constexpr std::uint32_t ToRgb() const
    {
        return (std::uint32_t{R} << 16) | (std::uint32_t{G} << 8) | std::uint32_t{B};
    }
    friend constexpr bool operator==(const TZoColor&, const TZoColor&) = default;
};

// The colour of a CSS/HTML colour name (the full CSS named-colour list), ASCII letter
// case ignored; nullopt for any other text.
std::optional<TZoColor> FindHtmlNamedColor(std::string_view aName);

// Reads "#rgb", "#rrggbb" or a colour name, white space around it ignored; nullopt when
// the text is none of these.
std::optional<TZoColor> ReadHtmlColor(std::string_view aText);
