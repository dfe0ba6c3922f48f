// Bad help files, one test per row: what the loader returns or the error it
// raises, and what the help window shows (its text, its one error box) when it
// opens over the same file in the current directory. The help file is only ever
// read, so it stays as it was: rows about writing have no counterpart here.
// Rows that HelpTextTest and HelpWindowTest already cover (empty file, CR-only
// and mixed line ends, missing file, folder, pipe, device, a file just over the
// size limit) are not repeated here.

#include "InTemporaryFolder.h"
#include "ModalBoxRecorder.h"
#include "TestFiles.h"

#include "HelpText.h"
#include "HelpWndUnit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using siloma::test::writeBytes;

constexpr qint64 kMiB = 1024 * 1024;

void must(bool done, const char* what)
{
    if (!done)
        throw std::runtime_error(what);
}

// While it lives, this thread opens files as the user nobody, when the test runs
// as root (who may read every file); the process keeps its identity.
class ReadingAsNobody {
public:
    ReadingAsNobody() : active_(::geteuid() == 0)
    {
        if (active_) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    ReadingAsNobody(const ReadingAsNobody&) = delete;
    ReadingAsNobody& operator=(const ReadingAsNobody&) = delete;
    ~ReadingAsNobody()
    {
        if (active_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }

private:
    bool active_;
};

struct Row {
    const char* name;
    std::function<void()> prepare; // makes Help.txt in the current directory, or what stands for it
    bool asNobody;                 // opened without root's right to read every file
    std::optional<QString> text;   // the text loaded; nullopt when the file cannot be opened
    const char* systemText;        // the error's system text, when it cannot
};

const QByteArray kLongLine(100000, 'x');

const Row rows[] = {
    // Every byte is a character, NUL among them; nothing after a NUL is lost.
    {"garbage_with_NUL_bytes", [] { writeBytes("Help.txt", std::string("\x00\x01\xFF\xC0\x00text\r\n\x00", 12)); },
     false, QString::fromUtf8("\0\x01я\xD0\x90\0text\n\0", 13), nullptr},
    // The file is Windows-1251 through and through: a byte order mark is three letters.
    {"UTF-8_byte_order_mark", [] { writeBytes("Help.txt", "\xEF\xBB\xBFHelp"); }, false, QString::fromUtf8("п»їHelp"),
     nullptr},
    {"file_of_100_MiB",
     [] {
         const int fd = ::open("Help.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
         must(fd >= 0 && ::ftruncate(fd, 100 * kMiB) == 0 && ::pwrite(fd, "text", 4, 0) == 4, "no sparse file");
         ::close(fd);
     },
     false, std::nullopt, "File too large"},
    {"line_of_100000_characters", [] { writeBytes("Help.txt", ("first\r\n" + kLongLine + "\r\nlast").toStdString()); },
     false, QString::fromLatin1("first\n" + kLongLine + "\nlast"), nullptr},
    {"settings_file_syntax_is_plain_text",
     [] { writeBytes("Help.txt", "[Main\r\n[Main]\r\nSelected = \"1\"\r\nSelected='2'\r\n[Main]\r\n"); }, false,
     QStringLiteral("[Main\n[Main]\nSelected = \"1\"\nSelected='2'\n[Main]"), nullptr},
    {"symbolic_link_to_a_file",
     [] {
         must(::mkdir("texts", 0755) == 0, "no folder");
         writeBytes("texts/help-ru.txt", "\xD1\xEF\xF0\xE0\xE2\xEA\xE0");
         must(::symlink("texts/help-ru.txt", "Help.txt") == 0, "no link");
     },
     false, QString::fromUtf8("Справка"), nullptr},
    {"dangling_symbolic_link", [] { must(::symlink("gone.txt", "Help.txt") == 0, "no link"); }, false, std::nullopt,
     "No such file or directory"},
    {"symbolic_link_to_a_folder",
     [] {
         must(::mkdir("texts", 0755) == 0, "no folder");
         must(::symlink("texts", "Help.txt") == 0, "no link");
     },
     false, std::nullopt, "Is a directory"},
    {"file_that_cannot_be_read",
     [] {
         writeBytes("Help.txt", "secret");
         must(::chmod("Help.txt", 0) == 0, "no chmod");
     },
     true, std::nullopt, "Permission denied"},
    // The current directory itself may not be searched.
    {"folder_that_cannot_be_read",
     [] {
         writeBytes("Help.txt", "text");
         must(::chmod(".", 0) == 0, "no chmod");
     },
     true, std::nullopt, "Permission denied"},
};

std::string loaderOutcome()
{
    try {
        return "text " + siloma::loadHelpText(QStringLiteral("Help.txt")).toStdString();
    } catch (const std::runtime_error& error) {
        return std::string("error ") + error.what();
    }
}

class BadHelpFile : public testing::TestWithParam<Row> {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.entered()); }

    siloma::test::InTemporaryFolder folder_;
};

TEST_P(BadHelpFile, LoadsOrFailsAndTheWindowShowsIt)
{
    const Row& row = GetParam();
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("Help.txt"));
    const std::string error = "Cannot open file \"" + path.toStdString() + "\". "
                              + (row.systemText ? row.systemText : "");
    row.prepare();

    std::string loaded;
    QString shown;
    siloma::test::ModalBoxRecorder recorder;
    {
        std::optional<ReadingAsNobody> nobody;
        if (row.asNobody)
            nobody.emplace();
        loaded = loaderOutcome();
        THelpWnd help;
        shown = help.findChild<QPlainTextEdit*>(QStringLiteral("HelpContent"))->toPlainText();
    }

    EXPECT_EQ(loaded, row.text ? "text " + row.text->toStdString() : "error " + error);
    if (row.text) {
        EXPECT_EQ(shown, *row.text);
        EXPECT_TRUE(recorder.boxes.empty());
    } else {
        EXPECT_EQ(shown, QString());
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Siloma"));
        EXPECT_EQ(recorder.boxes[0].text.toStdString(), error + ".");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadHelpFile, testing::ValuesIn(rows), [](const testing::TestParamInfo<Row>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
});

} // namespace
