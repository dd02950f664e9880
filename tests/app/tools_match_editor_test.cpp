// The tools and the editor agree: what the editor tells of a file it cannot
// open is what --check prints after the file's name, and what --format
// writes is what Save writes (the tools' own tests: tests/cli/).
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "default_graph.h"
#include "file_bytes.h"
#include "file_commands.h"
#include "file_tools.h"
#include "refused_opens.h"
#include "temp_folder.h"
#include "ui_fixture.h"

class ToolsMatchEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        AttachShell(ui.Io(), shell);
        shell.platform.showError = [this](const std::string& text) { errorBoxes.push_back(text); };
        AppInit(ui.Io());
    }
    void TearDown() override
    {
        AppShutdown();
        currentPath.clear();
        statusText.clear();
    }

    TempFolder folder{"pelmora-tools-editor"};
    Shell shell;
    UiFixture ui;
    std::vector<std::string> errorBoxes;
};

TEST_F(ToolsMatchEditorTest, TheErrorBoxTellsWhatCheckPrints)
{
    for (const auto& [file, message] : RefusedFiles(folder.Path()))
    {
        SCOPED_TRACE(file);
        errorBoxes.clear();
        LoadBlendGraph(file);
        ASSERT_EQ(errorBoxes.size(), 1u);
        EXPECT_EQ(errorBoxes.front(), message);
    }
}

TEST_F(ToolsMatchEditorTest, FormatWritesWhatSaveWrites)
{
    // The default graph as someone might write it by hand.
    const std::string file = (folder / "hand.bt").string();
    WriteFileBytes(file, "\xEF\xBB\xBF{\n  \"version\": 1,\n  \"nodes\": [\n"
                         "    {\"type\": \"anim\", \"id\": 10, \"pos\": [16, 256], \"note\": \"walk\"},\n"
                         "    {\"type\": \"actor\", \"id\": 20, \"pos\": [1056, 256]}\n  ]\n}\n");
    std::ostringstream out;
    ASSERT_EQ(FormatFiles({file}, false, out), 0) << out.str();
    LoadBlendGraph(file);
    SaveBlendGraph(folder / "saved.bt");
    EXPECT_EQ(FileBytes(folder / "saved.bt"), FileBytes(file));
    EXPECT_EQ(FileBytes(file), kDefaultGraph);
}
