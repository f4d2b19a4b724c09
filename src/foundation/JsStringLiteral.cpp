/*
 * Builds the literal in one pass over the UTF-16 units of the text: each unit leaves as a short
 * escape, a four-digit hex escape or itself, between two double quotes.
 */
#include "foundation/JsStringLiteral.h"

QString JsStringLiteral(const QString& aText)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    const qsizetype size = aText.size();
    QString out;
    // Room for both quotes plus an eighth more for escapes; a text with more of them only makes
    // the string grow.
    out.reserve(size + size / 8 + 2);
    out += u'"';
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = aText.at(i);
        const char16_t code = ch.unicode();
        switch (code) {
        case u'"':
            out += QLatin1String("\\\"");
            continue;
        case u'\\':
            out += QLatin1String("\\\\");
            continue;
        case u'\n':
            out += QLatin1String("\\n");
            continue;
        case u'\r':
            out += QLatin1String("\\r");
            continue;
        case u'\t':
            out += QLatin1String("\\t");
            continue;
        default:
            break;
        }
        // A surrogate half without its partner is kept as an escape, not turned into U+FFFD.
        const bool loneSurrogate =
            ch.isHighSurrogate()
                ? !(i + 1 < size && aText.at(i + 1).isLowSurrogate())
                : ch.isLowSurrogate() && !(i > 0 && aText.at(i - 1).isHighSurrogate());
        // Controls, and the two line separators older JavaScript refused inside literals.
        if (code < 0x20 || code == 0x2028 || code == 0x2029 || loneSurrogate) {
            out += QLatin1String("\\u");
            out += QLatin1Char(hexDigits[(code >> 12) & 0xF]);
            out += QLatin1Char(hexDigits[(code >> 8) & 0xF]);
            out += QLatin1Char(hexDigits[(code >> 4) & 0xF]);
            out += QLatin1Char(hexDigits[code & 0xF]);
        } else {
            // A complete surrogate pair passes here in two turns, one half each.
            out += ch;
        }
    }
    out += u'"';
    return out;
}
