/*
 * Checks the two rules of the value entry boxes. AcceptsKey says whether a key typed at a caret
 * position would keep the text a possible number. ValidatedEntry gives the text that Enter leaves
 * behind. Value boxes take digits, one decimal point and a single leading minus. Option boxes hold
 * durations and take no sign. On Enter, text that is not a number yet becomes the channel's zero,
 * written with a decimal point for real channels.
 */
#include "core/simulation/value_entry.h"

#include <gtest/gtest.h>

namespace pexaro {
namespace {

// position is the caret index where key would be inserted. For "-12" at position 0, a '5' is
// refused because it would put a digit before the sign.
TEST(ValueEntry, KeysLetThroughNumbersOnly) {
    const struct {
        TEntryBox box;
        const char* text;
        size_t position;
        char key;
        bool accepted;
    } cases[] = {
        {TEntryBox::Value, "12", 2, '3', true},
        {TEntryBox::Value, "12", 1, '.', true},
        {TEntryBox::Value, "1.2", 3, '.', false},   // a second point
        {TEntryBox::Value, "12", 0, '-', true},     // a sign in front
        {TEntryBox::Value, "12", 1, '-', false},    // nowhere else
        {TEntryBox::Value, "-12", 0, '-', false},   // once
        {TEntryBox::Value, "-12", 0, '5', false},   // nothing before the sign
        {TEntryBox::Value, "12", 2, 'e', false},
        {TEntryBox::Value, "12", 2, ',', false},
        {TEntryBox::Value, "", 0, ' ', false},
        {TEntryBox::Option, "1.0", 0, '-', false},  // durations have no sign
        {TEntryBox::Option, "1", 1, '.', true},
        {TEntryBox::Option, "", 0, '7', true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptsKey(c.box, c.text, c.position, c.key), c.accepted)
            << c.text << " @" << c.position << " '" << c.key << "'";
}

TEST(ValueEntry, EnterLeavesANumberOrTheChannelsZero) {
    const struct {
        const char* text;
        bool real;
        const char* kept;
    } cases[] = {
        {"2.5", true, "2.5"}, {"-3", false, "-3"}, {"0", true, "0.0"},  {"0", false, "0"},
        {"", true, "0.0"},    {"-", false, "0"},   {".", true, "0.0"},   {"-0.0", true, "0.0"},
    };
    // real picks the form of the result: "0.0" for a real channel, "0" otherwise. "-0.0" loses its
    // sign on the way.
    for (const auto& c : cases) EXPECT_EQ(ValidatedEntry(c.text, c.real), c.kept) << c.text;
}

}  // namespace
}  // namespace pexaro
