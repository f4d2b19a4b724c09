// Editor frames, previews, panes and the desktop as the workspace and the main window see
// them through their interfaces, with what they were asked recorded and their answers set
// by the test. Header only: none declares signals or slots.
#pragma once

#include "app/DesktopShell.h"
#include "app/WorkspaceServices.h"
#include "editors/GenericEditorFrame.h"
#include "foundation/InspectorTypes.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoFileEncodingUtils.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/ICodeCompListWindow.h"
#include "interfaces/ICssCodeEditor.h"
#include "interfaces/IHtmlEditor.h"
#include "interfaces/IWebPreview.h"
#include "support/NullCodeEditor.h"

#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <atomic>
#include <map>

class TZoCmd;

// A code editor frame: a text box stands in for the editor control, so that focus and keys
// behave as in the program. A file whose name holds "unloadable" does not load; one whose
// name holds "vanishing" raises the file reader's error. Like the real frames it posts
// TEventCodeEditorActivated when the focus enters it and TEventCodeEditorBeforeClose when it agrees to close.
class TFakeCodeEditor : public TNullCodeEditor
{
public:
    TFakeCodeEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName)
        : TNullCodeEditor(aParent, aJsEnv, aFileName), FileName(aFileName), JsEnv(aJsEnv),
          Id(NextId().fetch_add(1))
    {
        auto* layout = new QVBoxLayout(this);
        Control = new QPlainTextEdit(this);
        layout->addWidget(Control);
    }

    static bool IsFileSupported(const QString& aFile) { return false; }

    // ---- what the test sets
    QString FileName;
    QString Text;
    bool Modified = false;
    bool RefuseClose = false;
    TZoLangType Lang = ltPlainText;
    QString NameAtCursor;
    // File -> how deep this page references it.
    std::map<QString, int> References;
    // Keys this editor consumes.
    QList<int> ConsumedKeys;
    QPoint CaretLineTop;

    // ---- what the test reads
    IBrowserJsEngine* JsEnv;
    const qint64 Id;
    QPlainTextEdit* Control;
    int LoadCount = 0;
    bool LoadedReadOnly = false;
    int QueryCloseCount = 0;
    int CloseCount = 0;
    QString TemplateLoaded;
    int SaveCount = 0;
    QList<int> KeysOffered;
    int MainWindowMoves = 0;

    void SetModified(bool aModified)
    {
        Modified = aModified;
        TVaEventBus::Default().Post(TEventCodeEditorModified(this, FileName));
    }

    // IGenericEditor
    QString GetFileName() const override { return FileName; }
    bool GetIsModified() const override { return Modified; }
    bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                      bool aWait) override
    {
        ++LoadCount;
        LoadedReadOnly = aReadOnly;
        // The file reader's own error, as when the file changes between check and read.
        if (aFile.contains(QLatin1String("vanishing")))
            throw EZoFileError(QStringLiteral("Cannot read file \"%1\": Input/output error.").arg(aFile));
        const bool loads = !aFile.contains(QLatin1String("unloadable"));
        if (loads && !aIsTemplateFile)
            FileName = aFile;
        return loads;
    }
    // Every editor's close queries, in the order they were asked.
    static QStringList& QueryCloseLog()
    {
        static QStringList log;
        return log;
    }

    bool QueryClose() override
    {
        ++QueryCloseCount;
        QueryCloseLog().append(QFileInfo(FileName).fileName());
        if (RefuseClose)
            return false;
        TVaEventBus::Default().Post(TEventCodeEditorBeforeClose(this, FileName));
        return true;
    }
    bool Close() override
    {
        ++CloseCount;
        return true;
    }
    void SetFocus() override { Control->setFocus(Qt::OtherFocusReason); }

    // ICodeEditor: the operations the shell uses
    QString GetEditorText(bool aForPreview) const override
    {
        return aForPreview ? QStringLiteral("<processed>") + Text : Text;
    }
    void SetEditorText(const QString& aStr, bool aEmptyUndoBuffer) override { Text = aStr; }
    void HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch) override
    {
        KeysOffered.append(aKey);
        aCancelDispatch = ConsumedKeys.contains(aKey);
    }
    bool IsLocalFile() const override { return QFileInfo(FileName).isAbsolute(); }
    qint64 GetEditorId() const override { return Id; }
    qint64 GetWindowHandle() const override { return Id; }
    QString GetFileNameOnly() const override { return QFileInfo(FileName).fileName(); }
    TZoLangType GetLangType() const override { return Lang; }
    QString GetParsedFileNameAtCursor() const override { return NameAtCursor; }
    bool IsFocused() const override { return Control->hasFocus(); }
    bool IsReferencingFile(const QString& aFileName, int& aDeepLevel) const override
    {
        const auto found = References.find(aFileName);
        if (found == References.end())
            return false;
        aDeepLevel = found->second;
        return true;
    }
    void LoadTemplateContent(const QString& aFileName) override { TemplateLoaded = aFileName; }
    bool Save(bool aForceSave) override
    {
        ++SaveCount;
        Modified = false;
        TVaEventBus::Default().Post(TEventCodeEditorSavedToFile(this, FileName));
        return true;
    }
    QPoint GetCaretPoint_LineTop(bool aToScreen) const override { return CaretLineTop; }
    void HandleMainWindowMove() override { ++MainWindowMoves; }

    // ICodeEditor: the rest, which the shell never calls
    bool SelectLine(int aLineNo, int aBytePosInLine, int aByteLen,
                    bool aCenterLineVertically) override
    {
        return false;
    }
    QPoint GetCurrentLineAndCol() const override { return QPoint(); }
    rCharsetInfo GetFileOriginalEncoding() const override { return rCharsetInfo(); }
    void SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                               bool aAllowEmptySel) override
    {}
    bool IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                                 bool aCaseSensitive) const override
    {
        return false;
    }
    void RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                            bool aCaseSensitive) override
    {}

protected:
    void EditorFrameEntered() override
    {
        TVaEventBus::Default().Post(TEventCodeEditorActivated(this, FileName));
    }

private:
    static std::atomic<qint64>& NextId()
    {
        static std::atomic<qint64> next{1};
        return next;
    }
};

inline bool HasExtension(const QString& aFile, std::initializer_list<const char*> aExts)
{
    const QString ext = QFileInfo(aFile).suffix().toLower();
    for (const char* e : aExts)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

class TFakeHtmlEditor final : public TFakeCodeEditor, public IHtmlEditor
{
public:
    TFakeHtmlEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName)
        : TFakeCodeEditor(aParent, aJsEnv, aFileName)
    {
        Lang = ltHtml;
    }
    static bool IsFileSupported(const QString& aFile)
    {
        return HasExtension(aFile, {"htm", "html", "php"});
    }

    bool ConvertHtmlTagToText(int aCaretPos) override { return false; }
    const TZoHtmlNode* GetCurrentHtmlStartTag(const QString& aFileName) const override { return nullptr; }
    const TZoHtmlNode* GetHtmlNodeAt(int aCaretPos) const override { return nullptr; }
    const TZoHtmlNode* GetHtmlNodeAtCaret(const QString& aFileName) const override { return nullptr; }
    bool SetHtmlTagAttrValue(const TZoHtmlNode* aHtmlNode, const QString& aAttrName,
                             const QString& aAttrValue, bool aKeepSelection) override
    {
        return false;
    }
    qint64 GetTextRevision() const override { return 0; }
    qint64 GetPublishedBodySerial() const override { return 0; }
    bool LocateHtmlTagInCodeEditor(qint64, bool, bool, int, int, bool) override { return false; }
};

class TFakeCssEditor final : public TFakeCodeEditor, public ICssCodeEditor
{
public:
    TFakeCssEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName)
        : TFakeCodeEditor(aParent, aJsEnv, aFileName)
    {
        Lang = ltCss;
    }
    static bool IsFileSupported(const QString& aFile) { return HasExtension(aFile, {"css"}); }

    // Selectors whose rules this sheet holds.
    QStringList Selectors;
    QList<TCSSInfoItem> PendingStyles;

    bool ContainsStyle(const QString& aSelector, const QString& aAttrName,
                       const QString& aAttrValue, const QString& aMedia) const override
    {
        return Selectors.contains(aSelector);
    }
    void SetClonedPendingCssStyleToLocate(const TCSSInfoItem* aValue) override
    {
        if (aValue)
            PendingStyles.append(*aValue);
    }
};

class TFakeTextEditor final : public TFakeCodeEditor
{
public:
    TFakeTextEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName)
        : TFakeCodeEditor(aParent, aJsEnv, aFileName)
    {}
    static bool IsFileSupported(const QString& aFile) { return HasExtension(aFile, {"txt"}); }
};

// The preview of one HTML editor.
class TFakeWebPreview final : public QWidget, public IWebPreview
{
public:
    TFakeWebPreview(QWidget* aParent, ICodeEditor* aSource)
        : QWidget(aParent), Source(aSource), File(aSource->GetFileName()),
          FSourceObject(dynamic_cast<QObject*>(aSource))
    {
        aParent->layout()->addWidget(this);
    }

    ICodeEditor* Source;
    QString File;
    bool RefuseClose = false;

    QWidget* GetParentControl() const override { return parentWidget(); }
    QString GetURL() const override { return QString(); }
    bool IsLocalFile() const override { return true; }
    qint64 GetWindowHandle() const override { return 0; }
    void LoadFromUrl(const QString& aUrl, bool aEnterInspectMode) override {}
    bool QueryCloseWindow() override { return !RefuseClose; }
    void SetInspectOn(bool aValue) override {}
    bool GetInspectOn() const override { return false; }
    void AboutToCloseWebPreview() override {}
    // Like the real preview, it outlives its editor without dangling.
    ICodeEditor* GetSourceHtmlCodeEditor() const override { return FSourceObject ? Source : nullptr; }
    void FocusLinkedFileList() override {}
    void ToggleInspectMode() override {}
    qint64 GetSelectedHtmlNodeId() const override { return -1; }
    void ReloadWebPage() override {}
    void ToggleHtmlNodePropsPane(bool aEnsureAppliedStylesVisible) override {}
    void ZoomDefault() override {}
    void ZoomInBy(double aInc) override {}
    QString GetFileName() const override { return File; }

private:
    QPointer<QObject> FSourceObject;
};

// The preview container: one page per preview, the newest showing.
class TFakePreviewHost final : public QStackedWidget, public IPreviewHost
{
public:
    explicit TFakePreviewHost(QWidget* aParent) : QStackedWidget(aParent) {}

    QList<std::pair<bool, IGenericEditor*>> Activations;

    QWidget* Widget() override { return this; }
    QWidget* NewTabForHostingPreview() override
    {
        auto* page = new QWidget(this);
        new QVBoxLayout(page);
        setCurrentIndex(addWidget(page));
        return page;
    }
    // These fakes have no meta-object of their own, so children are told apart by their type.
    static QList<TFakeWebPreview*> PreviewsIn(const QWidget* aWidget)
    {
        QList<TFakeWebPreview*> previews;
        for (QWidget* child : aWidget->findChildren<QWidget*>())
            if (auto* preview = dynamic_cast<TFakeWebPreview*>(child))
                previews.append(preview);
        return previews;
    }
    IWebPreview* GetActiveWebPreview() override
    {
        const QList<TFakeWebPreview*> previews =
            currentWidget() ? PreviewsIn(currentWidget()) : QList<TFakeWebPreview*>();
        return previews.isEmpty() ? nullptr : previews.first();
    }
    void ActivatePreviewForCodeEditor(bool aTryUseParentPagePreview,
                                      IGenericEditor* aEditor) override
    {
        Activations.append({aTryUseParentPagePreview, aEditor});
    }
    bool OnQueryCloseParentPanel() override
    {
        for (TFakeWebPreview* preview : PreviewsIn(this))
            if (!preview->QueryCloseWindow())
                return false;
        return true;
    }
};

class TFakeFolderPane final : public QWidget, public IFolderPane
{
public:
    explicit TFakeFolderPane(QWidget* aParent) : QWidget(aParent) {}

    QStringList Loaded;
    int FilterFocusCount = 0;

    QWidget* Widget() override { return this; }
    void LoadFolderTree(const QString& aFolder) override { Loaded.append(aFolder); }
    void FocusFileFilterBox() override { ++FilterFocusCount; }
    QString GetRootFolder() override { return Loaded.isEmpty() ? QString() : Loaded.last(); }
};

class TFakeShell final : public IDesktopShell
{
public:
    QStringList Opened;
    QStringList Shown;
    // Whether the desktop has a program for the files it is asked to open.
    bool HasProgram = true;

    bool OpenWithDefaultApp(const QString& aFile) override
    {
        Opened.append(aFile);
        return HasProgram;
    }
    void ShowInFileManager(const QString& aFile) override { Shown.append(aFile); }
    void ShowFileMenu(const QString& aFile, const QPoint& aScreenPos, QWidget* aOwner) override {}
};

// The completion list: showing or not, consuming the keys it is given.
class TFakeCompletionList final : public ICodeCompListWindow
{
public:
    bool Showing = false;
    QList<int> ConsumedKeys;
    QList<int> KeysOffered;

    bool AddCodeCompItem(const TCodeCompItem& aItem) override { return false; }
    void HideListWindow() override { Showing = false; }
    bool IsDisplaying() const override { return Showing; }
    void ShowListWindow(const TCodeCompContext& aToken, TCodeCompItemList& aItems,
                        const QPoint& aScreenPos, ICodeCompClient* aClient) override
    {}
    void HandleNewCodeCompleteContext(const TCodeCompContext& aNewToken) override {}
    bool HandleShortcut(const QKeyEvent& aKeyMsg, bool& aHandled) override
    {
        KeysOffered.append(aKeyMsg.key());
        aHandled = Showing && ConsumedKeys.contains(aKeyMsg.key());
        return aHandled;
    }
    bool IsEatenKey(int aKey) const override { return false; }
};

// The command catalogue's shortcut lookup and its runner. Commands are opaque to the shell,
// which only hands them back to the runner; the handles here are addresses of this
// object's own slots and are never dereferenced.
class TFakeCommands final
{
public:
    struct TBinding
    {
        int Key;
        Qt::KeyboardModifiers Shift;
        QString Id;
        // Whether running the command hands the key back to the focused control.
        bool HandsKeyBack = false;
    };
    QList<TBinding> Bindings;
    QStringList Ran;

    TZoCmd* Find(int aKey, Qt::KeyboardModifiers aShift)
    {
        for (int i = 0; i < Bindings.size(); ++i)
            if (Bindings[i].Key == aKey && Bindings[i].Shift == aShift)
                return reinterpret_cast<TZoCmd*>(&FSlots[i]);
        return nullptr;
    }
    void Run(TZoCmd& aCmd, bool& aEatKey)
    {
        const TBinding& binding = Bindings.at(int(reinterpret_cast<const char*>(&aCmd) - FSlots));
        Ran.append(binding.Id);
        if (binding.HandsKeyBack)
            aEatKey = false;
    }

private:
    char FSlots[16] = {};
};
