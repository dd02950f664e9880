// The options the shell gives the common Open and Save As dialogs: a Save As
// box must take a name no file has yet, which "the file must exist" forbids
// (Wine ignores the flag there; Windows need not).
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include "file_dialog.h"

namespace {

TEST(FileDialogTest, OnlyTheOpenDialogWantsAnExistingFile)
{
    struct Case
    {
        bool save;
        DWORD flags;
    };
    for (const Case& c : {Case{true, OFN_PATHMUSTEXIST}, Case{false, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST}})
    {
        SCOPED_TRACE(c.save ? "Save As" : "Open");
        EXPECT_EQ(FileDialogFlags(c.save), c.flags);
    }
}

} // namespace
