#include "toolkit/ZoWindowCompositing.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Neither the offscreen platform nor a bare X server (Xvfb) composites windows; asking must
// not disturb the connection either.
TEST(ZoWindowCompositing, NothingCompositesOffscreenOrOnABareXServer)
{
    EXPECT_FALSE(IsCompositingWindowManagerRunning())
        << QGuiApplication::platformName().toStdString();
    EXPECT_FALSE(IsCompositingWindowManagerRunning());
}

} // namespace
