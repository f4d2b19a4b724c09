/*
 * Wraps one client widget in a layout without margins and answers for it when asked for its editor
 * or for leave to close. The frame is held by a QPointer, so once it is destroyed the lookups give
 * null and the default close query agrees.
 */
#include "app/ZoDockPanel.h"

#include "interfaces/ICodeEditor.h"
#include "interfaces/IGenericEditor.h"

#include <QPalette>
#include <QVBoxLayout>

TZoDockPanel::TZoDockPanel(const QString& aCaption, TZoDockClientKind aKind, QWidget* aParent)
    : QWidget(aParent), FClientKind(aKind), FCaption(aCaption)
{
    setObjectName(aKind == TZoDockClientKind::Document ? QStringLiteral("documentPanel")
                                                       : QStringLiteral("toolPanel"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    // Editor frames and tool panes add themselves to the parent's layout to fill it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void TZoDockPanel::SetCaption(const QString& aCaption)
{
    // UpdateCaptions sets every document's caption on each pass; this keeps the signal to real
    // changes.
    if (aCaption == FCaption)
        return;
    FCaption = aCaption;
    emit captionChanged(this);
}

void TZoDockPanel::SetInnerCtrl(QWidget* aCtrl)
{
    FInnerCtrl = aCtrl;
    // A frame that already added itself to the layout is not added twice. Null only forgets the
    // frame: it is not removed from the layout.
    if (aCtrl && layout()->indexOf(aCtrl) < 0)
        layout()->addWidget(aCtrl);
    update();
}

IGenericEditor* TZoDockPanel::Editor() const
{
    return dynamic_cast<IGenericEditor*>(FInnerCtrl.data());
}

ICodeEditor* TZoDockPanel::CodeEditor() const
{
    return dynamic_cast<ICodeEditor*>(FInnerCtrl.data());
}

bool TZoDockPanel::QueryClose()
{
    // A query that was set replaces the editor's say entirely; the editor is not asked as well.
    if (FCloseQuery)
        return FCloseQuery();
    IGenericEditor* editor = Editor();
    return !editor || editor->QueryClose();
}
