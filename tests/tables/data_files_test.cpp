// Table, memo and index names taken in the data folder, and names that would
// lead out of it.
#include "tables/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/xbase/error.h"
#include "support/folders_fixture.h"

namespace {

class DataFiles : public testsupport::FoldersTest {};

TEST_F(DataFiles, NamesWithAFolderPartAreRefusedAndNothingOutsideIsTouched) {
    // A file beside the data folder and one below it that the names aim at.
    const std::string outside = root_ + "/T.DBF";
    testsupport::spit(outside, "outside");
    std::filesystem::create_directories(data_dir_ + "/sub");
    const std::string below = data_dir_ + "/sub/T.DBF";
    testsupport::spit(below, "below");
    for (const char* name : {"..\\T.DBF", "../T.DBF", "..\\..\\etc\\passwd", "sub\\T.DBF", "sub/T.DBF",
                             "/etc/x", "C:T.DBF", "..", "", "T\r\n.DBF"}) {
        SCOPED_TRACE(name);
        try {
            tables::data_path(name);
            ADD_FAILURE() << "accepted";
        } catch (const xbase::Error& e) {
            EXPECT_EQ(e.path(), name);
        }
        EXPECT_THROW(tables::data_file_exists(name), xbase::Error);
        EXPECT_THROW(tables::erase_data_file(name), xbase::Error);
    }
    EXPECT_EQ(testsupport::slurp(outside), "outside");
    EXPECT_EQ(testsupport::slurp(below), "below");
}

TEST_F(DataFiles, BareNamesAreFoundWhateverTheirCase) {
    const std::string real = write_data_file("SP_OB.DBF", "x");
    EXPECT_EQ(tables::data_path("sp_ob.dbf"), real);
    EXPECT_TRUE(tables::data_file_exists("Sp_Ob.DbF"));
    const std::string serbian = write_data_file("ČAŠA 1.DBF", "y");
    EXPECT_EQ(tables::data_path("čaša 1.dbf"), serbian);
    EXPECT_EQ(tables::data_path("NOVA.NTX"), data_dir_ + "/NOVA.NTX");  // not there yet
    EXPECT_EQ(tables::data_path(tables::data_path("sp_ob.dbf")), real);
    EXPECT_THROW(tables::data_path(data_dir_ + "/../T.DBF"), xbase::Error);
    EXPECT_THROW(tables::data_path(data_dir_ + "/sub/T.DBF"), xbase::Error);
    tables::erase_data_file("sp_ob.DBF");
    EXPECT_FALSE(std::filesystem::exists(real));
}

}  // namespace
