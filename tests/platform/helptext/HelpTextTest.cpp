// The help text loader: real files in a temporary folder that becomes the
// current directory, line ends, the Windows-1251 letters, markup kept as text,
// and the one error message for every file that cannot be read.

#include "HelpText.h"
#include "InTemporaryFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using siloma::loadHelpText;

// Each test in a fresh temporary folder as the current directory.
class HelpText : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test writes its files into
    // whatever folder the process was started in.
    void SetUp() override { ASSERT_TRUE(folder_.entered()); }

    QString path(const QString& name) const { return folder_.filePath(name); }

    // The size is passed along with the pointer, so the content is not cut at a zero byte.
    void write(const QString& name, const QByteArray& bytes) const
    {
        siloma::test::writeBytes(path(name).toStdString(), std::string_view(bytes.constData(), bytes.size()));
    }

    // The message of the error that loading name raises ("" when none is raised).
    static std::string errorOf(const QString& name)
    {
        // Only std::runtime_error is turned into text. An exception of another type leaves the
        // function and fails the test, so the type of the error is checked too.
        try {
            loadHelpText(name);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

    // Builds the whole expected message, with the full path even where the test passed a relative
    // name.
    std::string cannotOpen(const QString& name, const char* systemText) const
    {
        return "Cannot open file \"" + path(name).toStdString() + "\". " + systemText;
    }

    siloma::test::InTemporaryFolder folder_;
};

struct LineEndCase {
    const char* name;
    QByteArray bytes;
};

TEST_F(HelpText, EveryKindOfLineEndGivesTheSameLines)
{
    // No line end after "last": a final one in the file is dropped, and the case without one gives
    // the same text.
    const QString expected = QStringLiteral("first\n\nthird line\nlast");
    // The empty second line shows that CR LF counts as one break: "\r\n\r\n" must give two line
    // ends, where taking CR and LF separately would give four. In the mixed case "\n\r\n" is LF
    // and then CR LF, again two.
    const LineEndCase cases[] = {
        {"CR LF", "first\r\n\r\nthird line\r\nlast\r\n"},
        {"LF", "first\n\nthird line\nlast\n"},
        {"lone CR", "first\r\rthird line\rlast\r"},
        {"mixed", "first\n\r\nthird line\rlast"},
        {"no final line end", "first\r\n\r\nthird line\r\nlast"},
    };
    for (const auto& c : cases) {
        write("Help.txt", c.bytes);
        EXPECT_EQ(loadHelpText("Help.txt"), expected) << c.name;
    }
}

TEST_F(HelpText, EmptyFileGivesEmptyText)
{
    write("Help.txt", {});
    EXPECT_EQ(loadHelpText("Help.txt"), QString());
}

TEST_F(HelpText, BytesAreReadAsWindows1251)
{
    // Every Cyrillic letter of the code page, the two ё, and the punctuation the
    // help text uses.
    QByteArray bytes;
    QString expected;
    // The 64 bytes from 0xC0 map in order to U+0410 up to U+044F; 0xE0, for example, is 0x20
    // further on and gives U+0430, the small а. The counter is an int because an unsigned char
    // would wrap from 0xFF to 0 and the loop would not end.
    for (int b = 0xC0; b <= 0xFF; ++b) {
        bytes.append(static_cast<char>(b));
        expected.append(QChar(0x0410 + (b - 0xC0)));
    }
    // These seven bytes lie outside the run above and stand in the same order as the seven
    // characters expected for them.
    bytes.append("\xA8\xB8\xAB\xBB\x97\x85\xB9");
    expected.append(QString::fromUtf8("Ёё«»—…№"));
    write("Help.txt", bytes);
    EXPECT_EQ(loadHelpText("Help.txt"), expected);

    write("Help.txt", "\xCF\xF0\xE8\xE2\xE5\xF2, Siloma!");
    EXPECT_EQ(loadHelpText("Help.txt"), QString::fromUtf8("Привет, Siloma!"));
}

TEST_F(HelpText, MarkupIsKeptAsText)
{
    // The line end is the one thing that changes, from CR LF to LF. The entity and the tags come
    // back character for character.
    const QByteArray markup = "{\\rtf1\\ansi {\\b bold}}\r\n<b>bold</b> &amp; <br>";
    write("Help.txt", markup);
    EXPECT_EQ(loadHelpText("Help.txt"), QStringLiteral("{\\rtf1\\ansi {\\b bold}}\n<b>bold</b> &amp; <br>"));
}

TEST_F(HelpText, RelativeNameIsLookedUpInTheCurrentDirectoryOfTheMoment)
{
    ASSERT_TRUE(QDir().mkdir("other"));
    write("Help.txt", "here");
    write("other/Help.txt", "there");
    EXPECT_EQ(loadHelpText("Help.txt"), QStringLiteral("here"));
    // The same relative name now finds the other file, so neither the folder nor the text of the
    // first call may be kept.
    ASSERT_TRUE(QDir::setCurrent(path("other")));
    EXPECT_EQ(loadHelpText("Help.txt"), QStringLiteral("there"));
}

TEST_F(HelpText, MissingFileNamesItsAbsolutePath)
{
    EXPECT_EQ(errorOf("Help.txt"), cannotOpen("Help.txt", "No such file or directory"));
    // The message has the path without the "./", which is why the expected text equals that of the
    // plain name.
    EXPECT_EQ(errorOf("./Help.txt"), cannotOpen("Help.txt", "No such file or directory"));
    EXPECT_EQ(errorOf("missing/Help.txt"), cannotOpen("missing/Help.txt", "No such file or directory"));
}

TEST_F(HelpText, FolderIsAnError)
{
    ASSERT_TRUE(QDir().mkdir("Help.txt"));
    EXPECT_EQ(errorOf("Help.txt"), cannotOpen("Help.txt", "Is a directory"));
}

TEST_F(HelpText, DeviceIsRefusedWithoutReadingIt)
{
    // /dev/zero never ends: reading it would fill memory.
    ASSERT_EQ(::symlink("/dev/zero", path("Help.txt").toLocal8Bit().constData()), 0);
    // The message names the link and not the device it leads to.
    EXPECT_EQ(errorOf("Help.txt"), cannotOpen("Help.txt", "Invalid argument"));
}

TEST_F(HelpText, PipeIsRefusedWithoutWaitingForAWriter)
{
    const QByteArray fifo = path("Help.txt").toLocal8Bit();
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Opening a pipe to read normally waits for a writer, so the load runs in its own thread and
    // the test can give up on it. The lambda needs no capture because errorOf is static.
    auto result = std::async(std::launch::async, [] { return errorOf("Help.txt"); });
    // The future of std::async waits for its thread when destroyed, so leaving the test with the
    // open still blocked would hang it.
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Release the blocked open, so that the test ends.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the open fails at once when nobody is reading the pipe, and then there
        // is nothing to close.
        if (writer >= 0)
            ::close(writer);
        FAIL() << "opening a pipe blocked";
    }
    EXPECT_EQ(result.get(), cannotOpen("Help.txt", "Invalid argument"));
}

TEST_F(HelpText, OversizedFileIsRefused)
{
    QFile file(path("Help.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(siloma::maxHelpTextBytes + 1)); // sparse: no disk used
    file.close();
    EXPECT_EQ(errorOf("Help.txt"), cannotOpen("Help.txt", "File too large"));

    // The file shrinks by one byte to exactly the limit, which is still accepted. The zero bytes
    // decode to one character each, so the text is as long as the file.
    ASSERT_TRUE(file.resize(siloma::maxHelpTextBytes));
    EXPECT_EQ(loadHelpText("Help.txt").size(), siloma::maxHelpTextBytes);
}

TEST_F(HelpText, FileIsClosedAfterLoading)
{
    write("Help.txt", "text");
    // Whatever descriptor the listing itself uses adds the same to both counts.
    const auto openDescriptors = [] { return QDir("/proc/self/fd").count(); };
    const auto before = openDescriptors();
    loadHelpText("Help.txt");
    // The failing load is included, so that the error path is held to the same rule.
    errorOf("missing.txt");
    EXPECT_EQ(openDescriptors(), before);
}

#if SILOMA_HAVE_ICONV
TEST(Windows1251WithIconv, AgreesWithQtsConverter)
{
    QStringDecoder qt("windows-1251");
    ASSERT_TRUE(qt.isValid());
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        // Windows-1251 assigns no character to 0x98, so it is left out of the comparison and
        // checked alone below, where it must become U+FFFD without disturbing its neighbours.
        if (b != 0x98)
            all.append(static_cast<char>(b));
    }
    EXPECT_EQ(siloma::decodeWindows1251WithIconv(all), qt.decode(all));
    EXPECT_EQ(siloma::decodeWindows1251WithIconv("\xC0\x98\xFF"), QString::fromUtf8("А\xEF\xBF\xBDя"));
    EXPECT_EQ(siloma::decodeWindows1251WithIconv({}), QString());
}
#endif

} // namespace
