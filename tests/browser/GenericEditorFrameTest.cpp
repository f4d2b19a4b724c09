// The base of every document tab: what the workspace may rely on whatever the tab shows.
#include "editors/GenericEditorFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Opens up the base class for the tests: the file name is a plain field that a test can change
// between checks, and the two focus hooks only count their calls.
class TProbeFrame final : public TfraGenericEditor
{
public:
    using TfraGenericEditor::TfraGenericEditor;

    // Static, so it hides the base's version instead of overriding it; the base answers false for
    // the one path tried below. A caller without the concrete type reaches it through the class
    // reference.
    static bool IsFileSupported(const QString& aFile)
    {
        return aFile.endsWith(QLatin1String(".probe"));
    }
    QString GetFileName() const override { return FileName; }

    QString FileName;
    int Entered = 0;
    int Exited = 0;

protected:
    void EditorFrameEntered() override { ++Entered; }
    void EditorFrameExited() override { ++Exited; }
};

} // namespace

TEST(GenericEditorFrame, ShortFileNameIsThePartAfterTheLastDelimiter)
{
    QWidget parent;
    TProbeFrame frame(&parent, nullptr, QString());
    // The trailing slash leaves nothing after it, so the short name is empty; a name without a
    // slash is returned whole. A backslash is an ordinary character in a name, not a delimiter.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"/home/u/my site/index é.html", "index é.html"},
        {"/home/u/dir/", ""},
        {"New File 1.html", "New File 1.html"},
        {"/home/u/back\\slash.css", "back\\slash.css"},
    };
    for (const auto& [name, shortName] : cases) {
        frame.FileName = QString::fromUtf8(name);
        EXPECT_EQ(frame.GetShortFileName(), QString::fromUtf8(shortName)) << name;
    }
}

TEST(GenericEditorFrame, BaseOperationsAnswerTheirDefaults)
{
    QWidget parent;
    TfraGenericEditor frame(&parent, nullptr, QStringLiteral("/a/b.html"));
    // The path given to the constructor doesn't come back from the base's GetFileName; a subclass
    // has to answer that itself.
    EXPECT_TRUE(frame.GetFileName().isEmpty());
    EXPECT_FALSE(frame.GetIsModified());
    EXPECT_FALSE(frame.LoadFromFile(QStringLiteral("/a/b.html"), false, false, false));
    EXPECT_TRUE(frame.QueryClose());
    EXPECT_TRUE(frame.Close());
    EXPECT_FALSE(TfraGenericEditor::IsFileSupported(QStringLiteral("/a/b.html")));

    EXPECT_TRUE(frame.GetRemoteUrl().isEmpty());
    frame.SetRemoteUrl(QStringLiteral("https://example.com/a"));
    // Setting the same URL a second time must leave the value as it was.
    frame.SetRemoteUrl(QStringLiteral("https://example.com/a"));
    EXPECT_EQ(frame.GetRemoteUrl(), QStringLiteral("https://example.com/a"));
}

TEST(GenericEditorFrame, FillsItsParentWithOrWithoutALayout)
{
    QWidget bare;
    bare.resize(300, 200);
    TfraGenericEditor first(&bare, nullptr, QString());
    bare.show();
    // Geometry is compared only once the window is exposed, since sizes and layouts may not be
    // settled before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
    EXPECT_EQ(first.geometry(), bare.rect());

    QWidget laidOut;
    auto* layout = new QVBoxLayout(&laidOut);
    layout->setContentsMargins(0, 0, 0, 0);
    laidOut.resize(200, 100);
    // The test never adds the frame to the layout, so filling the parent depends on what the
    // constructor does. Margins are zero above so that the full rectangle is the expected size.
    TfraGenericEditor second(&laidOut, nullptr, QString());
    laidOut.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&laidOut));
    EXPECT_EQ(second.parentWidget(), &laidOut);
    EXPECT_EQ(second.geometry(), laidOut.rect());
}

TEST(GenericEditorFrame, ReportsTheFocusEnteringAndLeavingTheFrameOnlyOnce)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* outside = new QLineEdit(&window);
    layout->addWidget(outside);
    auto* frameHolder = new QWidget(&window);
    layout->addWidget(frameHolder);
    TProbeFrame* frame = new TProbeFrame(frameHolder, nullptr, QString());
    auto* inner = new QLineEdit(frame);
    auto* inner2 = new QLineEdit(frame);
    window.show();
    // Qt gives a widget keyboard focus only while its window is active, so without this and the
    // wait the counters could stay at 0.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Starts outside the frame, so the move to inner is a real entry. Events are processed after
    // each move so that one change is dealt with before the next.
    outside->setFocus();
    QApplication::processEvents();
    inner->setFocus();
    QApplication::processEvents();
    inner2->setFocus(); // a move inside the frame is no entry
    QApplication::processEvents();
    outside->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(frame->Entered, 1);
    EXPECT_EQ(frame->Exited, 1);
}

TEST(GenericEditorFrame, ClassReferenceMakesFramesOfItsKind)
{
    // The kind is an object standing for a class, so the support check and the creation below work
    // without naming TProbeFrame.
    const TfraGenericEditorClass& kind = TfraGenericEditorClassOf<TProbeFrame>::Inst();
    EXPECT_TRUE(kind.IsFileSupported(QStringLiteral("/a/x.probe")));
    EXPECT_FALSE(kind.IsFileSupported(QStringLiteral("/a/x.html")));
    QWidget parent;
    TfraGenericEditor* frame = kind.Create(&parent, nullptr, QStringLiteral("/a/x.probe"));
    // The cast shows that Create built the derived class and not just the base. The parent owns
    // the frame and deletes it.
    EXPECT_NE(dynamic_cast<TProbeFrame*>(frame), nullptr);
    EXPECT_EQ(frame->parentWidget(), &parent);
}
