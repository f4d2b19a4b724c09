#include "preview/PreviewCntrFrame.h"

#include "foundation/ZoErrorBoundary.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IGenericEditor.h"
#include "interfaces/IWebPreview.h"
#include "interfaces/IWorkSpace.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

TfraPreviewCntr::TfraPreviewCntr(QWidget* aParent)
    : TfraBase(aParent), FPcPreviews(new QTabWidget(this))
{
    setObjectName(QStringLiteral("fraPreviewCntr"));
    FPcPreviews->setObjectName(QStringLiteral("pcPreviews"));
    FPcPreviews->setTabPosition(QTabWidget::South);
    // No tabs and no frame: the page fills the panel.
    FPcPreviews->tabBar()->hide();
    FPcPreviews->setDocumentMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPcPreviews);

    Subscribe(&TfraPreviewCntr::OnCodeEditorActivated);
    Subscribe(&TfraPreviewCntr::OnActiveControlChanged);
    Subscribe(&TfraPreviewCntr::OnCodeEditorBeforeClose);
}

TfraPreviewCntr::~TfraPreviewCntr()
{
    // The pages report their end to the tag table: they must go while it still exists.
    delete FPcPreviews;
}

QWidget* TfraPreviewCntr::NewTabForHostingPreview()
{
    auto* page = new QWidget(FPcPreviews);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    FPcPreviews->setCurrentIndex(FPcPreviews->addTab(page, QString()));
    connect(page, &QObject::destroyed, this, [this, page] { FPageTags.remove(page); });
    return page;
}

void TfraPreviewCntr::SetPagePreview(QWidget* aPage, QObject* aPreview)
{
    FPageTags.insert(aPage, aPreview);
}

int TfraPreviewCntr::PageCount() const
{
    return FPcPreviews->count();
}

QWidget* TfraPreviewCntr::PageAt(int aIndex) const
{
    return FPcPreviews->widget(aIndex);
}

QWidget* TfraPreviewCntr::ActivePage() const
{
    return FPcPreviews->currentWidget();
}

IWebPreview* TfraPreviewCntr::PreviewOfPage(QWidget* aPage) const
{
    if (!aPage)
        return nullptr;
    if (const auto it = FPageTags.constFind(aPage); it != FPageTags.constEnd() && it.value())
        return dynamic_cast<IWebPreview*>(it.value().data());
    // The workspace's maker parents the preview on the page without telling us.
    for (QObject* child : aPage->children()) {
        if (auto* preview = dynamic_cast<IWebPreview*>(child))
            return preview;
    }
    return nullptr;
}

IWebPreview* TfraPreviewCntr::GetActiveWebPreview()
{
    return PreviewOfPage(ActivePage());
}

QWidget* TfraPreviewCntr::FindPageOfEditor(IGenericEditor* aEditor) const
{
    // The preview made for the editor is its page whatever either is named: after a Save As
    // another tab may hold the old name.
    for (int i = 0; i < FPcPreviews->count(); ++i) {
        QWidget* page = FPcPreviews->widget(i);
        const IWebPreview* preview = PreviewOfPage(page);
        const ICodeEditor* source = preview ? preview->GetSourceHtmlCodeEditor() : nullptr;
        if (source && static_cast<const IGenericEditor*>(source) == aEditor)
            return page;
    }
    const QString url = aEditor->GetRemoteUrl();
    if (url.isEmpty())
        return nullptr;
    for (int i = 0; i < FPcPreviews->count(); ++i) {
        QWidget* page = FPcPreviews->widget(i);
        IWebPreview* preview = PreviewOfPage(page);
        if (!preview)
            continue;
        try {
            auto* asEditor = dynamic_cast<IGenericEditor*>(preview);
            if (asEditor && asEditor->GetRemoteUrl().compare(url, Qt::CaseInsensitive) == 0)
                return page;
            if (preview->GetURL().compare(url, Qt::CaseInsensitive) == 0)
                return page;
        } catch (const std::exception&) {
            // A preview that cannot say what it shows is not the editor's.
        }
    }
    return nullptr;
}

void TfraPreviewCntr::ActivatePreviewForCodeEditor(bool aTryUseParentPagePreview,
                                                   IGenericEditor* aEditor)
{
    if (QCoreApplication::closingDown())
        return;
    IGenericEditor* editor = aEditor;
    if (!editor && FWorkSpace) {
        editor = FWorkSpace->GetActiveEditor();
        if (editor && aTryUseParentPagePreview) {
            if (ICodeEditor* parent = FWorkSpace->GetTopParentPageCodeEditor(editor->GetFileName()))
                editor = parent;
        }
    }
    if (!editor)
        return;
    if (QWidget* page = FindPageOfEditor(editor); page && page != ActivePage())
        FPcPreviews->setCurrentWidget(page);
}

bool TfraPreviewCntr::OnQueryCloseParentPanel()
{
    bool result = true;
    for (int i = 0; i < FPcPreviews->count(); ++i) {
        if (IWebPreview* preview = PreviewOfPage(FPcPreviews->widget(i))) {
            result = preview->QueryCloseWindow();
            if (!result)
                break;
        }
    }
    return result;
}

void TfraPreviewCntr::OnCodeEditorActivated(const TEventCodeEditorActivated& /*aEvent*/)
{
    ActivatePreviewForCodeEditor(true, nullptr);
}

void TfraPreviewCntr::OnActiveControlChanged(const TEventActiveControlChanged& aEvent)
{
    // The editor control by its class name: the preview does not build on the editors.
    const QObject* control = aEvent.NewActiveControl();
    if (control && control->inherits("TzoCodeEditor"))
        ActivatePreviewForCodeEditor(true, nullptr);
}

void TfraPreviewCntr::OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose& aEvent)
{
    ICodeEditor* editor = aEvent.Editor();
    if (!editor)
        return;
    QWidget* page = FindPageOfEditor(editor);
    if (!page)
        return;
    FPageTags.remove(page);
    // Out of the control at once; destroyed once the bus has finished delivering, since the
    // preview leaves the bus as it goes.
    FPcPreviews->removeTab(FPcPreviews->indexOf(page));
    page->hide();
    page->deleteLater();
    // The closing editor is still the active one now: the next one shows once it is gone.
    QPointer<TfraPreviewCntr> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        try {
            self->ActivatePreviewForCodeEditor(false, nullptr);
        } catch (const std::exception&) {
            // Nothing to show is not worth telling the user about.
        }
    });
}
