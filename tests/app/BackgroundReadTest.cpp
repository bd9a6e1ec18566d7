// The run command with a background picture that the reader refuses for its compression: the
// error names the compression, and only the file's headers are read, however large it is.
#include "AppTestSupport.h"

#include "desktop/Application.h"
#include "support/BytesRead.h"

#include <QFile>
#include <QMessageBox>

namespace {

struct CompressedCase {
    const char* name;
    char compression;
};

class BackgroundReadTest : public AppTest, public ::testing::WithParamInterface<CompressedCase> {};

TEST_P(BackgroundReadTest, RefusedForItsCompressionAfterReadingOnlyItsHeaders) {
    const CompressedCase& c = GetParam();
    if (BytesReadSoFar() < 0)
        GTEST_SKIP() << "the system does not count the bytes a process reads";
    {
        // A picture that holds a PNG or JPEG stream: no bit count of its own, the compression
        // named in the information header, and a great deal of data (sparse, so no disk).
        QFile f(dir->path() + "/back.bmp");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(28));
        ASSERT_EQ(f.write(QByteArray("\0\0", 2) + c.compression + QByteArray(3, '\0')), 6);
        ASSERT_TRUE(f.resize(200LL * 1024 * 1024));
    }
    const QImage before = PictureOf(*Form1->Image);
    ModalAnswer answer(PressOk);
    const long long readBefore = BytesReadSoFar();
    clickRun();
    const long long read = BytesReadSoFar() - readBefore;

    ASSERT_TRUE(answer.seen().seen) << c.name;
    EXPECT_EQ(answer.seen().text,
              QString::fromUtf8("ビットマップ back.bmp の圧縮形式には対応していません."))
        << c.name;
    EXPECT_EQ(answer.seen().icon, QMessageBox::Critical) << c.name;
    EXPECT_LT(read, 1024 * 1024) << c.name;
    EXPECT_EQ(PictureOf(*Form1->Image), before) << c.name;
    EXPECT_EQ(MsgOut->FImage, nullptr) << c.name;
    EXPECT_TRUE(Form1->spdbtnMessageOut->isEnabled()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Compressions, BackgroundReadTest,
                         ::testing::Values(CompressedCase{"JPEG", 4}, CompressedCase{"PNG", 5}));

} // namespace
