// A host in a decimal-comma locale gets the same results as one in the C
// locale: numbers are read and written with a point whatever the locale says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "filter/gerber_filter.h"
#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "support/drawing.h"
#include "support/module_files.h"
#include "support/run_program.h"
#include "support/temp_file.h"

namespace {

using test_support::TempFile;

// Every kind of number the reader takes (coordinates, format, scale, offset,
// aperture modifiers, macro values) and every kind the writer gives (sizes,
// coordinates, the header's scale).
const char* const mixedFile =
    "%FSLAX24Y24*%\n%MOIN*%\n%SFA1.5B0.5*%\n%OFA0.25B-0.125*%\n"
    "%AMBOX*21,1,0.25,0.125,0.0625,0,0*1,1,$1x0.5,0,0*%\n"
    "%ADD10C,0.5*%\n%ADD11R,0.25X0.125*%\n%ADD12BOX,0.375*%\n%ADD13C,0.05*%\n"
    "D10*\nX10000Y10000D03*\nD11*\nX-10000Y5000D03*\nD12*\nX0Y0D03*\n"
    "D13*\nX0Y0D02*\nX1.5Y-2.5D01*\nX12345Y6789D01*\nM02*\n";

struct Result {
    int32_t loaded = 0;
    int32_t saved = 0;
    std::string text;
};

Result convert(const std::string& path) {
    Result out;
    test_support::Drawing drawing;
    out.loaded = test_support::loadVectorFile(path, drawing.get());
    TempFile saved("");
    out.saved = test_support::saveVectorFile(saved.path(), drawing.get());
    out.text = saved.text();
    return out;
}

// de_DE.UTF-8 compiled into a folder of the test's own and found through
// LOCPATH, so that the machine's locales are left as they are.
class CommaLocale : public ::testing::Test {
protected:
#if defined(_WIN32)
    // Windows names its locales itself and has German among them.
    void SetUp() override {
        for (const char* name : {"de-DE", "German_Germany.1252", "German"})
            if (std::setlocale(LC_ALL, name)) {
                set_ = true;
                return;
            }
        GTEST_SKIP() << "no German locale";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
#else
    void SetUp() override {
        char folder[] = "/tmp/gerber_locale_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        const std::string command = "localedef -i de_DE -f UTF-8 " + folder_ + "/de_DE.UTF-8 >/dev/null 2>&1";
        const int status = test_support::runCommand(command);
        // localedef warns with status 1 and still writes the locale.
        struct stat info;
        const bool made = status != -1 && ::stat((folder_ + "/de_DE.UTF-8").c_str(), &info) == 0;
        if (!made) GTEST_SKIP() << "localedef could not make de_DE.UTF-8";
        ::setenv("LOCPATH", folder_.c_str(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 cannot be set";
        set_ = true;
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
        test_support::runCommand("rm -rf " + folder_);
    }
#endif
    std::string folder_;
    bool set_ = false;
};

TEST_F(CommaLocale, ReadsAndWritesNumbersAsTheCLocaleDoes) {
    ASSERT_TRUE(set_);
    // The locale really writes and reads a decimal comma.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    ASSERT_STREQ(text, "0,5");
    ASSERT_EQ(std::strtod("0,5", nullptr), 0.5);

    TempFile file(mixedFile);
    const Result comma = convert(file.path());
    std::setlocale(LC_ALL, "C");
    const Result plain = convert(file.path());
    EXPECT_EQ(plain.loaded, 1);
    EXPECT_EQ(plain.saved, 1);
    EXPECT_EQ(comma.loaded, plain.loaded);
    EXPECT_EQ(comma.saved, plain.saved);
    EXPECT_EQ(comma.text, plain.text);
    EXPECT_NE(plain.text.find("%SFA1.000000B1.000000*%"), std::string::npos);
    // The aperture's 0.5 and the macro's $1x0.5 of 0.375 were read whole.
    EXPECT_NE(plain.text.find("%ADD10C,0.500000*%"), std::string::npos) << plain.text;
    EXPECT_NE(plain.text.find("%ADD12C,0.187500*%"), std::string::npos) << plain.text;
}

}  // namespace
