/*
 * Turns markup, or an already parsed QTextDocument, into plain text plus format ranges. For the
 * simple tag set TSimpleHtmlReader makes one pass: characters pile up in FSnippet.Text, and a tag
 * edits a copy of the current format, which SetFormat puts in force after closing the range of the
 * old one. The reader serves a single Read, since its result is moved out and its format state is
 * not reset.
 */
#include "toolkit/ZoHtmlSnippet.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

constexpr char16_t KReplacementChar = 0xFFFD;

// The longest reference decoded: "&#x10FFFF;" and "&#1114111;" both fit.
constexpr qsizetype KMaxEntityLength = 12;

// Gives -1 for a character that is no digit in aBase: "f" is 15 in base 16 but -1 in base 10.
int DigitValue(QChar aChar, int aBase)
{
    const char16_t c = aChar.unicode();
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
    return d < aBase ? d : -1;
}

// The character a reference at aText[aAt] ("&...;") stands for, and its length.
std::optional<char32_t> DecodeEntity(QStringView aText, qsizetype aAt, qsizetype& aLength)
{
    const qsizetype semi = aText.indexOf(u';', aAt + 1);
    // A plain ampersand, as in "R&D", has no semicolon close behind it and is left for Read to
    // copy as written.
    if (semi < 0 || semi - aAt > KMaxEntityLength)
        return std::nullopt;
    const QStringView name = aText.sliced(aAt + 1, semi - aAt - 1);
    // Set before the name is checked, so it means something only when a character is returned.
    aLength = semi - aAt + 1;
    static constexpr struct
    {
        const char16_t* Name;
        char32_t Char;
    } KNamed[] = {{u"lt", '<'},   {u"gt", '>'},    {u"amp", '&'},
                  {u"quot", '"'}, {u"apos", '\''}, {u"nbsp", 0xA0}};
    // The names are compared with their letter case, unlike the tags.
    for (const auto& e : KNamed)
        if (name == QStringView(e.Name))
            return e.Char;
    if (name.size() < 2 || name.front() != u'#')
        return std::nullopt;
    const bool hex = name.at(1) == u'x' || name.at(1) == u'X';
    const QStringView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    char32_t code = 0;
    for (const QChar c : digits) {
        const int d = DigitValue(c, hex ? 16 : 10);
        if (d < 0)
            return std::nullopt;
        // Hex digits 2F give 2, then 2 * 16 + 15 = 47, a slash. Without the cap below, the nine
        // hex digits 100000041 would wrap round 32 bits to 0x41 and pass as an "A".
        code = code * (hex ? 16 : 10) + char32_t(d);
        if (code > 0x10FFFF)
            code = 0x110000; // stays out of range however many digits follow
    }
    // Zero, surrogates and values past the Unicode range still count as decoded, so the whole
    // reference is replaced by one U+FFFD instead of staying in the text.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return KReplacementChar;
    return code;
}

void AppendChar(QString& aText, char32_t aChar)
{
    // A reference to a control character, such as number 10, ends here: nothing is added, yet Read
    // skips the whole reference.
    if (aChar < 32)
        return;
    // Code points above 0xFFFF take two UTF-16 units: U+1F600 is added as 0xD83D and 0xDE00.
    if (QChar::requiresSurrogates(aChar)) {
        aText += QChar(QChar::highSurrogate(aChar));
        aText += QChar(QChar::lowSurrogate(aChar));
    } else {
        aText += QChar(char16_t(aChar));
    }
}

// The simple tag set's state: the format now in force and the one value each font tag
// saved, as the tags were first written for (they do not nest).
class TSimpleHtmlReader
{
public:
    TZoHtmlSnippet Read(QStringView aMarkup)
    {
        for (qsizetype i = 0; i < aMarkup.size();) {
            const QChar c = aMarkup.at(i);
            if (c == u'<') {
                const qsizetype close = aMarkup.indexOf(u'>', i + 1);
                const qsizetype end = close < 0 ? aMarkup.size() : close;
                ApplyTag(aMarkup.sliced(i + 1, end - i - 1));
                // For an unclosed tag this is one past the size, which ends the loop.
                i = end + 1;
            } else if (c == u'&') {
                qsizetype length = 0;
                if (const auto decoded = DecodeEntity(aMarkup, i, length)) {
                    AppendChar(FSnippet.Text, *decoded);
                    i += length;
                } else {
                    // Only the ampersand is copied, and reading goes on right behind it, so a tag
                    // that follows is still seen.
                    FSnippet.Text += c;
                    ++i;
                }
            } else if (c.isSurrogate()) {
                // A lone half becomes a replacement character, so that dropping a tag
                // between two halves cannot join them into a character cut by a format.
                if (c.isHighSurrogate() && i + 1 < aMarkup.size() &&
                    aMarkup.at(i + 1).isLowSurrogate()) {
                    FSnippet.Text += c;
                    FSnippet.Text += aMarkup.at(i + 1);
                    i += 2;
                } else {
                    FSnippet.Text += QChar(KReplacementChar);
                    ++i;
                }
            } else {
                if (c.unicode() >= 32)
                    FSnippet.Text += c;
                ++i;
            }
        }
        // Stores the range of a format still in force at the end, which would otherwise be lost
        // for markup that never closes its last tag.
        CloseRange();
        return std::move(FSnippet);
    }

private:
    void ApplyTag(QStringView aRawTag)
    {
        // Upper case serves matching only. The whole tag has to match, so a B tag with a trailing
        // blank or an attribute changes nothing.
        const QString tag = aRawTag.toString().toUpper();
        QTextCharFormat f = FFormat;
        // Tells whether the tag was aName or its closing form, having already run aSet with true
        // or false. That is why the chain below stops at the first match and its branch is empty.
        const auto toggle = [&](QLatin1StringView aName, auto aSet) {
            if (tag.size() == aName.size() && tag == aName)
                aSet(true);
            else if (tag.size() == aName.size() + 1 && tag.startsWith(u'/') &&
                     QStringView(tag).sliced(1) == aName)
                aSet(false);
            else
                return false;
            return true;
        };
        // A style turned off is cleared, not set to off, so that the text after it needs no
        // format range of its own.
        const auto style = [&](int aProperty, QVariant aOn) {
            return [&f, aProperty, aOn](bool aSet) {
                if (aSet)
                    f.setProperty(aProperty, aOn);
                else
                    f.clearProperty(aProperty);
            };
        };
        if (toggle(QLatin1StringView("B"), style(QTextFormat::FontWeight, int(QFont::Bold))) ||
            toggle(QLatin1StringView("I"), style(QTextFormat::FontItalic, true)) ||
            toggle(QLatin1StringView("U"),
                   style(QTextFormat::TextUnderlineStyle, int(QTextCharFormat::SingleUnderline))) ||
            toggle(QLatin1StringView("S"), style(QTextFormat::FontStrikeOut, true))) {
        } else if (tag == u"BR") {
            SetFormat(f);
            // The separator joins the range in force, so bold "a", a break and "b" make one range
            // of length 3.
            FSnippet.Text += QChar(QChar::LineSeparator);
            return;
        } else if (tag == u"/FONT SIZE") {
            Restore(f, QTextFormat::FontPointSize, FSavedSize);
        } else if (tag == u"/FONT FAMILY") {
            Restore(f, QTextFormat::FontFamilies, FSavedFamily);
        } else if (tag == u"/FONT COLOR") {
            Restore(f, QTextFormat::ForegroundBrush, FSavedColor);
        } else if (tag == u"/FONT") {
            // The plain HTML closing form, which FormatPathAsHtml writes, ends them all.
            Restore(f, QTextFormat::FontPointSize, FSavedSize);
            Restore(f, QTextFormat::FontFamilies, FSavedFamily);
            Restore(f, QTextFormat::ForegroundBrush, FSavedColor);
        } else if (tag == u"/COLOUR") {
            Restore(f, QTextFormat::BackgroundBrush, FSavedBackground);
        } else if (const qsizetype eq = tag.indexOf(u'='); eq > 0) {
            const QString name = tag.left(eq).trimmed();
            // The value keeps its letter case: font family names need it.
            const QStringView value = aRawTag.sliced(eq + 1).trimmed();
            // Returns before anything is saved, so a tag without a value leaves the saved one
            // untouched.
            if (value.isEmpty())
                return;
            if (name == u"FONT SIZE") {
                // Saved before the value is checked, so the closing form after an unusable size
                // still brings back the earlier one.
                FSavedSize = f.property(QTextFormat::FontPointSize);
                bool ok = false;
                const int size = value.toInt(&ok);
                if (ok && size > 0)
                    f.setFontPointSize(size);
            } else if (name == u"FONT FAMILY") {
                FSavedFamily = f.property(QTextFormat::FontFamilies);
                f.setFontFamilies({value.toString()});
            } else if (name == u"FONT COLOR") {
                FSavedColor = f.property(QTextFormat::ForegroundBrush);
                // Passed as the fallback, so an unknown colour keeps the current one; with none
                // set it is invalid and the format stays without a colour.
                const QColor now =
                    f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
                if (const QColor c = ParseSimpleHtmlColor(value, now); c.isValid())
                    f.setForeground(c);
            } else if (name == u"COLOUR") {
                FSavedBackground = f.property(QTextFormat::BackgroundBrush);
                const QColor now =
                    f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor();
                if (const QColor c = ParseSimpleHtmlColor(value, now); c.isValid())
                    f.setBackground(c);
            }
        }
        SetFormat(f);
    }

    // There is one saved value per property, not a stack: after red and then blue, a closing tag
    // brings back red, and a second one leaves red in force.
    static void Restore(QTextCharFormat& aFormat, int aProperty, const QVariant& aSaved)
    {
        // An invalid value means that the property was not set when the tag opened, or that no
        // such tag was seen.
        if (aSaved.isValid())
            aFormat.setProperty(aProperty, aSaved);
        else
            aFormat.clearProperty(aProperty);
    }

    void SetFormat(const QTextCharFormat& aFormat)
    {
        // An equal format keeps the range open, so a repeated bold tag does not split the text in
        // two ranges.
        if (aFormat == FFormat)
            return;
        // This must come before the assignment, because CloseRange stores FFormat as the format of
        // the text read so far.
        CloseRange();
        FFormat = aFormat;
    }

    void CloseRange()
    {
        const qsizetype end = FSnippet.Text.size();
        // Text without a format, and a tag pair with nothing between, get no range. For a plain
        // "a" followed by a bold "bc" the result is one range with start 1 and length 2.
        if (end > FRangeStart && FFormat.propertyCount() > 0)
            FSnippet.Formats.append({int(FRangeStart), int(end - FRangeStart), FFormat});
        // Moves on even when nothing was stored, or the next range would take in the unformatted
        // text before it.
        FRangeStart = end;
    }

    TZoHtmlSnippet FSnippet;
    QTextCharFormat FFormat;
    qsizetype FRangeStart = 0;
    QVariant FSavedSize, FSavedFamily, FSavedColor, FSavedBackground;
};

} // namespace

TZoHtmlSnippet ParseSimpleHtml(QStringView aMarkup)
{
    return TSimpleHtmlReader().Read(aMarkup);
}

TZoHtmlSnippet SnippetFromDocument(const QTextDocument& aDocument)
{
    TZoHtmlSnippet snippet;
    // The separator goes before every block but the first, so an empty paragraph still yields its
    // own line.
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next()) {
        if (block != aDocument.begin())
            snippet.Text += QChar(QChar::LineSeparator);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString text = fragment.text();
            // An image stands in the text as this character. It is removed before start and the
            // length are taken, so ranges match the text that is kept.
            text.remove(QChar::ObjectReplacementCharacter);
            if (text.isEmpty())
                continue;
            const int start = int(snippet.Text.size());
            snippet.Text += text;
            if (const QTextCharFormat f = fragment.charFormat(); f.propertyCount() > 0)
                snippet.Formats.append({start, int(text.size()), f});
        }
    }
    return snippet;
}

// The forms are tried in a fixed order: "#", the "cl" prefix, a decimal number, then a bare name.
QColor ParseSimpleHtmlColor(QStringView aValue, const QColor& aCurrent)
{
    const QStringView v = aValue.trimmed();
    if (v.startsWith(u'#')) {
        const QColor c = QColor::fromString(v);
        return c.isValid() ? c : aCurrent;
    }
    // Drops the prefix and looks up the rest, so "clRed" becomes "red".
    if (v.startsWith(QLatin1StringView("cl"), Qt::CaseInsensitive)) {
        const QColor c = QColor::fromString(v.sliced(2).toString().toLower());
        return c.isValid() ? c : aCurrent;
    }
    bool ok = false;
    // The lowest byte is red: 255 gives pure red and 16711680, which is 0xFF0000, pure blue. Bits
    // above the lowest 24 are ignored.
    const uint n = v.toUInt(&ok);
    if (ok) // blue-green-red, the order the tags were first written for
        return QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
    const QColor named = QColor::fromString(v.toString().toLower());
    return named.isValid() ? named : aCurrent;
}
