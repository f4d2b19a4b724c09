// The snippet reader (ParseSimpleHtml) on any text: it must not crash or hang, its format
// ranges must lie in order inside the text without cutting a surrogate pair, and its text
// must be exactly the markup with the tags taken out and the references decoded, as a
// second, deliberately plain reading below computes it. The first byte chooses whether
// the rest is read as UTF-8 or as raw UTF-16 units (which may hold lone surrogates).

#include "toolkit/ZoHtmlSnippet.h"
#include "../FuzzCheck.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// References as the reader takes them: "&" to the first ";" at most 13 characters long.
QString DecodeRun(const QString& aRun)
{
    static const QRegularExpression reference(
        QStringLiteral("&(lt|gt|amp|quot|apos|nbsp|#[0-9]{1,10}|#[xX][0-9a-fA-F]{1,9});"));
    QString out;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(aRun); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += aRun.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString name = m.captured(1);
        char32_t c = 0;
        if (name == u"lt")
            c = '<';
        else if (name == u"gt")
            c = '>';
        else if (name == u"amp")
            c = '&';
        else if (name == u"quot")
            c = '"';
        else if (name == u"apos")
            c = '\'';
        else if (name == u"nbsp")
            c = 0xA0;
        else {
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const qulonglong n = name.mid(hex ? 2 : 1).toULongLong(nullptr, hex ? 16 : 10);
            c = (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) ? 0xFFFD : char32_t(n);
        }
        out += QString::fromUcs4(&c, 1);
    }
    out += aRun.mid(from);
    // Control characters go whether written or referenced; dropping them afterwards can
    // not make a new reference, as the reader never reads decoded text again.
    out.removeIf([](QChar aChar) { return aChar.unicode() < 32; });
    return out;
}

// aText with every lone surrogate replaced by U+FFFD.
QString WithoutLoneSurrogates(QString aText)
{
    for (qsizetype i = 0; i < aText.size(); ++i) {
        if (aText[i].isHighSurrogate() && i + 1 < aText.size() && aText[i + 1].isLowSurrogate())
            ++i;
        else if (aText[i].isSurrogate())
            aText[i] = QChar(0xFFFD);
    }
    return aText;
}

QString PlainReading(const QString& aRawMarkup)
{
    const QString markup = WithoutLoneSurrogates(aRawMarkup);
    QString out;
    for (qsizetype i = 0; i < markup.size();) {
        if (markup[i] == u'<') {
            qsizetype close = markup.indexOf(u'>', i + 1);
            if (close < 0)
                close = markup.size();
            if (markup.mid(i + 1, close - i - 1).toUpper() == u"BR")
                out += QChar(QChar::LineSeparator);
            i = close + 1;
        } else {
            qsizetype open = markup.indexOf(u'<', i);
            if (open < 0)
                open = markup.size();
            out += DecodeRun(markup.mid(i, open - i));
            i = open;
        }
    }
    return out;
}

bool CutsSurrogatePair(const QString& aText, int aPos)
{
    return aPos > 0 && aPos < aText.size() && aText[aPos - 1].isHighSurrogate() &&
           aText[aPos].isLowSurrogate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (aSize == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(aData) + 1;
    const qsizetype size = qsizetype(aSize - 1);
    const QString markup = (aData[0] & 1) ? QString(reinterpret_cast<const QChar*>(bytes), size / 2)
                                          : QString::fromUtf8(bytes, size);

    const TZoHtmlSnippet snippet = ParseSimpleHtml(markup);
    FUZZ_CHECK(snippet.Text == PlainReading(markup));
    int end = 0;
    for (const QTextLayout::FormatRange& r : snippet.Formats) {
        FUZZ_CHECK(r.start >= end);
        FUZZ_CHECK(r.length > 0);
        FUZZ_CHECK(r.start + r.length <= snippet.Text.size());
        FUZZ_CHECK(!CutsSurrogatePair(snippet.Text, r.start));
        FUZZ_CHECK(!CutsSurrogatePair(snippet.Text, r.start + r.length));
        end = r.start + r.length;
    }
    return 0;
}
