/*
 * Builds the application's global image holder and renders what it hands out, so that a picture
 * that is missing or blank fails a test. Each test keeps its own TdmGlobal on the stack, and
 * Inst() reports that object only while it lives.
 */
#include "app/GlobalModule.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Whether the icon draws anything at all at aSize.
bool DrawsSomething(const QIcon& aIcon, int aSize)
{
    // A name with no picture yields a null pixmap and then a null image, which counts as drawing
    // nothing. ARGB32 gives the pixel loop an alpha value to read.
    const QImage image =
        aIcon.pixmap(aSize, aSize).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(GlobalModule, EveryNamedIconIsInTheResourcesAndDraws)
{
    TdmGlobal images;
    EXPECT_EQ(TdmGlobal::Inst(), &images);
    for (const QString& name : TdmGlobal::IconNames())
        for (int size : {16, 18, 24})
            EXPECT_TRUE(DrawsSomething(images.Icon(name), size))
                << qPrintable(name) << " at " << size;
    EXPECT_TRUE(DrawsSomething(images.AppLogo(), 128));
    EXPECT_TRUE(images.Icon(QStringLiteral("no-such-icon")).isNull());
}

TEST(GlobalModule, SixteenPixelListHasTheImagesOtherWindowsAskForByNumber)
{
    TdmGlobal images;
    for (int index : {TdmGlobal::ii16FolderClosed, TdmGlobal::ii16FolderOpen, TdmGlobal::ii16Save,
                      TdmGlobal::ii16Undo, TdmGlobal::ii16Redo, TdmGlobal::ii16WordWrap,
                      TdmGlobal::ii16FormatSrc})
        EXPECT_TRUE(DrawsSomething(images.Icons16(index), 16)) << index;
    EXPECT_TRUE(images.Icons16(0).isNull());
    // Drawing something does not tell two pictures apart; different cache keys show that Undo and
    // Redo do not share one image.
    EXPECT_NE(images.Icons16(TdmGlobal::ii16Undo).cacheKey(),
              images.Icons16(TdmGlobal::ii16Redo).cacheKey());
}

TEST(GlobalModule, InstanceIsKnownOnlyWhileItLives)
{
    {
        TdmGlobal images;
        EXPECT_EQ(TdmGlobal::Inst(), &images);
    }
    EXPECT_EQ(TdmGlobal::Inst(), nullptr);
}

} // namespace
