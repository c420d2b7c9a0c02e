/*
 * Presses the save button of the matrix window and checks the CSV file it writes, or the message
 * shown when it cannot. The file has a fixed name in the current folder, so the fixture moves the
 * process into a temporary folder and back again.
 */
#include "MatrOut.h"

#include "GuiTest.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace matr_out_test {

// The dump goes to the current folder: a fresh one for the test.
class MatrOutDump : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.folder)));
    }
    // Runs before m_dir is destroyed, so the process has left the folder by then.
    void TearDown() override { QDir::setCurrent(m_previous); }

    std::string Dump() const { return m_dir.folder + "/__matr__.csv"; }

    guitest::TempFile m_dir{"__matr__.csv"};
    QString m_previous;
};

void Fill(QTableWidget* grid, const std::vector<std::vector<const char*>>& rows)
{
    grid->setRowCount(static_cast<int>(rows.size()));
    // The first row sets the width, so all rows must be equally long.
    grid->setColumnCount(rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            grid->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(QString::fromUtf8(rows[r][c])));
}

TEST_F(MatrOutDump, SaveWritesTheFirstGridAsMarkedTextValues)
{
    const struct {
        std::vector<std::vector<const char*>> rows;
        const char* written;
    } cases[] = {
        {{{"a", "b"}, {"c", "d"}}, "'a,'b,\n'c,'d,\n"},
        {{{"1.5", ""}}, "'1.5,',\n"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // The old content shows that saving replaces the file, even when an empty grid leaves
        // nothing to write.
        guitest::WriteAll(Dump(), "old");
        TMatrOutForm form(nullptr);
        Fill(form.StringGrid1, c.rows);
        // This x must not turn up in the file.
        Fill(form.StringGrid2, {{"x"}});
        QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
        EXPECT_EQ(guitest::ReadAll(Dump()), c.written);
    }
}

TEST_F(MatrOutDump, AFileThatCannotBeWrittenIsReported)
{
    // A folder of the same name makes opening the file fail.
    std::filesystem::create_directory(Dump());
    TMatrOutForm form(nullptr);
    guitest::ModalRecorder boxes;
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Can't write file __matr__.csv (Is a directory)"));
}

}  // namespace matr_out_test
