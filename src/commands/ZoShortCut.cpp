/*
 * Builds key bindings and turns them into readable text. The keypad flag travels inside the
 * modifiers from ShortCut to ShortCutToText, where it selects the key's name and adds no prefix of
 * its own.
 */
#include "commands/ZoShortCut.h"

#include <QKeySequence>

namespace {

QString KeyName(int aKey, bool aOnKeypad)
{
    // Keypad keys not named here, such as Home, fall through to the names both pads share.
    if (aOnKeypad) {
        switch (aKey) {
        case Qt::Key_Plus:
            return QStringLiteral("Num +");
        case Qt::Key_Minus:
            return QStringLiteral("Num -");
        case Qt::Key_Asterisk:
            return QStringLiteral("Num *");
        case Qt::Key_Slash:
            return QStringLiteral("Num /");
        case Qt::Key_Period:
            return QStringLiteral("Num Del");
        case Qt::Key_Enter:
            return QStringLiteral("Enter");
        default:
            // Qt's digit keys have the character codes of the digits, so Qt::Key_7 casts to "7"
            // and reads "Num 7".
            if (aKey >= Qt::Key_0 && aKey <= Qt::Key_9)
                return QStringLiteral("Num %1").arg(QChar(char16_t(aKey)));
        }
    }
    switch (aKey) {
    case Qt::Key_Backspace:
        return QStringLiteral("BkSp");
    case Qt::Key_Delete:
        return QStringLiteral("Del");
    case Qt::Key_Insert:
        return QStringLiteral("Ins");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_PageUp:
        return QStringLiteral("PgUp");
    case Qt::Key_PageDown:
        return QStringLiteral("PgDn");
    // Qt reports Tab with Shift held as Backtab; the "Shift+" prefix already tells the two apart.
    case Qt::Key_Backtab:
        return QStringLiteral("Tab");
    default:
        break;
    }
    return QKeySequence(aKey).toString(QKeySequence::PortableText);
}

} // namespace

TShortCut ShortCut(int aKey, Qt::KeyboardModifiers aShift)
{
    return QKeyCombination(aShift & ShortCutModifierMask, Qt::Key(aKey));
}

bool IsNoShortCut(TShortCut aShortCut)
{
    // A default-made QKeyCombination holds Key_unknown, while a binding made from key 0 holds 0;
    // both mean no key, whatever the modifiers.
    return aShortCut.key() == Qt::Key_unknown || aShortCut.key() == Qt::Key(0);
}

QString ShortCutToText(TShortCut aShortCut)
{
    if (IsNoShortCut(aShortCut))
        return {};
    const Qt::KeyboardModifiers shift = aShortCut.keyboardModifiers();
    QString text;
    if (shift.testFlag(Qt::ShiftModifier))
        text += QStringLiteral("Shift+");
    if (shift.testFlag(Qt::ControlModifier))
        text += QStringLiteral("Ctrl+");
    if (shift.testFlag(Qt::AltModifier))
        text += QStringLiteral("Alt+");
    if (shift.testFlag(Qt::MetaModifier))
        text += QStringLiteral("Meta+");
    return text + KeyName(aShortCut.key(), shift.testFlag(Qt::KeypadModifier));
}
