#include "editors/ZoScintilla.h"

#include "editors/CaretBlinkTimeout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStringDecoder>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <cstring>

TzoScintilla::TzoScintilla(QWidget* aParent)
    : QsciScintillaBase(aParent), FCaretBlinkTimeout(new TCaretBlinkTimeout(this))
{
    Call(SCI_SETCODEPAGE, SC_CP_UTF8);
}

TzoScintilla::~TzoScintilla() = default;

long TzoScintilla::Call(unsigned int aMessage, long aWParam, long aLParam) const
{
    return SendScintilla(aMessage, static_cast<unsigned long>(aWParam), aLParam);
}

long TzoScintilla::CallWithText(unsigned int aMessage, long aWParam, const QByteArray& aText) const
{
    return SendScintilla(aMessage, static_cast<uintptr_t>(aWParam), aText.constData());
}

QByteArray TzoScintilla::ToSci(const QString& aText)
{
    return aText.toUtf8();
}

QString TzoScintilla::FromSci(const char* aBytes, qsizetype aLength)
{
    // Not QString::fromUtf8: it drops a leading U+FEFF, which is part of the text here.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(aBytes, aLength));
}

int TzoScintilla::SnapToCharStart(int aBytePos) const
{
    if (aBytePos <= 0)
        return 0;
    const int length = GetLength();
    if (aBytePos >= length)
        return length;
    // Scintilla's own idea of where characters begin: the character before aBytePos ends
    // either at aBytePos (a boundary) or beyond it (aBytePos is inside that character).
    const int before = int(Call(SCI_POSITIONBEFORE, aBytePos));
    const int afterBefore = int(Call(SCI_POSITIONAFTER, before));
    return afterBefore > aBytePos ? before : aBytePos;
}

void TzoScintilla::SetCaretBlinkTimeout(int aTimeoutMs)
{
    FCaretBlinkTimeout->SetTimeoutMs(aTimeoutMs);
}

unsigned long TzoScintilla::Snapped(int aBytePos) const
{
    return static_cast<unsigned long>(SnapToCharStart(aBytePos));
}

// ---- Text ----------------------------------------------------------------------------------

QString TzoScintilla::GetText() const
{
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return FromSci(text, GetLength());
}

QByteArray TzoScintilla::GetTextBytes() const
{
    // Copied in the two parts either side of Scintilla's gap: one pointer to the whole text
    // would move the gap to its end, and the next keystroke would move it back, each a copy
    // of everything after the caret.
    const int length = GetLength();
    const int gap = std::clamp(int(Call(SCI_GETGAPPOSITION)), 0, length);
    QByteArray bytes(length, Qt::Uninitialized);
    if (gap > 0)
        std::memcpy(bytes.data(), reinterpret_cast<const char*>(Call(SCI_GETRANGEPOINTER, 0, gap)),
                    std::size_t(gap));
    if (length > gap)
        std::memcpy(bytes.data() + gap,
                    reinterpret_cast<const char*>(Call(SCI_GETRANGEPOINTER, gap, length - gap)),
                    std::size_t(length - gap));
    return bytes;
}

void TzoScintilla::SetText(const QString& aText)
{
    // SCI_SETTEXT takes a C string and would stop at the first NUL.
    const QByteArray bytes = ToSci(aText);
    Call(SCI_TARGETWHOLEDOCUMENT);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
}

QString TzoScintilla::GetTextRange(int aStart, int aEnd) const
{
    int start = SnapToCharStart(aStart);
    int end = SnapToCharStart(aEnd);
    if (start > end)
        std::swap(start, end);
    if (start == end)
        return {};
    const auto* text = reinterpret_cast<const char*>(Call(SCI_GETRANGEPOINTER, start, end - start));
    return FromSci(text, end - start);
}

QString TzoScintilla::GetLine(int aLine) const
{
    if (aLine < 0 || aLine >= GetLineCount())
        return {};
    const int start = PositionFromLine(aLine);
    return GetTextRange(start, start + int(Call(SCI_LINELENGTH, aLine)));
}

void TzoScintilla::ReplaceLineText(int aLine, const QString& aText)
{
    if (aLine < 0 || aLine >= GetLineCount())
        return;
    const QByteArray bytes = ToSci(aText);
    Call(SCI_SETTARGETRANGE, PositionFromLine(aLine), GetLineEndPosition(aLine));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
}

int TzoScintilla::GetCharAt(int aPos) const
{
    if (aPos < 0 || aPos >= GetLength())
        return 0;
    return int(Call(SCI_GETCHARAT, aPos) & 0xFF);
}

// ---- Lexer and styles ----------------------------------------------------------------------

void TzoScintilla::SetProperty(const QString& aName, const QString& aValue)
{
    const QByteArray name = aName.toLatin1();
    const QByteArray value = aValue.toUtf8();
    SendScintilla(SCI_SETPROPERTY, name.constData(), value.constData());
}

QString TzoScintilla::GetProperty(const QString& aName) const
{
    const QByteArray name = aName.toLatin1();
    const auto key = reinterpret_cast<uintptr_t>(name.constData());
    const int length = int(SendScintilla(SCI_GETPROPERTY, key, static_cast<const char*>(nullptr)));
    // Scintilla writes a terminating NUL even for an empty value: an empty QByteArray's data
    // is the shared read-only empty string.
    QByteArray value(length + 1, '\0');
    SendScintilla(SCI_GETPROPERTY, key, value.data());
    value.truncate(length);
    return QString::fromUtf8(value);
}

// Scintilla keeps colours as 0x00BBGGRR.
static QColor FromSciColour(long aColour)
{
    return QColor(int(aColour & 0xFF), int((aColour >> 8) & 0xFF), int((aColour >> 16) & 0xFF));
}

QColor TzoScintilla::StyleGetFore(int aStyle) const
{
    return FromSciColour(Call(SCI_STYLEGETFORE, aStyle));
}

QColor TzoScintilla::StyleGetBack(int aStyle) const
{
    return FromSciColour(Call(SCI_STYLEGETBACK, aStyle));
}

QString TzoScintilla::StyleGetFont(int aStyle) const
{
    const auto style = static_cast<uintptr_t>(aStyle);
    const int length =
        int(SendScintilla(SCI_STYLEGETFONT, style, static_cast<const char*>(nullptr)));
    // Room for the terminating NUL, also for a style that has no font name of its own.
    QByteArray name(length + 1, '\0');
    SendScintilla(SCI_STYLEGETFONT, style, name.data());
    name.truncate(length);
    return QString::fromUtf8(name);
}

void TzoScintilla::Colourise(int aStart, int aEnd)
{
    Call(SCI_COLOURISE, long(Snapped(aStart)), aEnd < 0 ? -1 : long(Snapped(aEnd)));
}

// ---- Look ----------------------------------------------------------------------------------

void TzoScintilla::BraceHighlight(int aPos1, int aPos2)
{
    // -1 is Scintilla's "no brace" and must reach it unchanged.
    Call(SCI_BRACEHIGHLIGHT, aPos1 < 0 ? -1 : long(Snapped(aPos1)),
         aPos2 < 0 ? -1 : long(Snapped(aPos2)));
}

void TzoScintilla::BraceBadLight(int aPos)
{
    Call(SCI_BRACEBADLIGHT, aPos < 0 ? -1 : long(Snapped(aPos)));
}

int TzoScintilla::BraceMatch(int aPos) const
{
    return int(Call(SCI_BRACEMATCH, long(Snapped(aPos))));
}

// ---- Input events --------------------------------------------------------------------------

void TzoScintilla::keyPressEvent(QKeyEvent* aEvent)
{
    bool handled = false;
    emit KeyDown(aEvent, handled);
    if (handled)
        aEvent->accept();
    else
        QsciScintillaBase::keyPressEvent(aEvent);
}

void TzoScintilla::keyReleaseEvent(QKeyEvent* aEvent)
{
    emit KeyUp(aEvent);
    QsciScintillaBase::keyReleaseEvent(aEvent);
}

void TzoScintilla::mouseReleaseEvent(QMouseEvent* aEvent)
{
    QsciScintillaBase::mouseReleaseEvent(aEvent);
    emit MouseUp(aEvent);
}

void TzoScintilla::wheelEvent(QWheelEvent* aEvent)
{
    bool handled = false;
    emit MouseWheel(aEvent, handled);
    if (handled)
        aEvent->accept();
    else
        QsciScintillaBase::wheelEvent(aEvent);
}

void TzoScintilla::resizeEvent(QResizeEvent* aEvent)
{
    QsciScintillaBase::resizeEvent(aEvent);
    emit Resized();
}
