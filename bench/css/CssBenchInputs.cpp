/*
 * Builds the four style sheets the CSS benchmarks parse and keeps them in memory for the rest of
 * the run. Two are read from Bootstrap's dist folder, one repeats the first of these up to a size,
 * and one is put together from the string tables below. The generator draws everything from one
 * TRandom passed by reference, so each draw shifts all later ones: adding, removing or reordering
 * a draw or a table entry changes the rest of the generated sheet, and timings from before and
 * after are no longer for the same input.
 */
#include "CssBenchInputs.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Binary mode keeps the bytes as they are on disk, so the size used for throughput is the file's
// own.
std::string ReadFile(const std::string& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + aPath + " (run npm ci)");
    std::ostringstream text;
    // For an empty file this sets failbit on the string stream, and str() still returns an empty
    // string.
    text << in.rdbuf();
    return text.str();
}

// A small linear congruential generator: the same sheet on every machine.
class TRandom
{
public:
    // Returns a value from 0 to aBound - 1; aBound must not be 0, as it is the divisor.
    uint32_t Next(uint32_t aBound)
    {
        // The multiplication wraps modulo 2^64, which unsigned arithmetic defines.
        FState = FState * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used.
        return static_cast<uint32_t>(FState >> 33) % aBound;
    }
    template <std::size_t N> const char* Pick(const char* const (&aItems)[N])
    {
        return aItems[Next(N)];
    }

private:
    // A fixed start, so each new TRandom replays the same sequence.
    uint64_t FState = 0x5EED;
};

const char* const kTags[] = {"div",    "a",     "ul",  "li",      "span", "p",     "h1", "h2",
                             "button", "input", "nav", "section", "img",  "table", "td"};
const char* const kClasses[] = {
    "btn",   "card",         "nav-link",   "is-active",      "container",
    "row",   "col-md-6",     "menu__item", "header--sticky", "café",
    "größe", "form-control", "text-muted", "d-flex",         "shadow-sm"};
const char* const kPseudo[] = {":hover",          ":focus-visible", "::before",
                               "::after",         ":first-child",   ":nth-child(2n + 1)",
                               ":not(.disabled)", ":is(h1, h2)",    ""};
const char* const kCombinators[] = {" ", " > ", " + ", " ~ ", ">"};
const char* const kProps[] = {"color",
                              "background-color",
                              "margin",
                              "padding",
                              "display",
                              "font-size",
                              "line-height",
                              "border",
                              "transition",
                              "transform",
                              "box-shadow",
                              "width",
                              "grid-template-columns",
                              "--bs-gap",
                              "font-family",
                              "content",
                              "background-image"};
const char* const kValues[] = {
    "#0d6efd",
    "rgba(0, 0, 0, .125)",
    "0 auto",
    "1rem 1.5rem",
    "flex",
    "calc(1.375rem + 1.5vw)",
    "1.5",
    "1px solid var(--bs-border-color)",
    "color .15s ease-in-out, background-color .15s ease-in-out",
    "translate3d(0, -50%, 0) rotate(45deg)",
    "0 .5rem 1rem rgba(0, 0, 0, .15)",
    "100%",
    "repeat(auto-fill, minmax(12rem, 1fr))",
    "var(--bs-gutter-x, .75rem)",
    "system-ui, -apple-system, \"Segoe UI\", Roboto, \"Noto Sans\", sans-serif",
    "\"→ ; } «€» 😀\"",
    "url(\"data:image/svg+xml,%3csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 "
    "16'%3e%3cpath d='M2 5l6 6 6-6'/%3e%3c/svg%3e\")",
    "url(data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk)",
};
const char* const kComments[] = {
    "/* Layout — grille à 12 colonnes, € pour les prix */\n",
    "/*! Theme 😀 v2.1 | MIT */\n",
    "/* 見出し: ヘッダーのスタイル */\n",
    "/* ---------------------------------------------------------------- */\n",
};
const char* const kMedia[] = {"(min-width: 576px)", "(max-width: 991.98px)",
                              "screen and (prefers-reduced-motion: reduce)", "print",
                              "(min-width:768px) and (max-width:1199.98px)"};

// Appends one to three simple selectors, each with a pseudo part, joined by combinators. With two
// parts the result may be ".btn:hover > li::before".
void AppendSelector(std::string& aOut, TRandom& aRandom)
{
    const int parts = 1 + static_cast<int>(aRandom.Next(3));
    for (int i = 0; i < parts; ++i) {
        if (i > 0)
            aOut += aRandom.Pick(kCombinators);
        switch (aRandom.Next(4)) {
        case 0:
            aOut += aRandom.Pick(kTags);
            break;
        case 1:
            aOut += std::string(".") + aRandom.Pick(kClasses);
            break;
        case 2:
            aOut += std::string(aRandom.Pick(kTags)) + "." + aRandom.Pick(kClasses);
            break;
        default:
            // The parentheses are needed because ?: binds more loosely than +. Both the bare and
            // the quoted form of an attribute value occur.
            aOut += std::string("[data-bs-theme=") + (aRandom.Next(2) ? "dark" : "\"light\"") + "]";
            break;
        }
        aOut += aRandom.Pick(kPseudo);
    }
}

// Appends one rule with one to three selectors and one to seven declarations. Minified, two of
// each may give "nav:hover,li::before{color:flex;margin:100%}", with no line break at the end.
void AppendRule(std::string& aOut, TRandom& aRandom, const char* aIndent, bool aMinified)
{
    aOut += aIndent;
    const int selectors = 1 + static_cast<int>(aRandom.Next(3));
    for (int i = 0; i < selectors; ++i) {
        if (i > 0)
            aOut += aMinified ? "," : ",\n";
        if (i > 0 && !aMinified)
            aOut += aIndent;
        AppendSelector(aOut, aRandom);
    }
    aOut += aMinified ? "{" : " {\n";
    const int declarations = 1 + static_cast<int>(aRandom.Next(7));
    for (int i = 0; i < declarations; ++i) {
        if (!aMinified)
            aOut += std::string(aIndent) + "  ";
        // Property and value are drawn independently, so pairs such as "color: 100%" occur: the
        // sheet exercises syntax, not meaning.
        aOut += aRandom.Pick(kProps);
        aOut += aMinified ? ":" : ": ";
        aOut += aRandom.Pick(kValues);
        if (aRandom.Next(8) == 0)
            aOut += aMinified ? "!important" : " !important";
        if (aMinified) {
            // The last declaration of a minified rule goes without its semicolon, so the closing
            // brace has to end it.
            if (i + 1 < declarations)
                aOut += ";";
        } else {
            aOut += ";\n";
        }
    }
    aOut += aMinified ? "}" : std::string(aIndent) + "}\n";
}

} // namespace

std::string GenerateCssSheet(std::size_t aBytes)
{
    TRandom random;
    // CSS wants @charset first and @import ahead of style rules, so these stand before the loop.
    // They count towards aBytes.
    std::string out = "@charset \"UTF-8\";\n@import url(\"theme.css\") screen;\n@layer base, "
                      "components;\n";
    // The size is tested only between whole pieces, so the sheet ends past aBytes. The extra room
    // usually takes the last piece without a reallocation.
    out.reserve(aBytes + 4096);
    while (out.size() < aBytes) {
        // Each numbered case comes up about once in 16 draws, and plain rules take the other ten.
        switch (random.Next(16)) {
        case 0:
            out += random.Pick(kComments);
            break;
        case 1: {
            out += std::string("@media ") + random.Pick(kMedia) + " {\n";
            // n is drawn once, in the initializer; a draw in the condition would pick a new limit
            // on every pass. It gives two to seven rules.
            for (int i = 0, n = 2 + static_cast<int>(random.Next(6)); i < n; ++i)
                AppendRule(out, random, "  ", false);
            out += "}\n";
            break;
        }
        case 2:
            out += "@supports (display: grid) {\n";
            AppendRule(out, random, "  ", false);
            out += "}\n";
            break;
        case 3:
            out += "@keyframes pulse-" + std::to_string(random.Next(1000)) +
                   " {\n  0% { opacity: 1 }\n  50% { opacity: .5 }\n  to { opacity: 1 }\n}\n";
            break;
        case 4:
            out += "@font-face {\n  font-family: \"Inter\";\n  src: url(\"inter.woff2\") "
                   "format(\"woff2\");\n  font-display: swap;\n}\n";
            break;
        case 5: // a minified stretch
            // Four to eleven rules end up on a single line.
            for (int i = 0, n = 4 + static_cast<int>(random.Next(8)); i < n; ++i)
                AppendRule(out, random, "", true);
            out += "\n";
            break;
        default:
            AppendRule(out, random, "", false);
            out += "\n";
            break;
        }
    }
    return out;
}

const std::vector<TCssBenchInput>& CssBenchInputs()
{
    // Built on the first call only. Callers may keep pointers to the elements, as the benchmark
    // registration does, because the vector is never changed afterwards. If a read throws, the
    // static stays uninitialized and the next call tries again.
    static const std::vector<TCssBenchInput> inputs = [] {
        const std::string dist = std::string(VANTLE_NODE_MODULES_DIR) + "/bootstrap/dist/css/";
        std::vector<TCssBenchInput> list;
        list.push_back({"bootstrap.css", ReadFile(dist + "bootstrap.css")});
        list.push_back({"bootstrap.min.css", ReadFile(dist + "bootstrap.min.css")});
        std::string big;
        // Adds whole copies until the limit is reached: a file of 280,000 bytes would be repeated
        // 18 times, to 5,040,000. It relies on bootstrap.css being the first entry.
        while (big.size() < 5 * 1000 * 1000)
            big += list[0].Text;
        list.push_back({"bootstrap-5mb.css", std::move(big)});
        list.push_back({"generated-2mb.css", GenerateCssSheet(2 * 1000 * 1000)});
        return list;
    }();
    return inputs;
}
