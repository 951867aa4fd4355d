// The shared result codes: the number of every code (hosts see numbers) and
// the text gerbertool prints beside it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernels/result_codes.h"

namespace {

static_assert(resultText(resultNone)[0] == 'n', "the texts are there at compile time");

TEST(ResultCodes, EveryCodeAHostSeesHasItsNumberAndText) {
    struct Row {
        int32_t code;
        int32_t number;
        const char* text;
    };
    const Row rows[] = {
        {resultOk, 1, "success"},
        {resultNone, 0, "nothing to draw"},
        {resultOutOfMemory, -1, "out of memory"},
        {resultWriteFailed, -5, "a file write failed"},
        {resultNotGerber, -9, "not a Gerber text file or an unusable statement"},
        {resultNoDrawing, -13, "no drawing"},
        {resultCannotOpen, -14, "the file cannot be opened"},
        {resultOverBudget, -15, "the file asks for more shapes than its size allows"},
        // The kernels' names are the same numbers, and so the same texts.
        {resultUnusable, -9, "not a Gerber text file or an unusable statement"},
        {resultNoLayer, -13, "no drawing"},
    };
    std::set<std::string> texts;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(row.code, row.number);
        EXPECT_STREQ(resultText(row.code), row.text);
        texts.insert(row.text);
    }
    EXPECT_EQ(texts.size(), 8u) << "two codes share a text";
}

TEST(ResultCodes, CodesNoHostReceivesReadFailed) {
    // resultStopped and resultNoInput pass between the module's own steps; any
    // other number (a callback's own result, say) is a bare failure too.
    for (const int32_t code : {int32_t{resultStopped}, int32_t{resultNoInput}, -2, 3, -100, INT32_MIN}) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(resultText(code), "failed");
    }
    EXPECT_EQ(resultStopped, 2);
    EXPECT_EQ(resultNoInput, -7);
}

}  // namespace
