// What preparing the process for the browser engine leaves in the environment that Chromium
// reads when it starts.
#include "preview/VaBrowserEngine.h"

#include "support/EventLoopTestHelpers.h"

#include <gtest/gtest.h>

TEST(VaBrowserEngine, PreparingOpensNoDebuggingPortAndKeepsWebSecurity)
{
    TScopedEnv debugging("QTWEBENGINE_REMOTE_DEBUGGING", QByteArray());
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    TScopedEnv flags("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");

    TVaBrowserEngine::PrepareProcess();

    EXPECT_TRUE(TVaBrowserEngine::IsProcessPrepared());
    // Chromium listens only when the user set the variable before the start.
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
    // The user's flags stay as given; only the script engine's V8 setting is added, and web
    // security is never turned off.
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
              QByteArray("--disable-gpu --js-flags=--max-semi-space-size=64"));
}
