#pragma once

#include "interfaces/LangForward.h"
#include "lang/TessCommon.h"

#include <QtGlobal>

class ICodeEditor;
class QWidget;
class TfrmBaseNodeEditor;

// One kind of pop-up node editor as the node-editor registry holds it. It stands for a
// class, not an object: stateless, registered once and shared by every caller.
class TfrmBaseNodeEditorClass
{
public:
    virtual ~TfrmBaseNodeEditorClass() = default;

    // Whether this kind edits the token at aCodeEditor's caret; when it does, fills the token
    // (borrowed from the editor's parse result) and its range. Asked in registration order.
    virtual bool IsNodeEditorClassForCurrentToken(ICodeEditor* aCodeEditor, TZoToken*& aTargetToken,
                                                  TTextRange& aTargetRange) const = 0;
    // aParent owns the new editor, which is centred over it; releasing it frees it sooner.
    virtual TfrmBaseNodeEditor* Create(QWidget* aParent) const = 0;

protected:
    TfrmBaseNodeEditorClass() = default;
    Q_DISABLE_COPY_MOVE(TfrmBaseNodeEditorClass)
};
