#include "editors/FindReplaceForm.h"

#include "editors/FindResultDelegate.h"
#include "editors/FindTasks.h"
#include "foundation/ProcQueue.h"
#include "foundation/StrUtilsEx.h"
#include "foundation/VaAppEvents.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/IWorkSpace.h"
#include "lang/ZoStrUtils.h"
#include "toolkit/MsgPaneFrame.h"
#include "toolkit/ZoButtonedEdit.h"
#include "toolkit/ZoChromeButton.h"
#include "toolkit/ZoFileDialogs.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoUiUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The result tree, with a hint on its empty background.
class TFindResultsTree final : public TzoStringTree
{
public:
    using TzoStringTree::TzoStringTree;

protected:
    void paintEvent(QPaintEvent* aEvent) override
    {
        TzoStringTree::paintEvent(aEvent);
        if (RootNodeCount() > 0)
            return;
        QPainter painter(viewport());
        QFont font = painter.font();
        font.setPointSize(10);
        painter.setFont(font);
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(viewport()->rect(), Qt::AlignCenter,
                         QStringLiteral("Press ↑↓ to select\nPress ENTER to jump to code editor"));
    }
};

// The code editor that posted aEvent; nullptr for any other sender.
ICodeEditor* PostingEditor(const TBaseVaEvent& aEvent)
{
    return dynamic_cast<ICodeEditor*>(aEvent.Sender());
}

TEditorByteEdits ToEditorEdits(const std::vector<TZoTextEdit>& aEdits)
{
    TEditorByteEdits edits;
    edits.reserve(static_cast<qsizetype>(aEdits.size()));
    for (const TZoTextEdit& edit : aEdits)
        edits.push_back({edit.BytePos, edit.ByteLen,
                         QByteArray(edit.Text.data(), static_cast<qsizetype>(edit.Text.size()))});
    return edits;
}

TfrmFindReplace::TServices& InstServices()
{
    static TfrmFindReplace::TServices services;
    return services;
}

QPointer<TfrmFindReplace>& InstWindow()
{
    static QPointer<TfrmFindReplace> window;
    return window;
}

constexpr int kShowFocusBackMs = 20;
constexpr int kFlyToMs = 800;

} // namespace

// ---- Creation ------------------------------------------------------------------------------

TfrmFindReplace& TfrmFindReplace::Inst()
{
    QPointer<TfrmFindReplace>& window = InstWindow();
    if (!window)
        window = new TfrmFindReplace(GetMessageBoxMainForm(), InstServices());
    return *window;
}

void TfrmFindReplace::SetInstServices(TServices aServices)
{
    InstServices() = aServices;
    if (InstWindow())
        InstWindow()->FServices = std::move(aServices);
}

TfrmFindReplace::TfrmFindReplace(QWidget* aParent, TServices aServices)
    : TfrmBase(aParent, Qt::Tool), FServices(std::move(aServices))
{
    if (!FServices.Confirm)
        FServices.Confirm = [](const QString& aQuestion) { return ConfirmWarning(aQuestion); };
    setWindowTitle(QStringLiteral("Find & Replace"));
    resize(560, 480);
    CreateControls();
    FTasks = new TZoFindTasks(
        this,
        [this](qint64 aEditorId) -> std::optional<TZoFindTasks::TRequest> {
            ICodeEditor* editor = EditorById(aEditorId);
            if (!editor)
                return std::nullopt;
            const auto at = std::find(FSearchEditors.begin(), FSearchEditors.end(), aEditorId);
            return TZoFindTasks::TRequest{aEditorId, editor->GetFileNameOrUrl(), editor->GetTextSnapshot(),
                                          static_cast<int>(at - FSearchEditors.begin())};
        },
        [this](TZoFileResultsPtr aResults, int aOrder) { FileSearched(std::move(aResults), aOrder); });
    FTasks->OnIdle = [this] { SearchSettled(); };
    Subscribe(&TfrmFindReplace::OnCodeEditorActivated);
    Subscribe(&TfrmFindReplace::OnCodeEditorBeforeClose);
    Subscribe(&TfrmFindReplace::OnCodeEditorModified);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState aState) {
        if (aState == Qt::ApplicationActive && isVisible())
            QTimer::singleShot(0, this, [this] {
                if (isVisible())
                    activateWindow();
            });
    });
}

TfrmFindReplace::~TfrmFindReplace()
{
    qApp->removeEventFilter(this);
}

void TfrmFindReplace::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto addRow = [layout] {
        auto* row = new QHBoxLayout;
        layout->addLayout(row);
        return row;
    };
    const QIcon clearIcon = style()->standardIcon(QStyle::SP_LineEditClearButton);

    QHBoxLayout* findRow = addRow();
    FEdtFind = new TZoButtonedEdit(this);
    FEdtFind->setPlaceholderText(QStringLiteral("Type to search"));
    connect(FEdtFind->AddButton(clearIcon, QString(), QLineEdit::TrailingPosition), &QAction::triggered,
            FEdtFind, &QLineEdit::clear);
    auto* lblFind = new QLabel(QStringLiteral("&Find:"), this);
    lblFind->setBuddy(FEdtFind);
    FBtnGo = new TzoChromeButton(this);
    FBtnGo->setText(QStringLiteral("Go!"));
    findRow->addWidget(lblFind);
    findRow->addWidget(FEdtFind, 1);
    findRow->addWidget(FBtnGo);

    QHBoxLayout* replaceRow = addRow();
    FEdtReplace = new TZoButtonedEdit(this);
    connect(FEdtReplace->AddButton(clearIcon, QString(), QLineEdit::TrailingPosition), &QAction::triggered,
            FEdtReplace, &QLineEdit::clear);
    auto* lblReplace = new QLabel(QStringLiteral("&Replace:"), this);
    lblReplace->setBuddy(FEdtReplace);
    FChkPreviewReplace = new QCheckBox(QStringLiteral("&Preview"), this);
    FChkPreviewReplace->setChecked(true);
    FChkPreviewReplace->setEnabled(false);
    FChkPreviewReplace->setToolTip(QStringLiteral("Preview replace result"));
    replaceRow->addWidget(lblReplace);
    replaceRow->addWidget(FEdtReplace, 1);
    replaceRow->addWidget(FChkPreviewReplace);

    QHBoxLayout* optionRow = addRow();
    FChkWord = new QCheckBox(QStringLiteral("&Word"), this);
    FChkWord->setToolTip(QStringLiteral("Whole words only"));
    FChkCase = new QCheckBox(QStringLiteral("&Case"), this);
    FChkCase->setToolTip(QStringLiteral("Case-sensitive"));
    FChkRegEx = new QCheckBox(QStringLiteral("RegE&x"), this);
    FChkRegEx->setToolTip(QStringLiteral("Use regular expressions"));
    FRadCurrFile = new QRadioButton(QStringLiteral("Curre&nt File"), this);
    FRadCurrFile->setChecked(true);
    FRadOpenFiles = new QRadioButton(QStringLiteral("All &Open Files"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{FChkWord, FChkCase, FChkRegEx})
        optionRow->addWidget(w);
    optionRow->addStretch(1);
    optionRow->addWidget(new QLabel(QStringLiteral("Find &In:"), this));
    optionRow->addWidget(FRadCurrFile);
    optionRow->addWidget(FRadOpenFiles);

    FLblMessage = new QLabel(this);
    FLblMessage->setWordWrap(true);
    FLblMessage->setTextFormat(Qt::PlainText);
    FLblMessage->setStyleSheet(QStringLiteral("color: #c00000"));
    FLblMessage->hide();
    layout->addWidget(FLblMessage);

    FTree = new TFindResultsTree(this);
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(true);
    FTree->setIndentation(12);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->setItemDelegate(new TZoFindResultDelegate(FTree, [this](TZoNodeId aNode) { return RowHtml(aNode); }));
    FTree->Events().OnGetText = [this](TZoNodeId aNode, int) -> QString {
        const TZoFileResults* file = FResults.ByEditorId(EditorOfNode(aNode));
        if (!file)
            return {};
        if (!IsLineNode(aNode))
            return file->FileNameOrUrl.mid(file->FileNameOrUrl.lastIndexOf(QLatin1Char('/')) + 1);
        const std::string_view line = file->LineText(static_cast<int>(FTree->Nodes().Index(aNode)));
        return QString::fromUtf8(line.data(), static_cast<qsizetype>(std::min<std::size_t>(line.size(), 1000)));
    };
    FTree->Events().OnInitChildren = [this](TZoNodeId aNode) {
        if (const TZoFileResults* file = FResults.ByEditorId(EditorOfNode(aNode)))
            FTree->SetChildCount(aNode, static_cast<std::uint32_t>(file->LineCount()));
    };
    layout->addWidget(FTree, 1);

    QHBoxLayout* replaceButtons = addRow();
    FLblConfirmReplace = new QLabel(QStringLiteral("Confirm Replace:"), this);
    replaceButtons->addWidget(FLblConfirmReplace);
    replaceButtons->addStretch(1);
    auto addAction = [&](const QString& aText, const QString& aHint, void (TfrmFindReplace::*aSlot)()) {
        auto* action = new QAction(aText, this);
        action->setToolTip(aHint);
        connect(action, &QAction::triggered, this, aSlot);
        auto* button = new TzoChromeButton(this);
        button->setDefaultAction(action);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, QColor(192, 0, 0));
        button->setPalette(palette);
        replaceButtons->addWidget(button);
        return action;
    };
    FActReplaceSelected = addAction(QStringLiteral("Replace &Selected"), QStringLiteral("Replace selected match only"),
                                    &TfrmFindReplace::ReplaceSelected);
    FActReplaceFile = addAction(QStringLiteral("Replace Se&lected File"), QStringLiteral("Replace selected file only"),
                                &TfrmFindReplace::ReplaceSelectedFile);
    FActReplaceAll = addAction(QStringLiteral("Replace in &All Files"), QStringLiteral("Replace all matches in all files"),
                               &TfrmFindReplace::ReplaceAll);

    auto backToQuery = [this] { FEdtFind->setFocus(); };
    connect(FBtnGo, &QToolButton::clicked, this, [this, backToQuery] {
        FullSearch();
        backToQuery();
    });
    for (QRadioButton* radio : {FRadCurrFile, FRadOpenFiles})
        connect(radio, &QRadioButton::toggled, this, [this, backToQuery](bool aChecked) {
            if (!aChecked)
                return;
            FullSearch();
            backToQuery();
        });
    for (QCheckBox* box : {FChkWord, FChkCase, FChkRegEx})
        connect(box, &QCheckBox::toggled, this, [this, backToQuery] {
            SearchAgain();
            backToQuery();
        });
    connect(FEdtFind, &QLineEdit::textChanged, this, [this] { SearchAgain(); });
    connect(FEdtReplace, &QLineEdit::textChanged, this, [this] {
        FChkPreviewReplace->setEnabled(!FEdtReplace->text().isEmpty());
        if (FChkPreviewReplace->isChecked())
            FTree->viewport()->update();
        UpdateReplaceState();
    });
    connect(FChkPreviewReplace, &QCheckBox::clicked, this, [this] {
        FTree->viewport()->update();
        FEdtReplace->setFocus();
    });
    connect(FTree, &TzoStringTree::changed, this, [this](TZoNodeId aNode) { TreeChanged(aNode); });
    connect(FTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& aIndex) {
        if (IsLineNode(FTree->NodeAt(aIndex)))
            close();
    });
    FEdtFind->installEventFilter(this);
    FEdtReplace->installEventFilter(this);
    FTree->installEventFilter(this);
    UpdateReplaceState();
}

// ---- Services and controls ---------------------------------------------------------------

IWorkSpace* TfrmFindReplace::Workspace() const
{
    return FServices.Workspace ? FServices.Workspace() : nullptr;
}

ICodeEditor* TfrmFindReplace::EditorById(qint64 aEditorId) const
{
    IWorkSpace* workspace = Workspace();
    return workspace ? workspace->GetCodeEditorById(aEditorId) : nullptr;
}

QLineEdit* TfrmFindReplace::FindEdit() const
{
    return FEdtFind;
}

QLineEdit* TfrmFindReplace::ReplaceEdit() const
{
    return FEdtReplace;
}

bool TfrmFindReplace::HasQueryString() const
{
    return !FEdtFind->text().isEmpty();
}

TZoFindScope TfrmFindReplace::Scope() const
{
    return FRadOpenFiles->isChecked() ? efsAllOpenFiles : efsCurrentFile;
}

TZoFindOptions TfrmFindReplace::Options() const
{
    return {FChkWord->isChecked(), FChkCase->isChecked(), FChkRegEx->isChecked()};
}

std::string TfrmFindReplace::QueryUtf8() const
{
    return FEdtFind->text().toStdString();
}

TfraMsgPane* TfrmFindReplace::MsgPane() const
{
    return FMsgPane.data();
}

QString TfrmFindReplace::Message() const
{
    return FLblMessage->isVisible() || !FLblMessage->text().isEmpty() ? FLblMessage->text() : QString();
}

void TfrmFindReplace::ShowMessage(const QString& aText)
{
    FLblMessage->setText(aText);
    FLblMessage->setVisible(!aText.isEmpty());
}

TZoFindPatternPtr TfrmFindReplace::BuildPattern()
{
    try {
        auto pattern = std::make_shared<const TZoFindPattern>(QueryUtf8(), Options());
        ShowMessage(QString());
        return pattern;
    } catch (const std::exception& e) {
        // Compiled here, once: a bad pattern is the user's to fix, not a task's to report.
        ShowMessage(QString::fromUtf8(e.what()));
        return nullptr;
    }
}

bool TfrmFindReplace::IsSearchSettled() const
{
    return FTasks->IsIdle() && !FFlushQueued;
}

// ---- Searching ---------------------------------------------------------------------------------

void TfrmFindReplace::ChooseTexts()
{
    FSearchEditors.clear();
    IWorkSpace* workspace = Workspace();
    if (!workspace)
        return;
    if (Scope() == efsCurrentFile) {
        if (ICodeEditor* editor = workspace->GetActiveCodeEditor())
            FSearchEditors.push_back(editor->GetEditorId());
    } else {
        QList<ICodeEditor*> editors;
        workspace->GetAllCodeEditors(editors);
        for (ICodeEditor* editor : editors)
            FSearchEditors.push_back(editor->GetEditorId());
    }
}

void TfrmFindReplace::FullSearch()
{
    ChooseTexts();
    SearchAgain();
    CloseMsgPane();
}

void TfrmFindReplace::SearchAgain()
{
    FEditedFiles.clear();
    if (!HasQueryString()) {
        FTasks->NewGeneration(nullptr);
        ShowMessage(QString());
        ClearResults();
        return;
    }
    TZoFindPatternPtr pattern = BuildPattern();
    FTasks->NewGeneration(pattern);
    if (!pattern) {
        ClearResults();
        return;
    }
    for (qint64 id : FSearchEditors)
        FTasks->Search(id);
    if (FTasks->IsIdle())
        SearchSettled();
}

void TfrmFindReplace::FileSearched(TZoFileResultsPtr aResults, int aOrder)
{
    if (std::find(FSearchEditors.begin(), FSearchEditors.end(), aResults->EditorId) == FSearchEditors.end())
        return;
    if (aResults->Result.Status == TZoFindStatus::LimitHit)
        ReportLimit(*aResults);
    if (aResults->Result.Lines.empty()) {
        RemoveFileSearchResult(aResults->EditorId, /*aRemoveData*/ true);
        UpdateCaption();
        return;
    }
    InstallResults(std::move(aResults), aOrder);
    UpdateCaption();
}

void TfrmFindReplace::InstallResults(TZoFileResultsPtr aResults, int aOrder)
{
    const qint64 id = aResults->EditorId;
    const bool hadRow = FileNode(id) != ZoNoNode;
    const int index = FResults.Put(std::move(aResults), aOrder);
    TZoNodeId node = FileNode(id);
    FTree->BeginUpdate();
    if (!hadRow) {
        node = FTree->InsertChild(ZoRootNode, static_cast<std::uint32_t>(index), static_cast<quintptr>(id));
        FTree->SetHasChildren(node, true);
    } else {
        // New lines for the same row; an expanded row shows them at once.
        const bool expanded = FTree->IsExpanded(node);
        FTree->DeleteChildren(node);
        FTree->SetHasChildren(node, true);
        if (expanded)
            FTree->Model().InitChildren(node);
    }
    FTree->EndUpdate();
    FTree->InvalidateNode(node);
    if (FTree->RootNodeCount() == 1)
        FTree->SetExpanded(node, true);
}

void TfrmFindReplace::SearchSettled()
{
    // Files that left the search (closed, or out of the scope now) leave the list.
    std::vector<qint64> gone;
    for (const TZoFileResultsPtr& file : FResults.Files())
        if (std::find(FSearchEditors.begin(), FSearchEditors.end(), file->EditorId) == FSearchEditors.end() ||
            !EditorById(file->EditorId))
            gone.push_back(file->EditorId);
    for (qint64 id : gone)
        RemoveFileSearchResult(id, /*aRemoveData*/ true);
    if (FTree->RootNodeCount() == 1)
        FTree->SetExpanded(FTree->GetNodeByIndex(ZoRootNode, 0), true);
    UpdateCaption();
}

TZoFileResults* TfrmFindReplace::CurrentResults(qint64 aEditorId)
{
    TZoFileResults* file = FResults.ByEditorId(aEditorId);
    ICodeEditor* editor = EditorById(aEditorId);
    if (!file || !editor || !file->Stale)
        return file;
    // The list shows an older text: the file is searched again, here, before it is used.
    const TZoFindPatternPtr& pattern = FTasks->Pattern();
    if (!pattern)
        return nullptr;
    auto fresh = std::make_shared<TZoFileResults>();
    const TEditorTextSnapshot snapshot = editor->GetTextSnapshot();
    fresh->EditorId = aEditorId;
    fresh->FileNameOrUrl = editor->GetFileNameOrUrl();
    fresh->Revision = snapshot.Revision;
    fresh->Text = snapshot.Utf8;
    fresh->Result = FindInText(*pattern, fresh->TextView());
    fresh->FileSearchedTime = QDateTime::currentDateTime();
    const int order = static_cast<int>(std::find(FSearchEditors.begin(), FSearchEditors.end(), aEditorId) -
                                       FSearchEditors.begin());
    FileSearched(fresh, order);
    return FResults.ByEditorId(aEditorId);
}

void TfrmFindReplace::RemoveFileSearchResult(qint64 aEditorId, bool aRemoveData)
{
    if (const TZoNodeId node = FileNode(aEditorId); node != ZoNoNode)
        FTree->DeleteNode(node);
    if (aRemoveData)
        FResults.Remove(aEditorId);
}

void TfrmFindReplace::ClearResults()
{
    FTree->Clear();
    FResults.Clear();
    UpdateCaption();
}

void TfrmFindReplace::UpdateCaption()
{
    setWindowTitle(FResults.Caption());
    UpdateReplaceState();
}

void TfrmFindReplace::ReportLimit(const TZoFileResults& aFile)
{
    ShowMessage(QStringLiteral("The pattern is too complex for line %1 of %2; that file was searched up to there.")
                    .arg(aFile.Result.LimitLineNo + 1)
                    .arg(aFile.FileNameOrUrl));
}

// ---- Rows --------------------------------------------------------------------------------------

TZoNodeId TfrmFindReplace::FileNode(qint64 aEditorId) const
{
    for (std::uint32_t i = 0; i < FTree->RootNodeCount(); ++i) {
        const TZoNodeId node = FTree->GetNodeByIndex(ZoRootNode, static_cast<int>(i));
        if (static_cast<qint64>(FTree->GetNodeData(node)) == aEditorId)
            return node;
    }
    return ZoNoNode;
}

bool TfrmFindReplace::IsLineNode(TZoNodeId aNode) const
{
    return aNode != ZoNoNode && FTree->Nodes().Parent(aNode) != ZoRootNode;
}

qint64 TfrmFindReplace::EditorOfNode(TZoNodeId aNode) const
{
    if (aNode == ZoNoNode)
        return 0;
    const TZoNodeId fileNode = IsLineNode(aNode) ? FTree->Nodes().Parent(aNode) : aNode;
    Q_ASSERT_X(FTree->Nodes().Parent(fileNode) == ZoRootNode, "FindReplaceForm", "a line row without a file row");
    return static_cast<qint64>(FTree->GetNodeData(fileNode));
}

QString TfrmFindReplace::RowHtml(TZoNodeId aNode) const
{
    const TZoFileResults* file = FResults.ByEditorId(EditorOfNode(aNode));
    if (!file)
        return {};
    if (!IsLineNode(aNode)) {
        const QString shown = MinimizeFileName(file->FileNameOrUrl, FTree->fontMetrics(), 350);
        return FindFileRowHtml(shown, file->LineCount());
    }
    const int index = static_cast<int>(FTree->Nodes().Index(aNode));
    if (index >= file->LineCount())
        return {};
    const TZoFindLine& line = file->Result.Lines[static_cast<std::size_t>(index)];
    const QString preview =
        FChkPreviewReplace->isChecked() && !FEdtReplace->text().isEmpty() ? FEdtReplace->text() : QString();
    return FindLineRowHtml(file->LineText(index), &file->Result.Matches[static_cast<std::size_t>(line.FirstMatch)],
                           line.MatchCount, preview);
}

// ---- Walking the results -------------------------------------------------------------------------

void TfrmFindReplace::SelectNextRow(bool aForward)
{
    if (FTree->RootNodeCount() == 0)
        return;
    const TZoNodeId focused = FTree->FocusedNode();
    QModelIndex index;
    if (focused == ZoNoNode) {
        const TZoNodeId first = FTree->GetNodeByIndex(ZoRootNode, 0);
        if (aForward) {
            FTree->SetExpanded(first, true);
            FTree->Model().InitChildren(first);
            index = FTree->IndexOf(FTree->GetNodeByIndex(first, 0));
        } else {
            index = FTree->IndexOf(FTree->GetNodeByIndex(ZoRootNode, static_cast<int>(FTree->RootNodeCount()) - 1));
        }
    } else {
        const QModelIndex current = FTree->IndexOf(focused);
        if (aForward && !IsLineNode(focused))
            FTree->SetExpanded(focused, true);
        index = aForward ? FTree->indexBelow(current) : FTree->indexAbove(current);
    }
    if (!index.isValid())
        return;
    FTree->ScrollIntoViewAndSelectNode(FTree->NodeAt(index), /*aCenter*/ false);
}

void TfrmFindReplace::TreeChanged(TZoNodeId aNode)
{
    UpdateReplaceState();
    if (aNode != ZoNoNode)
        ShowRowInEditor(aNode);
}

void TfrmFindReplace::ShowRowInEditor(TZoNodeId aNode)
{
    const qint64 id = EditorOfNode(aNode);
    ICodeEditor* editor = EditorById(id);
    if (!editor)
        return;
    if (IWorkSpace* workspace = Workspace())
        workspace->ActivateEditor(editor, /*aFocus*/ false);
    if (!IsLineNode(aNode))
        return;
    const TZoFileResults* file = FResults.ByEditorId(id);
    if (!file)
        return;
    int index = static_cast<int>(FTree->Nodes().Index(aNode));
    if (file->Stale) {
        const int lineNo = index < file->LineCount() ? file->Result.Lines[static_cast<std::size_t>(index)].LineNo : -1;
        file = CurrentResults(id);
        if (!file)
            return;
        // The same line, if it still matches, in the list made from the current text.
        const auto& lines = file->Result.Lines;
        const auto hit = std::find_if(lines.begin(), lines.end(),
                                      [lineNo](const TZoFindLine& aLine) { return aLine.LineNo == lineNo; });
        if (hit == lines.end())
            return;
        index = static_cast<int>(hit - lines.begin());
        const TZoNodeId fileNode = FileNode(id);
        FTree->Model().InitChildren(fileNode);
        TZoChangeEventPause pause(*FTree);
        FTree->ScrollIntoViewAndSelectNode(FTree->GetNodeByIndex(fileNode, index), /*aCenter*/ false);
    }
    if (index >= file->LineCount())
        return;
    const TZoFindLine& line = file->Result.Lines[static_cast<std::size_t>(index)];
    const TZoFindSpan& first = file->Match(index, 0);
    editor->SelectLine(line.LineNo, first.BytePos, first.ByteLen, /*aCenterLineVertically*/ false);
    const QRect rowRect = FTree->visualRect(FTree->IndexOf(FTree->FocusedNode()));
    editor->AnimatedShowEditorCursorPosFromPos(FTree->viewport()->mapToGlobal(rowRect.topLeft()), kFlyToMs);
    QTimer::singleShot(kShowFocusBackMs, this, [this] {
        if (isVisible())
            activateWindow();
    });
}

// ---- Replacing -----------------------------------------------------------------------------------

void TfrmFindReplace::UpdateReplaceState()
{
    const bool hasReplacement = !FEdtReplace->text().isEmpty();
    const TZoNodeId focused = FTree->FocusedNode();
    const bool selected = focused != ZoNoNode && FTree->IsSelected(focused);
    FActReplaceSelected->setEnabled(hasReplacement && selected && IsLineNode(focused));
    FActReplaceFile->setEnabled(hasReplacement && selected);
    FActReplaceAll->setEnabled(hasReplacement && FResults.MatchingLineCount() > 0);
    QPalette palette = FLblConfirmReplace->palette();
    palette.setColor(QPalette::WindowText,
                     hasReplacement ? QApplication::palette().color(QPalette::WindowText) : QColor(128, 128, 128));
    FLblConfirmReplace->setPalette(palette);
}

void TfrmFindReplace::ReplaceSelected()
{
    const TZoNodeId node = FTree->FocusedNode();
    if (!IsLineNode(node))
        return;
    const qint64 id = EditorOfNode(node);
    const TZoFileResults* file = FResults.ByEditorId(id);
    ICodeEditor* editor = EditorById(id);
    const int index = static_cast<int>(FTree->Nodes().Index(node));
    if (!file || !editor || index >= file->LineCount())
        return;
    const int lineNo = file->Result.Lines[static_cast<std::size_t>(index)].LineNo;
    const TZoFindPatternPtr pattern = BuildPattern();
    if (!pattern)
        return;
    try {
        const TZoReplacement replacement(*pattern, FEdtReplace->text().toStdString());
        // That line of the text as it stands now, not the row's copy of it.
        const TEditorTextSnapshot snapshot = editor->GetTextSnapshot();
        std::vector<TZoTextEdit> edits;
        const std::string_view text(snapshot.Utf8.constData(), static_cast<std::size_t>(snapshot.Utf8.size()));
        if (PlanLineReplacements(*pattern, replacement, text, lineNo, edits) == TZoFindStatus::LimitHit) {
            ShowMessage(QStringLiteral("The pattern is too complex for line %1 of %2.")
                            .arg(lineNo + 1)
                            .arg(file->FileNameOrUrl));
            return;
        }
        editor->ReplaceTextSpans(snapshot.Revision, ToEditorEdits(edits));
    } catch (const EZoFindError& e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TfrmFindReplace::ReplaceSelectedFile()
{
    const qint64 id = EditorOfNode(FTree->FocusedNode());
    const TZoFileResults* file = FResults.ByEditorId(id);
    if (!file || !FServices.Confirm(QStringLiteral("Confirm to replace in ") + file->FileNameOrUrl + QStringLiteral("?")))
        return;
    ReplaceInFile(id);
}

void TfrmFindReplace::ReplaceAll()
{
    if (FResults.IsEmpty() || !FServices.Confirm(QStringLiteral("Confirm to replace in all files?")))
        return;
    std::vector<qint64> ids;
    for (const TZoFileResultsPtr& file : FResults.Files())
        ids.push_back(file->EditorId);
    for (qint64 id : ids)
        ReplaceInFile(id);
}

bool TfrmFindReplace::ReplaceInFile(qint64 aEditorId)
{
    ICodeEditor* editor = EditorById(aEditorId);
    if (!editor)
        return true;
    const TZoFindPatternPtr pattern = BuildPattern();
    if (!pattern)
        return false;
    try {
        const TZoReplacement replacement(*pattern, FEdtReplace->text().toStdString());
        const TEditorTextSnapshot snapshot = editor->GetTextSnapshot();
        const std::string_view text(snapshot.Utf8.constData(), static_cast<std::size_t>(snapshot.Utf8.size()));
        std::vector<TZoTextEdit> edits;
        int32_t limitLine = -1;
        // Matched as the list matches them, so only the spans it shows change.
        if (PlanReplacements(*pattern, replacement, text, edits, &limitLine) == TZoFindStatus::LimitHit) {
            ShowMessage(QStringLiteral("The pattern is too complex for line %1 of %2; nothing was replaced there.")
                            .arg(limitLine + 1)
                            .arg(editor->GetFileNameOrUrl()));
            return false;
        }
        editor->ReplaceTextSpans(snapshot.Revision, ToEditorEdits(edits));
        return true;
    } catch (const EZoFindError& e) {
        ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- Keeping in step with the editors --------------------------------------------------------------

void TfrmFindReplace::OnCodeEditorActivated(const TEventCodeEditorActivated& aEvent)
{
    ICodeEditor* editor = PostingEditor(aEvent);
    if (!editor || !isVisible() || !HasQueryString())
        return;
    const qint64 id = editor->GetEditorId();
    ProcQueue::Enqueue(
        [this, id] {
            const bool inSearch = std::find(FSearchEditors.begin(), FSearchEditors.end(), id) != FSearchEditors.end();
            if (Scope() == efsAllOpenFiles) {
                ChooseTexts();
                if (std::find(FSearchEditors.begin(), FSearchEditors.end(), id) != FSearchEditors.end() && !inSearch)
                    FullSearch();
                return;
            }
            if (inSearch) {
                CloseMsgPane();
                return;
            }
            if (FMsgPane)
                return;
            FMsgPane = ShowMsgPane(
                QStringLiteral("Active file switched, click here to search the new active file."), this,
                /*aAnimate*/ true, [this] { FMsgPane.clear(); },
                [this] {
                    ProcQueue::Enqueue([this] { FullSearch(); }, this);
                    CloseMsgPane();
                },
                0, 0);
        },
        this);
}

void TfrmFindReplace::OnCodeEditorBeforeClose(const TEventCodeEditorBeforeClose& aEvent)
{
    ICodeEditor* editor = PostingEditor(aEvent);
    if (!editor)
        return;
    const qint64 id = editor->GetEditorId();
    RemoveFileSearchResult(id, /*aRemoveData*/ true);
    std::erase(FSearchEditors, id);
    std::erase(FEditedFiles, id);
    UpdateCaption();
}

void TfrmFindReplace::OnCodeEditorModified(const TEventCodeEditorModified& aEvent)
{
    ICodeEditor* editor = PostingEditor(aEvent);
    if (!editor)
        return;
    const qint64 id = editor->GetEditorId();
    if (std::find(FSearchEditors.begin(), FSearchEditors.end(), id) == FSearchEditors.end())
        return;
    if (TZoFileResults* file = FResults.ByEditorId(id)) {
        file->Stale = true;
        file->FileModified = QDateTime::currentDateTime();
    }
    // Every insert and delete posts this: a burst of them (a replace-all) is one re-search.
    if (std::find(FEditedFiles.begin(), FEditedFiles.end(), id) == FEditedFiles.end())
        FEditedFiles.push_back(id);
    ProcQueue::EnqueueOnce(FFlushQueued, [this] { FlushEditedFiles(); }, *this);
}

void TfrmFindReplace::FlushEditedFiles()
{
    const std::vector<qint64> edited = std::move(FEditedFiles);
    FEditedFiles.clear();
    for (qint64 id : edited)
        FTasks->Search(id);
}

void TfrmFindReplace::CloseMsgPane()
{
    if (FMsgPane)
        FMsgPane->CloseMsgPane();
    FMsgPane.clear();
}

// ---- The window ----------------------------------------------------------------------------------

void TfrmFindReplace::Show()
{
    show();
    raise();
    activateWindow();
    FEdtFind->setFocus();
    FEdtFind->selectAll();
    qApp->installEventFilter(this);
    IWorkSpace* workspace = Workspace();
    ICodeEditor* active = workspace ? workspace->GetActiveCodeEditor() : nullptr;
    const bool otherFile = Scope() == efsCurrentFile && active && !FResults.IsEmpty() &&
                           FResults.Files().front()->EditorId != active->GetEditorId();
    const bool otherCount = Scope() == efsAllOpenFiles && active &&
                            workspace->GetCodeEditorCount() != FResults.FileCount();
    if (HasQueryString() && (otherFile || otherCount))
        FullSearch();
    else
        ChooseTexts();
}

TfrmFindReplace::TFindNextOutcome TfrmFindReplace::FindNext(const QByteArray& aText, qint64 aFromByte,
                                                            bool aSkipEmptyAtFrom, TFindNextMatch& aMatch)
{
    const TZoFindPatternPtr pattern = BuildPattern();
    if (!pattern) {
        aMatch.Message = Message();
        return TFindNextOutcome::Failed;
    }
    const std::string_view text(aText.constData(), static_cast<std::size_t>(aText.size()));
    const TZoFindNextResult next = FindNextInText(*pattern, text, aFromByte, aSkipEmptyAtFrom);
    if (next.Status == TZoFindStatus::LimitHit) {
        aMatch.Message = QStringLiteral("The pattern is too complex for line %1.").arg(next.LineNo + 1);
        return TFindNextOutcome::Failed;
    }
    if (!next.Found)
        return TFindNextOutcome::NotFound;
    aMatch.BytePos = next.BytePos;
    aMatch.ByteLen = next.ByteLen;
    aMatch.CharPos = Utf8ByteOffsetToCharIndex(text, static_cast<std::size_t>(next.BytePos));
    aMatch.CharLen = Utf8ByteOffsetToCharIndex(text, static_cast<std::size_t>(next.BytePos + next.ByteLen)) - aMatch.CharPos;
    return TFindNextOutcome::Found;
}

bool TfrmFindReplace::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::MouseButtonPress && isVisible()) {
        // A click on another window hides this one.
        auto* widget = qobject_cast<QWidget*>(aWatched);
        if (widget && widget->window() != this && !isAncestorOf(widget))
            hide();
        return false;
    }
    if (aEvent->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(aEvent);
    auto* edit = qobject_cast<QLineEdit*>(aWatched);
    if (edit && (edit == FEdtFind || edit == FEdtReplace) && key->key() == Qt::Key_Backspace &&
        key->modifiers() == Qt::ControlModifier) {
        QString text = edit->text();
        const int caret = edit->cursorPosition();
        DeleteWordBeforeCaret(text, caret);
        edit->setText(text);
        edit->setCursorPosition(std::min<int>(caret, static_cast<int>(text.size())));
        return true;
    }
    if (aWatched == FEdtFind) {
        const bool lineSelected = IsLineNode(FTree->FocusedNode()) && FTree->IsSelected(FTree->FocusedNode());
        switch (key->key()) {
        case Qt::Key_Down:
            SelectNextRow(true);
            return true;
        case Qt::Key_Up:
            SelectNextRow(false);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!lineSelected)
                SelectNextRow(true);
            else
                QApplication::sendEvent(FTree, aEvent);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!lineSelected)
                SelectNextRow(true);
            else
                close();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (key->modifiers() != Qt::ControlModifier)
                return false;
            if (key->key() == Qt::Key_Home)
                FTree->SelectTopmostNode();
            else
                FTree->SelectBottommostNode();
            return true;
        default:
            return false;
        }
    }
    if (aWatched == FTree && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        close();
        return true;
    }
    return false;
}

void TfrmFindReplace::keyPressEvent(QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBase::keyPressEvent(aEvent);
}

void TfrmFindReplace::closeEvent(QCloseEvent* aEvent)
{
    FTasks->CancelAll();
    CloseMsgPane();
    qApp->removeEventFilter(this);
    if (IWorkSpace* workspace = Workspace())
        if (ICodeEditor* editor = workspace->GetActiveCodeEditor())
            editor->FocusEditor();
    // Hidden, not freed: the window is made once and shown again.
    aEvent->accept();
}
