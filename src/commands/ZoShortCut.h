// Key bindings of commands. A binding is a key with its modifiers; a key of the numeric
// keypad carries Qt::KeypadModifier, so "Ctrl + Num /" and "Ctrl + /" are two bindings and
// a key pressed on one pad never runs the other's command.
#pragma once

#include <QKeyCombination>
#include <QString>
#include <QtCore/qnamespace.h>

using TShortCut = QKeyCombination;

// The binding of no key at all.
inline constexpr TShortCut NoShortCut{};

// The modifiers a binding keeps: Shift, Ctrl, Alt, Meta and the keypad flag.
constexpr Qt::KeyboardModifiers ShortCutModifierMask = Qt::ShiftModifier | Qt::ControlModifier |
                                                       Qt::AltModifier | Qt::MetaModifier |
                                                       Qt::KeypadModifier;

// aKey is a Qt::Key; modifiers other than those above are dropped.
TShortCut ShortCut(int aKey, Qt::KeyboardModifiers aShift);
bool IsNoShortCut(TShortCut aShortCut);

// "Shift+Ctrl+L", "Ctrl+Alt+O", "F3", "Shift+Ctrl+Num +": the modifiers as "Shift+",
// "Ctrl+", "Alt+" (and "Meta+") in that order, then the key's name; empty for none.
QString ShortCutToText(TShortCut aShortCut);
