#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// A code editor's text as it stood at one revision, as UTF-8 bytes (shared, not copied,
// until either side changes). Background work reads it on any thread; whatever it computes
// carries Revision, and is dropped or redone once the editor's revision moved on.
struct TEditorTextSnapshot
{
    QByteArray Utf8;
    qint64 Revision = 0;
};

// One span of an editor's text to replace, in UTF-8 bytes of the text of one revision.
struct TEditorByteEdit
{
    qint64 BytePos = 0;
    qint64 ByteLen = 0;
    QByteArray Utf8;
};
using TEditorByteEdits = QList<TEditorByteEdit>;
