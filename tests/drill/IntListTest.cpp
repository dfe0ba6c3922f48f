/*
 * Checks an integer list by appending, removing and clearing, and reads its contents back as a
 * vector for comparison. The cases share no state, since each test builds its own list.
 */
#include "RusSyllables.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace siloma;
using siloma::test::valuesOf;

TEST(IntList, AppendCountAndAt)
{
    IntList list;
    EXPECT_EQ(list.count(), 0);
    AddNum(list, 7);
    AddNum(list, -3);
    AddNum(list, 141);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(valuesOf(list), (std::vector<std::int32_t>{7, -3, 141}));
}

TEST(IntList, RemoveClosesTheGapInOrder)
{
    IntList list;
    for (int v = 0; v < 6; ++v)
        AddNum(list, v);
    list.remove(2);
    EXPECT_EQ(valuesOf(list), (std::vector<std::int32_t>{0, 1, 3, 4, 5}));
    list.remove(0);
    // Positions shift after each removal: this acts on {1, 3, 4, 5}, so position 3 holds 5.
    list.remove(3);
    EXPECT_EQ(valuesOf(list), (std::vector<std::int32_t>{1, 3, 4}));
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(IntList, PositionsOutsideTheListAreRefused)
{
    IntList list;
    AddNum(list, 1);
    EXPECT_THROW(list.at(1), std::out_of_range);
    EXPECT_THROW(list.at(-1), std::out_of_range);
    EXPECT_THROW(list.remove(1), std::out_of_range);
    EXPECT_EQ(list.count(), 1);
}
