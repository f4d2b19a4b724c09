// Test entry point for tests that need an event loop but no widgets.
#include "support/TestTimeLimit.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TTestTimeLimit::Install();
    return RUN_ALL_TESTS();
}
