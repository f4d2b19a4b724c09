/*
 * Checks that raw path bytes are percent-encoded, even 0xFF, so a newline cannot split the Path
 * line.
 */
#include "foundation/ZoTrash.h"

#include <gtest/gtest.h>

TEST(ZoTrashTest, InfoTextPercentEncodesThePathBytes)
{
    EXPECT_EQ(TrashInfoText("/a b/100%/x\ny\xff.html", QStringLiteral("2026-12-13T03:00:00")),
              QByteArray("[Trash Info]\nPath=/a%20b/100%25/x%0Ay%FF.html\n"
                         "DeletionDate=2026-12-13T03:00:00\n"));
}
