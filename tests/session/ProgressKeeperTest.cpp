// What the learner is told of a progress file that cannot be used: which file,
// what happened, what the program did, and where the old file is kept.

#include "ProgressKeeper.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace siloma;
using siloma::test::readBytes;
using siloma::test::TempFolder;
using siloma::test::writeBytes;

namespace {

TEST(ProgressKeeper, AMissingOrGoodFileIsReadWithoutANotice)
{
    TempFolder folder;
    ProgressKeeper keeper(folder.file("siloma-progress.ini"));
    keeper.load();
    EXPECT_EQ(keeper.notice(), "");
    writeBytes(folder.file("siloma-progress.ini"), "siloma-progress 1\nか 1 0 1 10\nend\n");
    keeper.load();
    EXPECT_EQ(keeper.notice(), "");
    EXPECT_EQ(keeper.progress().counts(5).missed, 1u); // か, the sixth kana
}

TEST(ProgressKeeper, ADamagedFileIsKeptAsideAndTheNoticeSaysWhere)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-progress.ini");
    writeBytes(file, "siloma-progress 1\nか 1 0 1\nend\n");
    ProgressKeeper keeper(file);
    keeper.load();
    EXPECT_EQ(keeper.notice(), "Файл итогов " + file
                                   + " не прочитан: строка 2 повреждена. Он ничем не изменён и "
                                     "сохранён как "
                                   + file + ".damaged, а итоги начинаются заново.");
    EXPECT_EQ(readBytes(file + ".damaged"), "siloma-progress 1\nか 1 0 1\nend\n");
    EXPECT_TRUE(keeper.progress().empty());
}

// Every name beside it taken: the damaged file stays where it is, and this run
// keeps nothing, so that nothing overwrites it.
TEST(ProgressKeeper, ADamagedFileThatCannotBeMovedIsLeftAndTheRunKeepsNothing)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-progress.ini");
    writeBytes(file, "[Main]\n");
    writeBytes(file + ".damaged", "");
    for (int number = 2; number <= 100; ++number)
        writeBytes(file + ".damaged-" + std::to_string(number), "");
    ProgressKeeper keeper(file);
    keeper.load();
    EXPECT_EQ(keeper.notice(), "Файл итогов " + file
                                   + " не прочитан: это не файл итогов Siloma. Он ничем не изменён "
                                     "и оставлен на месте, а итоги этой тренировки не будут сохранены.");
    keeper.keep();
    keeper.progress().recordVerdict(1, false, 10);
    keeper.save();
    EXPECT_EQ(readBytes(file), "[Main]\n");
}

TEST(ProgressKeeper, AFileThatCannotBeReadIsLeftAndTheRunKeepsNothing)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-progress.ini");
    std::filesystem::create_directory(file);
    ProgressKeeper keeper(file);
    keeper.load();
    EXPECT_EQ(keeper.notice(), "Не удалось прочитать файл итогов " + file
                                   + ". Он оставлен как есть, а итоги этой тренировки не будут сохранены.");
    keeper.keep();
    keeper.progress().recordVerdict(1, false, 10);
    keeper.save();
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

} // namespace
