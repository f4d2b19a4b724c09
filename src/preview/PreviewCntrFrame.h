// The content of the workspace's "Preview" panel: one page per preview (one per open HTML
// editor), of which exactly the one belonging to the code editor the user works in shows.
// The pages have no tabs: which preview shows follows the editors, never a click.
//
// Its public operations are those of the workspace's IPreviewHost (src/app); the program
// plugs it in through a small adapter there that forwards each call, so that this layer
// does not depend on the application's.
#pragma once

#include "foundation/VaAppEvents.h"
#include "toolkit/BaseFrame.h"

#include <QHash>
#include <QPointer>

class IGenericEditor;
class IWebPreview;
class IWorkSpace;
class QTabWidget;

class TfraPreviewCntr final : public TfraBase
{
    Q_OBJECT

public:
    explicit TfraPreviewCntr(QWidget* aParent);
    ~TfraPreviewCntr() override;

    // The workspace whose editors the container follows; it outlives the container.
    void SetWorkSpace(IWorkSpace* aWorkSpace) { FWorkSpace = aWorkSpace; }

    QWidget* Widget() { return this; }
    // A new page, made the showing one, to parent one preview; the container owns it.
    QWidget* NewTabForHostingPreview();
    // Records the preview object made on aPage. Without it the page's child preview counts.
    void SetPagePreview(QWidget* aPage, QObject* aPreview);
    // The showing page's preview; nullptr when there is none.
    IWebPreview* GetActiveWebPreview();
    // Shows the preview of aEditor (null: the workspace's active editor, or with
    // aTryUseParentPagePreview the page that includes that editor's file the deepest).
    void ActivatePreviewForCodeEditor(bool aTryUseParentPagePreview, IGenericEditor* aEditor);
    // True when every preview agrees to close; stops at the first that does not.
    bool OnQueryCloseParentPanel();

    int PageCount() const;
    QWidget* PageAt(int aIndex) const;
    QWidget* ActivePage() const;

private:
    void OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent);
    void OnActiveControlChanged(const TEventActiveControlChanged& aEvent);
    void OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose& aEvent);

    IWebPreview* PreviewOfPage(QWidget* aPage) const;
    QWidget* FindPageOfEditor(IGenericEditor* aEditor) const;

    QTabWidget* FPcPreviews;
    IWorkSpace* FWorkSpace = nullptr;
    QHash<QWidget*, QPointer<QObject>> FPageTags;
};
