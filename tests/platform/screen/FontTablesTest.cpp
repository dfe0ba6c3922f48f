// A font file's design metrics read from its tables alone, and nothing from a
// file that is not one font whole.

#include "FontSetup.h"
#include "FontTables.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <QFont>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string be16(unsigned value)
{
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string be32(std::uint32_t value)
{
    return be16(value >> 16) + be16(value & 0xFFFF);
}

// An OS/2 table of length bytes with usWinAscent and usWinDescent at 74 and 76.
std::string os2(unsigned winAscent, unsigned winDescent, std::size_t length = 96)
{
    std::string table(74, '\0');
    table += be16(winAscent) + be16(winDescent);
    table.resize(length, '\0');
    return table;
}

// A head table of 54 bytes with unitsPerEm at 18.
std::string head(unsigned unitsPerEm)
{
    std::string table(18, '\0');
    table += be16(unitsPerEm);
    table.resize(54, '\0');
    return table;
}

// A font file: the offset table, the table records, the tables one after another.
std::string fontFile(std::uint32_t version, const std::vector<std::pair<std::string, std::string>>& tables)
{
    std::string file = be32(version) + be16(static_cast<unsigned>(tables.size())) + std::string(6, '\0');
    std::uint32_t offset = static_cast<std::uint32_t>(12 + 16 * tables.size());
    std::string bodies;
    for (const auto& [tag, bytes] : tables) {
        file += tag + be32(0) + be32(offset) + be32(static_cast<std::uint32_t>(bytes.size()));
        bodies += bytes;
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    return file + bodies;
}

TEST(FontTables, TheWindowsMetricsAndUnitsPerEmOfAWholeFont)
{
    const siloma::test::TempFolder folder;
    for (const std::uint32_t version : {0x00010000U, 0x4F54544FU /* OTTO */, 0x74727565U /* true */}) {
        const std::string path = folder.file("font.ttf");
        siloma::test::writeBytes(
            path, fontFile(version, {{"cmap", std::string(40, 'x')}, {"head", head(2048)}, {"OS/2", os2(2049, 423)}}));
        const std::optional<siloma::FontUnits> units = siloma::fontUnitsOfFile(QString::fromStdString(path));
        ASSERT_TRUE(units.has_value()) << std::hex << version;
        EXPECT_EQ(units->ascent, 2049);
        EXPECT_EQ(units->descent, 423);
        EXPECT_EQ(units->unitsPerEm, 2048);
    }
}

TEST(FontTables, NothingFromAFileThatIsNotOneFontWhole)
{
    const std::string whole = fontFile(0x00010000, {{"head", head(2048)}, {"OS/2", os2(2049, 423)}});
    std::string farTable = whole;
    farTable.replace(12 + 8, 4, be32(0xFFFFFFF0)); // head's offset past the end
    std::string manyTables = whole;
    manyTables.replace(4, 2, be16(40)); // more records than the file holds
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"a collection", fontFile(0x74746366 /* ttcf */, {{"head", head(2048)}, {"OS/2", os2(2049, 423)}})},
        {"another kind of file", "[Main]\nSelected=1\n"},
        {"no OS/2 table", fontFile(0x00010000, {{"head", head(2048)}})},
        {"no head table", fontFile(0x00010000, {{"OS/2", os2(2049, 423)}})},
        // Read past its end, the head table would be taken for the metrics.
        {"an OS/2 table without the Windows metrics",
         fontFile(0x00010000, {{"OS/2", os2(1, 1, 68)}, {"head", head(2048)}})},
        {"no units per em", fontFile(0x00010000, {{"head", head(0)}, {"OS/2", os2(2049, 423)}})},
        {"cut short in its last table", whole.substr(0, whole.size() - 20)},
        {"cut short in its records", whole.substr(0, 20)},
        {"a table past its end", farTable},
        {"more records than bytes", manyTables},
    };
    const siloma::test::TempFolder folder;
    for (const auto& [what, bytes] : cases) {
        const std::string path = folder.file("font.ttf");
        siloma::test::writeBytes(path, bytes);
        EXPECT_FALSE(siloma::fontUnitsOfFile(QString::fromStdString(path)).has_value()) << what;
    }
    EXPECT_FALSE(siloma::fontUnitsOfFile(QString::fromStdString(folder.file("missing.ttf"))).has_value());
}

// The window's font, Tahoma, measured from the copy that start-up registered:
// Wine's tahoma.ttf has usWinAscent 2049, usWinDescent 423, 2048 units per em.
TEST(FontTables, TheRegisteredTahomaIsMeasuredFromItsFile)
{
    siloma::registerTahoma();
    if (siloma::registeredTahomaFile().isEmpty())
        GTEST_SKIP() << "Tahoma was not registered from a file here";
    QFont tahoma(siloma::TahomaFamily);
    tahoma.setPointSize(8);
    const siloma::FontUnits units = siloma::fontUnitsOf(tahoma);
    EXPECT_EQ(units.ascent, 2049);
    EXPECT_EQ(units.descent, 423);
    EXPECT_EQ(units.unitsPerEm, 2048);
}

} // namespace
