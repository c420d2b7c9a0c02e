/*
 * Tests the two decisions taken before an import file is read: which reader its path selects, and
 * whether that reader is turned down for AC, with the caption and text of the message.
 */
#include "ImportDispatch.h"

#include <gtest/gtest.h>

#include <string>

TEST(ImportDispatch, ExtensionsPickTheirReaderInAnyCase)
{
    struct Case {
        const char* path;
        EImportReader reader;
    };
    // The file name's extension must match as a whole: isf2 is not ISF, and the dot in the folder
    // d.isf leaves /d.isf/table a table.
    const Case cases[] = {
        {"/d/WAVE.ISF", EImportReader::ISF}, {"/d/wave.isf2", EImportReader::Table},
        {"a.wfm", EImportReader::WFM},       {"a.Bin", EImportReader::BIN},
        {"a.raw", EImportReader::RAW},       {"a.QRAW", EImportReader::QRAW},
        {"a.trc", EImportReader::TRC},       {"a.wdf", EImportReader::WDF},
        {"a.csv", EImportReader::Table},     {"/d.isf/table", EImportReader::Table},
        {"noext", EImportReader::Table},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportReaderOf(c.path), c.reader) << c.path;
}

TEST(ImportDispatch, ACRefusesTheScopeFormats)
{
    struct Case {
        EImportReader reader;
        const char* caption;  // null: taken
    };
    const Case cases[] = {
        {EImportReader::ISF, "Import ISF"}, {EImportReader::WFM, "Import WFM"}, {EImportReader::BIN, "Import BIN"},
        {EImportReader::TRC, "Import TRC"}, {EImportReader::WDF, "Import WDF"}, {EImportReader::RAW, nullptr},
        {EImportReader::QRAW, nullptr},     {EImportReader::Table, nullptr},
    };
    for (const Case& c : cases) {
        AnsiString caption, text;
        // A null caption expects false, and then caption and text are not looked at.
        EXPECT_EQ(ACRefusal(c.reader, caption, text), c.caption != nullptr) << ImportReaderName(c.reader);
        if (c.caption) {
            EXPECT_EQ(caption.str(), c.caption);
            EXPECT_EQ(text.str(), std::string(ImportReaderName(c.reader)) + " file format is not supported for AC");
        }
    }
}
