// A shown workspace over fake editor frames, previews, folder pane and desktop, with a
// folder of its own for the files it opens.
#pragma once

#include "app/EditorFactory.h"
#include "app/WorkspaceFrame.h"
#include "app/WorkspaceSite.h"
#include "app/ZoDockPanel.h"

#include "AppTestHelpers.h"
#include "FakeEditors.h"

#include "support/EventLoopTestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A whole 1 x 1 PNG image: a file that holds no text.
inline QByteArray TestPngBytes()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                               "1f15c4890000000d49444154789c63f8ffff3f0005fe02fea73581840000"
                               "000049454e44ae426082");
}

// One factory serves all fixtures in the process. The second static runs its initialiser on the
// first call only, so the editor classes are registered once however many tests ask for the
// factory.
inline TEditorFactory& FakeEditorFactory()
{
    static TEditorFactory factory;
    static const bool registered = [] {
        factory.RegisterEditorClass(TfraGenericEditorClassOf<TFakeHtmlEditor>::Inst());
        factory.RegisterEditorClass(TfraGenericEditorClassOf<TFakeCssEditor>::Inst());
        factory.RegisterEditorClass(TfraGenericEditorClassOf<TFakeTextEditor>::Inst());
        factory.SetTextFileClass(&TfraGenericEditorClassOf<TFakeTextEditor>::Inst());
        return true;
    }();
    Q_UNUSED(registered);
    return factory;
}

// The widget tree under FHost owns the workspace, so FWorkspace is a borrowed pointer that ends
// with FHost. The lists are declared before FHost and so outlive the widgets whose callbacks write
// to them.
class TWorkspaceFixture : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    TFakeShell FShell;
    QStringList FHistory;
    QStringList FRememberedFolders;
    // What the user was told.
    QStringList FErrors;
    QList<TFakeWebPreview*> FPreviews;
    TFakePreviewHost* FPreviewHost = nullptr;
    TFakeFolderPane* FFolderPane = nullptr;
    std::unique_ptr<QWidget> FHost;
    TfraWorkspace* FWorkspace = nullptr;

    // The callbacks capture this fixture and record what the workspace asks for. A test may change
    // the returned struct, for example by clearing CreatePreviewHost, and pass it to
    // MakeWorkspace.
    TWorkspaceServices Services()
    {
        TWorkspaceServices services;
        services.EditorFactory = &FakeEditorFactory();
        services.Shell = &FShell;
        services.CreatePreviewHost = [this](QWidget* aParent, IWorkSpace*) {
            FPreviewHost = new TFakePreviewHost(aParent);
            return FPreviewHost;
        };
        services.CreateWebPreview = [this](QWidget* aTab, ICodeEditor* aSource, IBrowserJsEngine*,
                                           IWorkSpace*) {
            // Entries are only added, in order of creation, so the size tells how many previews
            // were made, not how many are still alive.
            FPreviews.append(new TFakeWebPreview(aTab, aSource));
        };
        services.CreateFolderPane = [this](QWidget* aParent, IWorkSpace*) {
            FFolderPane = new TFakeFolderPane(aParent);
            return FFolderPane;
        };
        services.DefaultTemplateFile = [](TZoLangType aLang) {
            return QStringLiteral("/templates/Default") +
                   QString::fromStdString(LangTypeToFileExt(aLang));
        };
        services.AddEditorFileHistory = [this](const QString& aFile) { FHistory.append(aFile); };
        services.RememberLastUsedFolder = [this](const QString& aFolder) {
            FRememberedFolders.append(aFolder);
        };
        services.ShowErrorMsg = [this](const QString& aMessage) { FErrors.append(aMessage); };
        return services;
    }

    void SetUp() override { MakeWorkspace(Services()); }

    void MakeWorkspace(TWorkspaceServices aServices)
    {
        // Without this reset, make_unique would build the new host while the old one and its
        // workspace were still alive.
        FHost.reset();
        FHost = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FHost.get());
        layout->setContentsMargins(0, 0, 0, 0);
        FWorkspace = new TfraWorkspace(std::move(aServices), FHost.get());
        layout->addWidget(FWorkspace);
        FHost->resize(1000, 700);
        FHost->show();
        FWorkspace->InitCtrls();
        Activate(FHost.get());
    }

    // Focus goes only to controls of the active window.
    static void Activate(QWidget* aWindow)
    {
        aWindow->show();
        QApplication::setActiveWindow(aWindow);
        SettleEvents();
    }

    // Destroys the widgets while the fixture's records still exist, then runs events so that work
    // left in the queue ends inside this test.
    void TearDown() override
    {
        FHost.reset();
        SettleEvents();
    }

    // Makes the folders named in aName as needed. The file is closed when the function returns, so
    // its content is on disk before the path is used.
    QString WriteFile(const QString& aName, const QByteArray& aContent = "text")
    {
        const QString path = FDir.filePath(aName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
        return path;
    }

    // Null means either that OpenFile made no new editor or that the editor it made is not a T.
    template <typename T = TFakeCodeEditor> T* Open(const QString& aPath)
    {
        IGenericEditor* editor = FWorkspace->OpenFile(aPath);
        SettleEvents();
        return dynamic_cast<T*>(editor);
    }

    // Covers the main tabs only; a floated panel is missing here although its editor is still
    // open.
    QStringList TabCaptions() const
    {
        QStringList captions;
        for (TZoDockPanel* panel : FWorkspace->MainSite()->MainTabs())
            captions.append(panel->Caption());
        return captions;
    }
};
