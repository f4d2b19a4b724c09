// The processed body one parse published, for a preview that follows the editor: the body
// itself, its serial, and, when the parse could prove one, the change from the body of the
// parse before it as the new content of one element. Texts are UTF-8.
#pragma once

#include <QByteArray>
#include <QtGlobal>

struct THtmlBodyPatch;

struct TVaBodyUpdate
{
    qint64 Serial = 0;
    // The page has a body element; Body, its content, may be empty then. Without one the
    // browser builds a body of its own from the text, which only a load shows.
    bool HasBody = false;
    QByteArray Body;
    qint64 PatchBaseSerial = 0;
    qint64 PatchElementId = 0; // 0: no patch
    QByteArray PatchTagName;
    QByteArray PatchInnerHtml;
    // A run of the body's children: the elements around it, which stay (0: the element's
    // whole content).
    qint64 PatchAfterId = 0;
    qint64 PatchBeforeId = 0;

    // Takes aPatch as the update's patch, every field of it.
    void SetPatch(const THtmlBodyPatch& aPatch);
};
