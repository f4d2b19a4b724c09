/*
 * Runs the find and replace window: it takes the query and options from its controls, has the open
 * editors searched, and lists the matching lines in a tree. FTasks fetches each editor's text
 * through one callback and hands its results to FileSearched through another; when it goes idle,
 * InstallIncoming is queued. The tree stores no text of its own and reads FResults by editor id
 * whenever it needs a row. Show puts an event filter on the whole application and closeEvent takes
 * it off again, cancelling the tasks too. Editors are kept as ids and looked up on each use, so
 * one that has closed comes back as null.
 */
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
        // The base paints first, so that its background does not cover the hint and its own
        // painting of the viewport is over before a second painter is opened there.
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

// A static inside the function is built at the first call, so its use does not depend on the order
// in which globals are set up. Callers get a reference and may assign through it.
TfrmFindReplace::TServices& InstServices()
{
    static TfrmFindReplace::TServices services;
    return services;
}

QPointer<TfrmFindReplace>& InstWindow()
{
    // A QPointer turns null when the window is destroyed, for example along with its parent, and
    // Inst then makes a new one instead of returning a dangling reference.
    static QPointer<TfrmFindReplace> window;
    return window;
}

// A service left out is the program's own: the modal question for Confirm.
TfrmFindReplace::TServices WithDefaults(TfrmFindReplace::TServices aServices)
{
    // Only Confirm gets a default. Workspace may stay empty, which is why Workspace() tests it
    // before calling.
    if (!aServices.Confirm)
        aServices.Confirm = [](const QString& aQuestion) { return ConfirmWarning(aQuestion); };
    return aServices;
}

} // namespace

// ---- Creation ------------------------------------------------------------------------------

TfrmFindReplace& TfrmFindReplace::Inst()
{
    // This must be a reference: the new window is assigned through it into the static, where the
    // next call finds it.
    QPointer<TfrmFindReplace>& window = InstWindow();
    if (!window)
        window = new TfrmFindReplace(GetMessageBoxMainForm(), InstServices());
    return *window;
}

// Works before or after the window exists: the stored services serve a window made later, and one
// already made gets them as well.
void TfrmFindReplace::SetInstServices(TServices aServices)
{
    InstServices() = WithDefaults(std::move(aServices));
    // The window holds its own copy of the services, so changing the stored ones alone would not
    // reach it.
    if (InstWindow())
        InstWindow()->FServices = InstServices();
}

TfrmFindReplace::TfrmFindReplace(QWidget* aParent, TServices aServices)
    : TfrmBase(aParent, Qt::Tool), FServices(WithDefaults(std::move(aServices)))
{
    setWindowTitle(QStringLiteral("Find & Replace"));
    resize(560, 480);
    // The controls come before FTasks, so nothing in CreateControls may start a search. The boxes
    // and radio buttons get their first state there before their signals are connected, which
    // keeps those calls from setting one off.
    CreateControls();
    FTasks = new TZoFindTasks(
        this,
        [this](qint64 aEditorId) -> std::optional<TZoFindTasks::TRequest> {
            // The editor may have closed since its id was listed; nullopt then tells the task that
            // there is no text to search.
            ICodeEditor* editor = EditorById(aEditorId);
            if (!editor)
                return std::nullopt;
            // The place in FSearchEditors travels with the request and comes back with the results
            // as their order. With ids 7, 4, 9, editor 4 gets order 1; an id no longer listed gets
            // 3, behind all the others.
            const auto at = std::find(FSearchEditors.begin(), FSearchEditors.end(), aEditorId);
            return TZoFindTasks::TRequest{aEditorId, editor->GetFileNameOrUrl(),
                                          editor->GetTextSnapshot(),
                                          static_cast<int>(at - FSearchEditors.begin())};
        },
        [this](TZoFileResultsPtr aResults, int aOrder) {
            FileSearched(std::move(aResults), aOrder);
        });
    // Going idle only queues the install. FInstallQueued marks that one is waiting, so several
    // idle calls share a single run, and IsSearchSettled reads the same flag.
    FTasks->OnIdle = [this] {
        FSettlePending = true;
        ProcQueue::EnqueueOnce(
            FInstallQueued, [this] { InstallIncoming(); }, *this);
    };
    Subscribe(&TfrmFindReplace::OnCodeEditorActivated);
    Subscribe(&TfrmFindReplace::OnCodeEditorBeforeClose);
    Subscribe(&TfrmFindReplace::OnCodeEditorModified);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState aState) {
                // Activation waits for the next turn of the event loop, after the state change has
                // been handled. Visibility is tested again there because the window can be hidden
                // in between.
                if (aState == Qt::ApplicationActive && isVisible())
                    QTimer::singleShot(0, this, [this] {
                        if (isVisible())
                            activateWindow();
                    });
            });
}

TfrmFindReplace::~TfrmFindReplace()
{
    // The window can be destroyed without having been closed, while Show's filter is still
    // installed. Removing a filter that is not there does nothing.
    qApp->removeEventFilter(this);
}

void TfrmFindReplace::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    // addLayout makes the outer layout the owner of the row, so the returned pointer is only for
    // filling it.
    auto addRow = [layout] {
        auto* row = new QHBoxLayout;
        layout->addLayout(row);
        return row;
    };
    const QIcon clearIcon = style()->standardIcon(QStyle::SP_LineEditClearButton);

    QHBoxLayout* findRow = addRow();
    FEdtFind = new TZoButtonedEdit(this);
    FEdtFind->setPlaceholderText(QStringLiteral("Type to search"));
    connect(FEdtFind->AddButton(clearIcon, QString(), QLineEdit::TrailingPosition),
            &QAction::triggered, FEdtFind, &QLineEdit::clear);
    auto* lblFind = new QLabel(QStringLiteral("&Find:"), this);
    lblFind->setBuddy(FEdtFind);
    FBtnGo = new TzoChromeButton(this);
    FBtnGo->setText(QStringLiteral("Go!"));
    findRow->addWidget(lblFind);
    findRow->addWidget(FEdtFind, 1);
    findRow->addWidget(FBtnGo);

    QHBoxLayout* replaceRow = addRow();
    FEdtReplace = new TZoButtonedEdit(this);
    connect(FEdtReplace->AddButton(clearIcon, QString(), QLineEdit::TrailingPosition),
            &QAction::triggered, FEdtReplace, &QLineEdit::clear);
    auto* lblReplace = new QLabel(QStringLiteral("&Replace:"), this);
    lblReplace->setBuddy(FEdtReplace);
    FChkPreviewReplace = new QCheckBox(QStringLiteral("&Preview"), this);
    // Checked from the start but disabled: the choice takes effect once there is replacement text,
    // and the textChanged handler below enables the box then.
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
    // Plain text keeps the label from reading a message that holds characters such as < as markup.
    FLblMessage->setTextFormat(Qt::PlainText);
    FLblMessage->setStyleSheet(QStringLiteral("color: #c00000"));
    FLblMessage->hide();
    layout->addWidget(FLblMessage);

    FTree = new TFindResultsTree(this);
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(true);
    FTree->setIndentation(12);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The delegate asks RowHtml for a row's markup through this callback, so a repaint is enough
    // to show a changed replacement or preview setting.
    FTree->setItemDelegate(
        new TZoFindResultDelegate(FTree, [this](TZoNodeId aNode) { return RowHtml(aNode); }));
    FTree->Events().OnGetText = [this](TZoNodeId aNode, int) -> QString {
        const TZoFileResults* file = FResults.ByEditorId(EditorOfNode(aNode));
        if (!file)
            return {};
        // A file row shows what follows the last slash: in /src/a.cpp the slash is at 4, so the
        // text starts at 5 and reads a.cpp. Without a slash lastIndexOf gives -1, and starting at
        // 0 keeps the whole name.
        if (!IsLineNode(aNode))
            return file->FileNameOrUrl.mid(file->FileNameOrUrl.lastIndexOf(QLatin1Char('/')) + 1);
        // A line row has no data of its own: its index under the file row is its index in the
        // file's results. The two must stay in the same order and number.
        const std::string_view line = file->LineText(static_cast<int>(FTree->Nodes().Index(aNode)));
        // The limit counts bytes, not characters, and keeps a huge line from being converted
        // whole. A thousand bytes hold 1000 ASCII letters but only 500 Cyrillic ones.
        return QString::fromUtf8(line.data(),
                                 static_cast<qsizetype>(std::min<std::size_t>(line.size(), 1000)));
    };
    // Line rows are only counted here, when the tree asks for a file's children; their text is
    // fetched later, row by row. A file without results gets no count.
    FTree->Events().OnInitChildren = [this](TZoNodeId aNode) {
        if (const TZoFileResults* file = FResults.ByEditorId(EditorOfNode(aNode)))
            FTree->SetChildCount(aNode, static_cast<std::uint32_t>(file->LineCount()));
    };
    layout->addWidget(FTree, 1);

    QHBoxLayout* replaceButtons = addRow();
    FLblConfirmReplace = new QLabel(QStringLiteral("Confirm Replace:"), this);
    replaceButtons->addWidget(FLblConfirmReplace);
    replaceButtons->addStretch(1);
    // Returns the action, not the button. The button takes its text, hint and enabled state from
    // its default action, so the action is the one thing to change later.
    auto addAction = [&](const QString& aText, const QString& aHint,
                         void (TfrmFindReplace::*aSlot)()) {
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
    FActReplaceSelected =
        addAction(QStringLiteral("Replace &Selected"),
                  QStringLiteral("Replace selected match only"), &TfrmFindReplace::ReplaceSelected);
    FActReplaceFile = addAction(QStringLiteral("Replace Se&lected File"),
                                QStringLiteral("Replace selected file only"),
                                &TfrmFindReplace::ReplaceSelectedFile);
    FActReplaceAll =
        addAction(QStringLiteral("Replace in &All Files"),
                  QStringLiteral("Replace all matches in all files"), &TfrmFindReplace::ReplaceAll);

    // Focus goes back to the query after a click on an option, so that typing and the arrow keys
    // handled in eventFilter go on working.
    auto backToQuery = [this] { FEdtFind->setFocus(); };
    connect(FBtnGo, &QToolButton::clicked, this, [this, backToQuery] {
        FullSearch();
        backToQuery();
    });
    for (QRadioButton* radio : {FRadCurrFile, FRadOpenFiles})
        connect(radio, &QRadioButton::toggled, this, [this, backToQuery](bool aChecked) {
            // Switching scope toggles both radio buttons, one off and one on. Ignoring the one
            // going off leaves a single search per switch.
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
    // textChanged also fires when code sets the text, so the clear button and the deletion of a
    // word in eventFilter start a new search too.
    connect(FEdtFind, &QLineEdit::textChanged, this, [this] { SearchAgain(); });
    connect(FEdtReplace, &QLineEdit::textChanged, this, [this] {
        FChkPreviewReplace->setEnabled(!FEdtReplace->text().isEmpty());
        if (FChkPreviewReplace->isChecked())
            FTree->viewport()->update();
        UpdateReplaceState();
    });
    // This listens to clicked, not toggled, so that only the user's own click moves the focus to
    // the replacement.
    connect(FChkPreviewReplace, &QCheckBox::clicked, this, [this] {
        FTree->viewport()->update();
        FEdtReplace->setFocus();
    });
    connect(FTree, &TzoStringTree::changed, this, [this](TZoNodeId aNode) { TreeChanged(aNode); });
    // A click on a file row (its expand button aside, which the view handles) opens or
    // closes it; either row is shown in its editor, even when it was selected already.
    connect(FTree, &QAbstractItemView::clicked, this, [this](const QModelIndex& aIndex) {
        const TZoNodeId node = FTree->NodeAt(aIndex);
        if (node == ZoNoNode)
            return;
        if (!IsLineNode(node))
            FTree->SetExpanded(node, !FTree->IsExpanded(node));
        ShowRowInEditor(node);
    });
    // The first click of the pair has already shown the line through the handler above, so closing
    // is all that remains. A double click on a file row leaves the window open.
    connect(FTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& aIndex) {
        if (IsLineNode(FTree->NodeAt(aIndex)))
            close();
    });
    // While Show's filter on the application is also in place, an event for these controls passes
    // through eventFilter twice unless the first pass returns true. A key branch that acts must
    // therefore return true.
    FEdtFind->installEventFilter(this);
    FEdtReplace->installEventFilter(this);
    FTree->installEventFilter(this);
    UpdateReplaceState();
}

// ---- Services and controls ---------------------------------------------------------------

IWorkSpace* TfrmFindReplace::Workspace() const
{
    // Null when no workspace service was given; callers have to test for it.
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
    // The two radio buttons share a parent and so exclude each other, which makes testing one of
    // them enough.
    return FRadOpenFiles->isChecked() ? efsAllOpenFiles : efsCurrentFile;
}

TZoFindOptions TfrmFindReplace::Options() const
{
    // The values go in by position, so word, case and regular expression must stay in the order
    // TZoFindOptions takes them.
    return {FChkWord->isChecked(), FChkCase->isChecked(), FChkRegEx->isChecked()};
}

std::string TfrmFindReplace::QueryUtf8() const
{
    // toStdString gives UTF-8, so the pattern is in the same encoding as the byte texts that
    // FindNext searches.
    return FEdtFind->text().toStdString();
}

TfraMsgPane* TfrmFindReplace::MsgPane() const
{
    return FMsgPane.data();
}

QString TfrmFindReplace::Message() const
{
    // A label in a hidden window is not visible even when it has text, so the text counts as well.
    // FindNext relies on this to report an error while the window is closed.
    return FLblMessage->isVisible() || !FLblMessage->text().isEmpty() ? FLblMessage->text()
                                                                      : QString();
}

void TfrmFindReplace::ShowMessage(const QString& aText)
{
    FLblMessage->setText(aText);
    FLblMessage->setVisible(!aText.isEmpty());
}

// Compiles the query with the current options and returns it as a shared constant. On failure it
// returns null with the reason in the message label, so callers must test the result; success
// clears an earlier message.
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
    // Every stage must be empty: tasks at work, a queued flush, a queued install, and results that
    // arrived but are not yet installed. Idle tasks alone do not mean that the tree is up to date.
    return FTasks->IsIdle() && !FFlushQueued && !FInstallQueued && FIncoming.empty();
}

// ---- The window
// ----------------------------------------------------------------------------------

void TfrmFindReplace::Show()
{
    show();
    raise();
    activateWindow();
    FEdtFind->setFocus();
    FEdtFind->selectAll();
    // Clicks on other windows are seen only through a filter on the application. Installing it
    // again on a repeated Show moves it to the front and does not add a second one.
    qApp->installEventFilter(this);
    IWorkSpace* workspace = Workspace();
    ICodeEditor* active = workspace ? workspace->GetActiveCodeEditor() : nullptr;
    // In current-file scope the old results are stale when they belong to another editor. IsEmpty
    // has to be tested before front() is read.
    const bool otherFile = Scope() == efsCurrentFile && active && !FResults.IsEmpty() &&
                           FResults.Files().front()->EditorId != active->GetEditorId();
    // In open-files scope the counts are compared: results for 3 files with 4 editors open call
    // for a new search. A non-null active editor also proves that workspace is not null.
    const bool otherCount = Scope() == efsAllOpenFiles && active &&
                            workspace->GetCodeEditorCount() != FResults.FileCount();
    if (HasQueryString() && (otherFile || otherCount))
        FullSearch();
    else
        ChooseTexts();
}

TfrmFindReplace::TFindNextOutcome TfrmFindReplace::FindNext(const QByteArray& aText,
                                                            qint64 aFromByte, bool aSkipEmptyAtFrom,
                                                            TFindNextMatch& aMatch,
                                                            const QString& aFileNameOrUrl)
{
    // Find-next takes its pattern from this window's query and options, visible or not. A query
    // that does not compile ends as Failed, with the message handed to the caller.
    const TZoFindPatternPtr pattern = BuildPattern();
    if (!pattern) {
        aMatch.Message = Message();
        return TFindNextOutcome::Failed;
    }
    const std::string_view text(aText.constData(), static_cast<std::size_t>(aText.size()));
    const TZoFindNextResult next = FindNextInText(*pattern, text, aFromByte, aSkipEmptyAtFrom);
    if (next.Status == TZoFindStatus::LimitHit) {
        aMatch.Message =
            QStringLiteral("The pattern is too complex for line %1").arg(next.LineNo + 1) +
            (aFileNameOrUrl.isEmpty() ? QString() : QStringLiteral(" of ") + aFileNameOrUrl) +
            QStringLiteral(".");
        return TFindNextOutcome::Failed;
    }
    if (!next.Found)
        return TFindNextOutcome::NotFound;
    aMatch.BytePos = next.BytePos;
    aMatch.ByteLen = next.ByteLen;
    // The search works in bytes while the caller also gets characters. For "нет" in "да нет",
    // BytePos is 5 and ByteLen 6; the start is character 3 and the end, byte 11, is character 6,
    // so CharLen is 3. Converting both ends and subtracting is needed because characters differ in
    // byte length.
    aMatch.CharPos = Utf8ByteOffsetToCharIndex(text, static_cast<std::size_t>(next.BytePos));
    aMatch.CharLen =
        Utf8ByteOffsetToCharIndex(text, static_cast<std::size_t>(next.BytePos + next.ByteLen)) -
        aMatch.CharPos;
    return TFindNextOutcome::Found;
}

bool TfrmFindReplace::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::MouseButtonPress && isVisible()) {
        // A click on another window hides this one.
        auto* widget = qobject_cast<QWidget*>(aWatched);
        // The cast gives null for objects that are not widgets, which a filter on the application
        // also sees. hide() does not run closeEvent, so the tasks and the filter stay; the
        // isVisible test above keeps the filter from acting on later clicks.
        if (widget && widget->window() != this && !isAncestorOf(widget))
            hide();
        // False lets the click go on to the widget it was meant for.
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
        // The focused row may be a file row, or may have lost its selection. Only a focused and
        // selected line makes Enter close the window or Page Up and Page Down scroll.
        const bool lineSelected =
            IsLineNode(FTree->FocusedNode()) && FTree->IsSelected(FTree->FocusedNode());
        switch (key->key()) {
        case Qt::Key_Down:
            SelectNextRow(true);
            return true;
        case Qt::Key_Up:
            SelectNextRow(false);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // With a line selected, the key is passed to the tree while the focus stays in the
            // query. The sent event comes through this filter again with FTree as the target and
            // falls through to false, so the tree handles it.
            if (!lineSelected)
                SelectNextRow(true);
            else
                QApplication::sendEvent(FTree, aEvent);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The first Enter selects a row when no line is selected; with one selected, Enter
            // closes the window and closeEvent moves the focus to the active editor.
            if (!lineSelected)
                SelectNextRow(true);
            else
                close();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Plain Home and End are left to the edit for moving its caret; only with Ctrl do they
            // jump to the ends of the tree.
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
    // The main window's F3 does not reach this window; find-next runs in the active editor
    // all the same, the query just typed here being its pattern.
    if (aEvent->key() == Qt::Key_F3 && aEvent->modifiers() == Qt::NoModifier) {
        IWorkSpace* workspace = Workspace();
        if (ICodeEditor* editor = workspace ? workspace->GetActiveCodeEditor() : nullptr)
            editor->FindNextMatch();
        // F3 is used up here even when there is no active editor.
        return;
    }
    TfrmBase::keyPressEvent(aEvent);
}

void TfrmFindReplace::closeEvent(QCloseEvent* aEvent)
{
    // The tasks are cancelled before their waiting results are dropped. An install queued earlier
    // then finds no incoming results and no pending settle. FResults is kept, and the next Show
    // compares it with the open editors.
    FTasks->CancelAll();
    FIncoming.clear();
    FSettlePending = false;
    CloseMsgPane();
    // Only the application-wide filter goes; those on the two edits and the tree stay for the life
    // of the window.
    qApp->removeEventFilter(this);
    if (IWorkSpace* workspace = Workspace())
        if (ICodeEditor* editor = workspace->GetActiveCodeEditor())
            editor->FocusEditor();
    // Hidden, not freed: the window is made once and shown again.
    aEvent->accept();
}
